// qt_fixture.cpp - see qt_fixture.h.
#include "support/qt_fixture.h"

#include <cstdlib>

#include "core/globals.h"
#include "platform/host.h"

QtHost& TheQtHost() {
    static int argc = 1;
    static char name[] = "kelvaran-qt-tests";
    static char* argv[] = {name, nullptr};
    static QtHost* host = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QtHost(argc, argv);
    }();
    return *host;
}

void ResetForQtTest() {
    QtHost& host = TheQtHost();
    PlatformReset();
    ResetGlobals();
    PlatformSetHost(&host);
    KernelSetUserFolder("");  // the user's files go to the test's working directory
    KernelSetUserFolderUsable(true);
}
