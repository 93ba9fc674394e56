// common.cpp - the font and save dialogs and the help window.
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

BOOL GetSaveFileName(OPENFILENAME* ofn) {
    Host* host = PlatformHost();
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || !host) return FALSE;
    PlatformPresentPending();
    std::string description, pattern;
    if (ofn->lpstrFilter && *ofn->lpstrFilter) {
        description = ofn->lpstrFilter;
        pattern = ofn->lpstrFilter + description.size() + 1;
    }
    SaveFileAsk ask;
    ask.title = ofn->lpstrTitle ? ofn->lpstrTitle : "Save As";
    ask.folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    ask.name = ofn->lpstrFile;
    ask.description = description;
    ask.pattern = pattern;
    ask.extension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    ask.askReplace = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;
    std::string path;
    if (!host->chooseSaveFile(ask, path) || path.empty() || path.size() + 1 > ofn->nMaxFile) return FALSE;
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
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
