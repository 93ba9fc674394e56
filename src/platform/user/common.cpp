// common.cpp - the font dialog and the help window.
//
// The font dialog answers with a face name only. The help file is found like the lesson
// files (working directory, then the data folder); a missing file is said so in a box
// rather than shown as an empty window.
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
    OFSTRUCT of;
    const HFILE f = file ? OpenFile(file, &of, OF_READ) : HFILE_ERROR;
    if (f == HFILE_ERROR) {
        char text[200];
        std::snprintf(text, sizeof text, "The help file %s cannot be found.", file ? file : "");
        MessageBox(owner, text, "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    _lclose(f);
    return host->showHelp(of.szPathName) ? TRUE : FALSE;
}
