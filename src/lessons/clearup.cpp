// clearup.cpp - Clearup: ends whatever the upper part of the window showed.
//
// The key lit as the next to type lies below the band that is repainted, so it is put back
// to normal here; the band itself is invalidated and drawn afresh by the next paint from the
// current mode flags, which the caller has already set.
#include "core/globals.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "lessons/lessons.h"

void Clearup(HWND hWnd, int x1, int y1, int x2, int y2) {
    const HDC hDC = GetDC(hWnd);
    // Pressing the key in its normal colours replaces the red light.
    PutKeyBack(hDC, rechar);
    ReleaseDC(hWnd, hDC);

    lt.left = x1;
    lt.top = y1;
    lt.right = x2;
    lt.bottom = y2;
    InvalidateRect(hWnd, &lt, TRUE);
}
