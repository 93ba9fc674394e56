// qt_fixture.cpp - see qt_fixture.h.
#include "support/qt_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "core/globals.h"
#include "platform/host.h"

namespace {

// No test here answers a message box: one that opens means something went wrong (a history
// line that could not be written, a save that failed). Left open, it would wait for a click
// until CTest gave up; it is closed at once instead (Cancel where there is one) and the
// test fails, saying what it said.
void watchForBoxes() {
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            ADD_FAILURE() << "a message box nobody expected: " << box->text().toStdString();
            box->done(box->button(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok);
        }
    });
    watch->start(300);
}

}  // namespace

QtHost& TheQtHost() {
    static int argc = 1;
    static char name[] = "kelvaran-qt-tests";
    static char* argv[] = {name, nullptr};
    static QtHost* host = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QtHost* made = new QtHost(argc, argv);
        watchForBoxes();
        return made;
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
