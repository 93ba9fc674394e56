// dialog.cpp - modal dialogs: filled in with the user dialogs.
#include "platform/user/user_private.h"

void UserResetDialogs() {}
int DialogBox(HINSTANCE, LPCSTR, HWND, FARPROC) { return -1; }
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}
void EndDialog(HWND, int) {}
HWND GetDlgItem(HWND, int) { return 0; }
LRESULT SendDlgItemMessage(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
HWND SetFocus(HWND) { return 0; }
void SetDlgItemText(HWND, int, LPCSTR) {}
int GetDlgItemText(HWND, int, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
}
