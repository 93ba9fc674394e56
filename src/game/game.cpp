// game.cpp - the archers' duel: one tick of a volley, the sprites, the letters, the score.
//
// The opponent shoots volleys of letters; each tick waits, moves the volley one step and
// redraws it. The window procedure compares typed letters and sets thik when a volley's
// letters are complete; the next tick shows the hit.
#include "game/game.h"

#include <cstdio>

#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"

namespace {

// Smoothed glyphs leave a faint edge when written over in the field colour, so the
// letters' cell is erased instead.
void eraseLetters(HDC hDC) {
    const HFONT font = FontMaker(25, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    const DWORD extent = GetTextExtent(hDC, ranchar, ranlen + 1);
    SelectObject(hDC, old);
    DeleteObject(font);
    const int x = gamxl - 10, y = gamy - 20;
    RangeErase(hDC, x - 2, y, x + LOWORD(extent) + 3, y + HIWORD(extent), 4);
}

void drawPicture(HWND hWnd, HDC hDC, const char* name, int x, int y, int w, int h) {
    const HBITMAP hBit = LoadBitmap(GetWindowWord(hWnd, GWW_HINSTANCE), name);
    if (hBit) BitLoad(hDC, hBit, x, y, w, h);
}

}  // namespace

void GameFunc(HWND hWnd, int, int) {
    if (itt != 2) StopThat(0.2f);
    const HDC hDC = GetDC(hWnd);
    // Erase the letters (and the arrow) where they were last drawn.
    if (ranlen >= 0 && ranlen < 10) eraseLetters(hDC);
    if (itt > 2) RangeErase(hDC, gamxl, gamy - 20, gamxl + 40, gamy + 30, 4);
    if (thik == 1) itt = 25;  // hit: the volley ends at once
    if (itt >= 25) itt = 0;
    if (itt == 0) {
        if (thik == 1) {
            drawPicture(hWnd, hDC, "boom", axsiz / 2 - 32, aysiz / 3 - 64, 64, 64);
            ++numb;
            ScoreWriter(hWnd, hDC);
            MessageBeep(0);
            StopThat(0.5f);
            RangeErase(hDC, axsiz / 2 - 32, aysiz / 3 - 64, axsiz / 2 + 32, aysiz / 3, 4);
            thik = 0;
            RangeErase(hDC, 90, aysiz - 175, 170, aysiz - 125, 4);
        }
        randomize();
        gamxl = int16_t(axsiz - 100);
        gamy = int16_t(aysiz - 130);
        ranlen = int16_t(random(4) + 1);
        lenti = ranlen;
        for (int k = 0; k <= ranlen; ++k) ranchar[k] = char('a' + random(25));
    }
    ++itt;
    if (itt > 2) {
        gamy = int16_t(gamy - 10);
        gamxl = int16_t(gamxl - 10);
    }
    if (itt <= 2) drawPicture(hWnd, hDC, itt == 1 ? "ravan1" : "ravan2", gamxl, gamy, 80, 80);
    else drawPicture(hWnd, hDC, "ravan3", gamxl, gamy, 40, 30);
    TextDisp(hDC, gamxl - 10, gamy - 20, ranchar, ranlen + 1, 10);
    ReleaseDC(hWnd, hDC);
}

void GameFunc2(HWND hWnd, int iss) {
    const HDC hDC = GetDC(hWnd);
    drawPicture(hWnd, hDC, iss == 1 ? "ram1" : "ram2", 20, aysiz - 130, 80, 80);
    if (justpict == 1) {
        drawPicture(hWnd, hDC, "ravan2", axsiz - 100, aysiz - 130, 80, 80);
        justpict = 0;
    }
    ReleaseDC(hWnd, hDC);
}

void BitLoad(HDC hDC, HBITMAP hBit, int x, int y, int xln, int yln) {
    const HDC hMem = CreateCompatibleDC(hDC);
    const HGDIOBJ old = SelectObject(hMem, hBit);
    BitBlt(hDC, x, y, xln, yln, hMem, 0, 0, SRCCOPY);
    SelectObject(hMem, old);
    DeleteDC(hMem);
    DeleteObject(hBit);
}

void TextDisp(HDC hDC, int xt, int yt, const char* hitch, int lent, int cl) {
    if (!hitch || lent <= 0) return;
    if (lent > 10) lent = 10;  // the volley buffers hold ten letters
    ColorMaker(cl);
    SetTextColor(hDC, CurrentColor());
    SetBkMode(hDC, TRANSPARENT);
    const HFONT font = FontMaker(25, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    TextOut(hDC, xt, yt, hitch, lent);
    SelectObject(hDC, old);
    DeleteObject(font);
}

void HitDisp(HDC hDC, int lent) {
    const HFONT font = FontMaker(25, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    const bool shaped = ShapedText(hDC);
    SelectObject(hDC, old);
    DeleteObject(font);
    // The letters before the new one may change their form with it: the field under them is
    // cleared (as for a miss) and they are drawn afresh.
    if (shaped) RangeErase(hDC, 90, aysiz - 175, 170, aysiz - 125, 4);
    TextDisp(hDC, 100, aysiz - 160, hitchar, lent, 10);
}

void ScoreWriter(HWND, HDC hDC) {
    char text[15];
    std::snprintf(text, sizeof text, "Score %d", int(numb));
    MessageFrame(hDC, MTOOLX3, MTOOLY3 + 2, MTOOLX3 + 130, MTOOLY3 + 22, text, 7, 8, 1);
}
