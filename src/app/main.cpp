// main.cpp - the program: the command line, the user folder, the Qt host, then WinMain.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "platform/host.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_instance.h"
#include "resources/resources.h"

namespace {

std::string absolute(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + dir : dir;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir, out, err;
    const int done = ReadCommandLine(argc, argv, &dataDir, &out, &err);
    if (done >= 0) {
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return done;
    }
    dataDir = dataDir.empty() ? KernelDefaultUserFolder() : absolute(dataDir);
    std::string why;
    const bool usable = KernelPrepareUserFolder(dataDir, &why);

    QtHost host(argc, argv);
    // One tutor per data folder: a second start brings the first one forward.
    QtInstance instance;
    std::string taken;
    switch (instance.claim(dataDir, &taken)) {
    case QtInstance::Claim::Raised: return 0;
    case QtInstance::Claim::Unreachable:
        std::fprintf(stderr, "kelvaran: %s\n", taken.c_str());
        return 2;
    case QtInstance::Claim::Ours: break;
    }
    PlatformSetHost(&host);
    KernelSetDataFolder(KernelDefaultDataFolder());
    KernelSetUserFolder(dataDir);
    KernelSetUserFolderUsable(usable);
    RegisterResources();
    if (!usable) {
        // Said once, here; the saves that follow fail quietly and the lessons still work.
        std::fprintf(stderr, "kelvaran: cannot keep files in %s; nothing will be saved\n", why.c_str());
        const std::string text = "Kelvaran cannot keep your files in\n" + why +
                                 ".\n\nThe lessons work, but nothing you do will be saved.";
        MessageBox(0, text.c_str(), "Kelvaran", MB_OK | MB_ICONEXCLAMATION);
    }
    char noCommandLine[] = "";
    return WinMain(1, 0, noCommandLine, SW_SHOWNORMAL);
}
