// button.cpp - MouseButton: one 3-D picture button.
#include "draw/button.h"

#include "draw/kit.h"

namespace {

HPEN penIn(int colo) {
    ColorMaker(colo);
    return CreatePen(PS_SOLID, 1, CurrentColor());
}

void line(HDC hDC, int x0, int y0, int x1, int y1) {
    MoveTo(hDC, x0, y0);
    LineTo(hDC, x1, y1);
}

}  // namespace

void MouseButton(HWND hWnd, HDC hDC, int col1, int row1, int col2, int row2, int focolo,
                 int bacolo, int dip, int, int, int pres, const char* fig) {
    // 1. The picture, if there is one by that name.
    const HBITMAP hBit = LoadBitmap(GetWindowWord(hWnd, GWW_HINSTANCE), fig);
    HDC hMem = 0;
    HGDIOBJ oldBit = 0;
    if (hBit) {
        hMem = CreateCompatibleDC(hDC);
        oldBit = SelectObject(hMem, hBit);
    }

    // 2. The well, filled with whatever brush is selected (the DC's white one).
    const HPEN black = penIn(1);
    HGDIOBJ oldPen = SelectObject(hDC, black);
    Rectangle(hDC, col1 - dip - 1, row1 - dip - 1, col2 + dip + 2, row2 + dip + 2);
    SelectObject(hDC, oldPen);
    DeleteObject(black);

    // 3. Down, the face moves dip pixels right and down.
    const bool down = pres == 1;
    const int offset = down ? dip : 0;
    const int x1 = col1 + offset, y1 = row1 + offset, x2 = col2 + offset, y2 = row2 + offset;

    // 4. Upper-left bevel: lit when up, in shadow when down; then the crease.
    const HPEN upper = penIn(down ? bacolo : 10);
    oldPen = SelectObject(hDC, upper);
    for (int i = 0; i <= dip + offset; ++i) {
        line(hDC, x1 - i, y1 - i, x1 - i, down ? y2 + dip : y2 + i);
        line(hDC, x1 - i, y1 - i, down ? x2 + dip - 1 : x2 + i, y1 - i);
    }
    line(hDC, x2, y2, x2 + dip, y2 + dip);
    SelectObject(hDC, oldPen);
    DeleteObject(upper);

    // 5. The face.
    const HPEN facePen = penIn(focolo);
    const HBRUSH faceBrush = CreateSolidBrush(CurrentColor());
    oldPen = SelectObject(hDC, facePen);
    const HGDIOBJ oldBrush = SelectObject(hDC, faceBrush);
    Rectangle(hDC, x1, y1, x2 + 1, y2 + 1);
    SelectObject(hDC, oldBrush);
    DeleteObject(faceBrush);
    SelectObject(hDC, oldPen);
    DeleteObject(facePen);

    // 6. The picture, unscaled; a picture smaller than the block shows only its own pixels.
    if (hBit) {
        BitBlt(hDC, x1 + 2, y1 + 2, col2 - col1 - 3, row2 - row1 - 3, hMem, 0, 0, SRCCOPY);
        SelectObject(hMem, oldBit);
        DeleteDC(hMem);
        DeleteObject(hBit);
    }

    // 7. Lower-right bevel, only in the plain raised look.
    if (pres == 0) {
        const HPEN shade = penIn(bacolo);
        oldPen = SelectObject(hDC, shade);
        for (int i = 0; i <= dip; ++i) {
            line(hDC, x1 - i, y2 + i, x2 + i, y2 + i);
            line(hDC, x2 + i, y1 - i, x2 + i, y2 + i);
        }
        SelectObject(hDC, oldPen);
        DeleteObject(shade);
    }
}
