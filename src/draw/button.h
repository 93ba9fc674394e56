// button.h - picture buttons and the toolbar groups built from them.
#pragma once

#include "platform/win.h"

// One raised (pres 0), sunken (pres 1) or shadowless raised (other) 3-D button whose face
// spans (col1, row1)-(col2, row2) inclusive, showing the picture fig 2 pixels inside the
// face. Also the picture frame of the splash and the game title.
void MouseButton(HWND hWnd, HDC hDC, int col1, int row1, int col2, int row2, int focolo,
                 int bacolo, int dip, int mx, int my, int pres, const char* fig);

// Draws (mak 1), hit-tests (presx, presy) or pushes button justpush of the group
// stval..enval (group number stat) at (tc, tr). Returns the button acted on, or enval + 1.
int MouseButtonManager(HWND hWnd, HDC hDC, int tc, int tr, int wd, int hg, int sty, int dip,
                       int focolo, int bacolo, int mak, int presx, int presy, int justpush,
                       int stval, int enval, int stat);
