// editor.h - free-hand typing: the editor page and the drill file.
#pragma once

#include "app/globals.h"
#include "platform/win.h"

// Takes a typed character (carryon 1) or repaints the page (justrefresh 1).
void editor(HWND hWnd, HDC hDC, int stcol, int strow, int encol, int enrow, char ing);
// Writes the typed text from record on to the drill file of the current script.
void savein(input_c* record);
