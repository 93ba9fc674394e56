// about.cpp - the About box. It closes on OK (the button or Enter), on Escape and on the
// system menu's Close.
#include <initializer_list>

#include "resources/dialogs.h"
#include "users/users.h"

namespace {
// Wherever the About box is linked in, the dialog manager can find its template.
[[maybe_unused]] const bool templatesKnown = (RegisterDialogs(), true);
}  // namespace

BOOL INFODIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM) {
    switch (wMessage) {
    case WM_INITDIALOG: {
        // The product name (-1) keeps the dialog's font; the version (-6) and the licence (-7)
        // take the credits'.
        const HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
        for (int id : {-5, -2, 1, -3, -6, -7}) SendDlgItemMessage(hDlg, id, WM_SETFONT, font, 0);
        return FALSE;
    }
    case WM_COMMAND:
        if (wParam == 1 || wParam == 2) EndDialog(hDlg, 0);  // 2: Escape
        return TRUE;
    case WM_CLOSE:
        EndDialog(hDlg, 0);
        return TRUE;
    default: return FALSE;
    }
}
