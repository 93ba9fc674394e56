// keys.cpp - typed characters go to exactly one consumer; Backspace and Shift flash.
#include "app/app.h"
#include "core/globals.h"
#include "draw/kit.h"
#include "draw/messenger.h"
#include "freetype/editor.h"
#include "game/game.h"
#include "keyboard/keyboard.h"
#include "lessons/lessons.h"

namespace {

void gameLetter(HWND hWnd, HDC hDC, char c) {
    // A volley holds at most ten letters; anything else is a wrong letter.
    if (hii >= 0 && hii < 10 && c == ranchar[hii]) {
        hitchar[hii] = c;
        if (hii == lenti) {
            GameFunc2(hWnd, 2);
            HitDisp(hDC, hii + 1);
            hii = 0;
            thik = 1;  // the next game tick shows the hit
        } else {
            GameFunc2(hWnd, 1);
            HitDisp(hDC, hii + 1);
            ++hii;
        }
    } else {
        GameFunc2(hWnd, 2);
        RangeErase(hDC, 90, aysiz - 175, 170, aysiz - 125, 4);
        hii = 0;  // the volley is typed again from its first letter
    }
}

void backspaceKey(HDC hDC, int pressed) {
    const int left = CNO + 14 * (cgap + wid);
    KeyButton(hDC, left, RNO, left + wid, RNO + hgt, 15, 8, dip, pressed, 0, 0);
}

void shiftKeys(HDC hDC, int pressed) {
    const int top = RNO + 3 * (hgt + rgap), right = CNO + 10 * (cgap + wid) + cgap;
    KeyButton(hDC, CNO, top, CNO + 76, top + hgt, 15, 8, dip, pressed, 0, 0);
    KeyButton(hDC, right + 76, top, right + 152, top + hgt, 15, 8, dip, pressed, 0, 0);
}

}  // namespace

void OnChar(HWND hWnd, WPARAM wParam) {
    const char c = char(wParam & 0xFF);
    const HDC hDC = GetDC(hWnd);
    if (startgame == 1) {
        gameLetter(hWnd, hDC, c);
    } else if (editoron == 1) {  // the editor comes before the drill
        justrefresh = 0;
        carryon = 1;
        editor(hWnd, hDC, ECOL, EROW, ECOL + 500, EROW + RNO, c);
        carryon = 0;
    } else if (justdoit == 1) {
        pres = 1;
        kchar = c;
        TextWriter(hWnd, hDC, TCOL, TROW, kchar, pres, 0);
    }
    PlaceNote(hDC);  // a key may be the first to show that the desktop's layout is another
    ReleaseDC(hWnd, hDC);
}

void OnKeyDown(HWND hWnd, WPARAM wParam) {
    if (gameon == 1) return;
    if (wParam != VK_BACK && wParam != VK_SHIFT) return;  // the rest arrive as WM_CHAR
    const HDC hDC = GetDC(hWnd);
    wid = 21;
    // The pressed look stays on screen for one tick without holding the thread: the raised
    // key is drawn beneath it at once.
    if (wParam == VK_BACK) {
        backspaceKey(hDC, 1);
        const int left = CNO + 14 * (cgap + wid);
        HoldLook(hDC, left - dip - 3, RNO - 3, left + wid + dip + 5, RNO + hgt + dip + 5, 0.05f);
        backspaceKey(hDC, 0);
    } else {
        shiftKeys(hDC, 1);
        const int top = RNO + 3 * (hgt + rgap), right = CNO + 10 * (cgap + wid) + cgap;
        HoldLook(hDC, CNO - dip - 3, top - 3, CNO + 76 + dip + 5, top + hgt + dip + 5, 0.05f);
        HoldLook(hDC, right + 76 - dip - 3, top - 3, right + 152 + dip + 5, top + hgt + dip + 5, 0.05f);
        shiftKeys(hDC, 0);
    }
    ReleaseDC(hWnd, hDC);
}
