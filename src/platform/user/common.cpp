// common.cpp - the font dialog and the help window.
//
// The font dialog answers with a face name only. The help file is the installed one, never
// a file of that name in the user's or the working folder (whatever it held would be shown
// as the program's own help); a missing file is said so in a box rather than shown as an
// empty window.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/user/user_private.h"

BOOL ChooseFont(CHOOSEFONT* cf) {
    Host* host = PlatformHost();
    if (!cf || !cf->lpLogFont || !host) return FALSE;
    PlatformPresentPending();
    std::string face;
    if (!host->chooseFont(face) || face.empty()) return FALSE;
    std::memset(cf->lpLogFont->lfFaceName, 0, LF_FACESIZE);
    std::strncpy(cf->lpLogFont->lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return TRUE;
}

BOOL WinHelp(HWND owner, LPCSTR file, UINT command, DWORD) {
    Host* host = PlatformHost();
    if (!host) return FALSE;
    if (command == HELP_QUIT) {
        host->closeHelp();
        return TRUE;
    }
    const std::string path = file ? KernelFindInstalled(file) : std::string();
    if (path.empty() || ::access(path.c_str(), R_OK) != 0) {
        char text[200];
        std::snprintf(text, sizeof text, "The help file %s cannot be found.", file ? file : "");
        MessageBox(owner, text, "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return host->showHelp(path) ? TRUE : FALSE;
}
