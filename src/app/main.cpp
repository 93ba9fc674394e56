// main.cpp - the program: the Qt host, then WinMain.
#include "app/app.h"
#include "platform/host.h"
#include "platform/qt/qt_host.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
    QtHost host(argc, argv);
    PlatformSetHost(&host);
    KernelSetDataFolder(KernelDefaultDataFolder());
    RegisterResources();
    char noCommandLine[] = "";
    return WinMain(1, 0, noCommandLine, SW_SHOWNORMAL);
}
