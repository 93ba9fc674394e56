// button.cpp - MouseButton: one 3-D picture button; MouseButtonManager: the toolbar
// groups built from them, each a set of radio buttons that can be emptied.
#include "draw/button.h"

#include <cstdio>

#include "core/globals.h"
#include "draw/kit.h"

namespace {

// Redraws button k of a group in its current state, where the group's last draw put it.
void redraw(HWND hWnd, HDC hDC, int tc, int tr, int wd, int hg, int sty, int dip, int presx,
            int presy, int k) {
    const int x = sty == 1 ? mxcor[k] : tc;
    const int y = sty == 1 ? tr : mycor[k];
    char fig[16];  // room for any int, so the name is never cut
    std::snprintf(fig, sizeof fig, "bmap%d", k);
    MouseButton(hWnd, hDC, x, y, x + wd, y + hg, 7, 8, dip, presx, presy, mstat[k], fig);
}

// The lowest-numbered button of stval..enval that is down, or 0 when none is.
int downButton(int stval, int enval) {
    for (int j = stval; j <= enval; ++j)
        if (mstat[j] == 1) return j;
    return 0;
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
    const HPEN black = PenIn(1);
    HGDIOBJ oldPen = SelectObject(hDC, black);
    Rectangle(hDC, col1 - dip - 1, row1 - dip - 1, col2 + dip + 2, row2 + dip + 2);
    SelectObject(hDC, oldPen);
    DeleteObject(black);

    // 3. Down, the face moves dip pixels right and down.
    const bool down = pres == 1;
    const int offset = down ? dip : 0;
    const int x1 = col1 + offset, y1 = row1 + offset, x2 = col2 + offset, y2 = row2 + offset;

    // 4. Upper-left bevel: lit when up, in shadow when down; then the crease.
    const HPEN upper = PenIn(down ? bacolo : 10);
    oldPen = SelectObject(hDC, upper);
    for (int i = 0; i <= dip + offset; ++i) {
        DrawLine(hDC, x1 - i, y1 - i, x1 - i, down ? y2 + dip : y2 + i);
        DrawLine(hDC, x1 - i, y1 - i, down ? x2 + dip - 1 : x2 + i, y1 - i);
    }
    DrawLine(hDC, x2, y2, x2 + dip, y2 + dip);
    SelectObject(hDC, oldPen);
    DeleteObject(upper);

    // 5. The face.
    const HPEN facePen = PenIn(focolo);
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
        const HPEN shade = PenIn(bacolo);
        oldPen = SelectObject(hDC, shade);
        for (int i = 0; i <= dip; ++i) {
            DrawLine(hDC, x1 - i, y2 + i, x2 + i, y2 + i);
            DrawLine(hDC, x2 + i, y1 - i, x2 + i, y2 + i);
        }
        SelectObject(hDC, oldPen);
        DeleteObject(shade);
    }
}

int MouseButtonManager(HWND hWnd, HDC hDC, int tc, int tr, int wd, int hg, int sty, int dip,
                       int, int, int mak, int presx, int presy, int justpush, int stval,
                       int enval, int stat) {
    // The state tables hold buttons 1..16 and groups 1..5; anything else is left alone.
    if (stval < 1 || enval > 16 || stval > enval || stat < 1 || stat > 5) return enval + 1;

    if (mak == 1) {
        // The grey bar behind an across group runs to the screen's right edge.
        if (sty == 1) {
            const HPEN black = PenIn(1);
            ColorMaker(7);
            const HBRUSH grey = CreateSolidBrush(CurrentColor());
            const HGDIOBJ oldPen = SelectObject(hDC, black);
            const HGDIOBJ oldBrush = SelectObject(hDC, grey);
            Rectangle(hDC, tc, tr - dip - 1, tc + axsiz, tr + hg + 2 * dip);
            SelectObject(hDC, oldBrush);
            DeleteObject(grey);
            SelectObject(hDC, oldPen);
            DeleteObject(black);
        }
        int x = tc, y = tr;
        for (int i = stval; i <= enval; ++i) {
            // Clicks are tested against where the buttons were last drawn.
            mxcor[i] = int16_t(x);
            mycor[i] = int16_t(y);
            char fig[16];
            std::snprintf(fig, sizeof fig, "bmap%d", i);
            MouseButton(hWnd, hDC, x, y, x + wd, y + hg, 7, 8, dip, 0, 0, mstat[i], fig);
            if (sty == 1)
                x += wd + 5;
            else
                y += hg + 5;
        }
        return enval + 1;
    }

    // The band across the group: a click outside it is not for this group. Both ends of
    // every range count, so the ranges of neighbouring buttons meet without a gap.
    const int across = sty == 1 ? presy : presx;
    const int along = sty == 1 ? presx : presy;
    const int bandLo = sty == 1 ? tr - dip : tc - dip;
    const int bandHi = sty == 1 ? tr + hg + dip : tc + wd + dip;
    const bool pushing = justpush >= stval && justpush <= enval;
    if ((across < bandLo || across > bandHi) && !pushing) return enval + 1;

    for (int i = stval; i <= enval; ++i) {
        if (justpush != 0) {
            // A push (from the menu) forces a button down and never counts as a click.
            if (i != justpush) continue;
            if (eachzero[stat] != 1) {
                const int j = downButton(stval, enval);
                if (j == i) return i;
                if (j != 0) {
                    mstat[j] = 0;
                    redraw(hWnd, hDC, tc, tr, wd, hg, sty, dip, presx, presy, j);
                }
            }
            mstat[i] = 1;
            redraw(hWnd, hDC, tc, tr, wd, hg, sty, dip, presx, presy, i);
            eachzero[stat] = 0;
            return i;
        }

        const int lo = (sty == 1 ? mxcor[i] : mycor[i]) - dip;
        const int hi = (sty == 1 ? mxcor[i] + wd : mycor[i] + hg) + dip;
        if (along < lo || along > hi) continue;

        paryo = 1;
        if (eachzero[stat] == 0) {
            const int j = downButton(stval, enval);
            if (j != 0) {
                mstat[j] = 0;
                redraw(hWnd, hDC, tc, tr, wd, hg, sty, dip, presx, presy, j);
            }
            // Clicking the button that was down only lifts it: the group is left empty.
            if (j == i) {
                eachzero[stat] = 1;
                return i;
            }
        }
        eachzero[stat] = 0;
        mstat[i] = 1;
        redraw(hWnd, hDC, tc, tr, wd, hg, sty, dip, presx, presy, i);
        return i;
    }
    return enval + 1;
}
