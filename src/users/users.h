// users.h - the user dialogs, the About box and the user panel.
#pragma once

#include "platform/win.h"

BOOL LISTDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM lParam);
BOOL USERDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM lParam);
BOOL INFODIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM lParam);
// Puts the memory LISTDIALOGPROC keeps between openings (resetkita) back to its start, for
// tests that begin a fresh run.
void UsersForgetDialogMemory();

// The name panel (bottom MTOOLY3 + nameBottom: 44 from the window's paint, 46 elsewhere)
// and the speed panel under it with the average of the current script.
void UserPanel(HDC hDC, int nameBottom, bool lineSpeed = false);
// The speed panel alone: "Speed : %0.0f w/m" with letpermin when lineSpeed, else the
// average line of the current script.
void UserSpeedPanel(HDC hDC, bool lineSpeed);
