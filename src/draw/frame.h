// frame.h - framed 3-D panels with a line of text, and the typing caret.
#pragma once

#include "platform/win.h"

// A raised double-edged panel (x1, y1)-(x2, y2) with mes at (x1 + 4, y1 + 3) in the stock
// variable-pitch font, which stays selected. makit 1: the whole frame; otherwise only the
// flat face and the text.
void MessageFrame(HDC hDC, int x1, int y1, int x2, int y2, const char* mes, int focolo,
                  int bacolo, int makit);
// The caret under the text line whose left edge is c and top r, after i characters of
// freetext (editing) or questext (otherwise) in the selected font; erases the last caret.
void CursorMaker(HDC hDC, int c, int r, int i);
