// mouse.cpp - the toolbar with the mouse: hover help, and clicks offered to each group.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "core/globals.h"
#include "practice/course.h"
#include "draw/button.h"
#include "draw/messenger.h"
#include "lessons/lessons.h"
#include "practice/weakkeys.h"
#include "users/users.h"

namespace {

// Each half is narrowed to a signed 16-bit value, so 0xFFFF becomes -1 rather than 65535 and a
// point left of the client area stays negative.
int16_t xOf(LPARAM l) { return int16_t(LOWORD(DWORD(l))); }
int16_t yOf(LPARAM l) { return int16_t(HIWORD(DWORD(l))); }

// Tests the game buttons 15 and 16. MouseButtonManager sets paryo only when a button is struck,
// and eachzero[5] then tells whether that click lifted it or pressed it.
void gameClick(HWND hWnd, int x, int y) {
    const HDC hDC = GetDC(hWnd);
    const int hit = MouseButtonManager(hWnd, hDC, MTOOLX5, MTOOLY5, 80, 20, 1, 2, 7, 8, 0, x, y, 0, 15, 16, 5);
    if (paryo == 1) {
        if (eachzero[5] == 1) StopGame(hWnd, 30);  // the pressed New button was lifted
        else if (hit == 15) BeginGame(hWnd);
        else if (hit == 16) LeaveGameMode(hWnd);
    }
    paryo = 0;
    ReleaseDC(hWnd, hDC);
}

void flagClick(HWND hWnd, HDC hDC, int hit) {
    const bool weakDrill = PractiseBandText() != nullptr;  // drilled keys are the old script's
    int flag = hit;
    if (eachzero[3] == 1) {
        // The pressed flag was lifted: the other one goes down, so one is always pressed.
        flag = hit == 10 ? 11 : 10;
        MouseButtonManager(hWnd, hDC, MTOOLX3, MTOOLY3, 55, 20, 1, 2, 7, 8, 0, 0, 0, flag, 10, 11, 3);
    }
    const HMENU menu = GetMenu(hWnd);
    std::memset(FontName, 0, sizeof FontName);
    if (flag == 10) {
        EnableMenuItem(menu, 122, MF_ENABLED);
        EnableMenuItem(menu, 123, MF_GRAYED | MF_DISABLED);
        lanmode = 'n';
        std::strcpy(FontName, "Nirvel");
    } else {
        EnableMenuItem(menu, 123, MF_ENABLED);
        EnableMenuItem(menu, 122, MF_GRAYED | MF_DISABLED);
        lanmode = 'e';
        std::strcpy(FontName, "Times New Roman");
    }
    if (freetype == 0) {
        di = -1;
        if (showinfo == 1) UserPanel(hDC, 46);
        if (eachzero[1] == 0 && eachzero[2] == 0) Selector(bigret, smallret, hWnd, hDC, 0, kchar);
    }
    lt = RECT{0, editoron == 1 ? EROW : RNO - 30, xsiz, ysiz - 21};
    InvalidateRect(hWnd, &lt, TRUE);
    if (weakDrill && freetype == 0) WeakDrillAfterScriptSwitch(hWnd);
}

// Puts tools 12..14 back as they were before a click and draws the ones that change. A
// click presses its tool before the action runs; when the text cannot be saved the action
// does nothing, and the toolbar must say so too, or the next click on the pressed tool
// would take the lifting path and leave the editor without saving.
void putToolsBack(HWND hWnd, HDC hDC, const int16_t (&was)[3], int16_t wasEmpty) {
    for (int k = 12; k <= 14; ++k) {
        if (mstat[k] == was[k - 12]) continue;
        mstat[k] = was[k - 12];
        char fig[16];
        std::snprintf(fig, sizeof fig, "bmap%d", k);
        MouseButton(hWnd, hDC, mxcor[k], MTOOLY4, mxcor[k] + 80, MTOOLY4 + 20, 7, 8, 2, 0, 0, mstat[k], fig);
    }
    eachzero[4] = wasEmpty;
}

}  // namespace

void OnMouseMove(HWND hWnd, LPARAM lParam) {
    if (gameon == 1) return;
    const HDC hDC = GetDC(hWnd);
    const int paints = MouseMessengerPaints();
    if (freetype == 1) MouseMessenger(hDC, xOf(lParam), yOf(lParam), 10, 14, 1);
    else MouseMessenger(hDC, xOf(lParam), yOf(lParam), 1, 11, 1);
    if (MouseMessengerPaints() != paints) FingerHint(hDC);  // the help line was painted over
    ReleaseDC(hWnd, hDC);
}

void OnLButtonDown(HWND hWnd, LPARAM lParam) {
    const int x = xOf(lParam), y = yOf(lParam);
    if (gameon == 1) {
        gameClick(hWnd, x, y);
        return;
    }
    HDC hDC = GetDC(hWnd);
    const bool wasFreeHand = freetype == 1;

    if (freetype == 0) {  // row buttons
        const int hit = MouseButtonManager(hWnd, hDC, MTOOLX1, MTOOLY1, 64, 64, 1, 2, 7, 8, 0, x, y, 0, 1, 6, 1);
        if (paryo == 1) {
            if (eachzero[1] == 1) {
                justdoit = 0;
                bigbutt = 0;
                Selector(0, 0, hWnd, hDC, 0, kchar);
            } else {
                bigret = int16_t(hit);
                bigbutt = 1;
                if (hit == 6) EnterFreeMode(hWnd);
                else if (hit == 5) EnterGameMode(hWnd);
                else if (smallbutt == 1) Selector(bigret, smallret, hWnd, hDC, 0, kchar);
            }
        }
        paryo = 0;
    }
    if (!wasFreeHand) {  // level buttons
        const int hit = MouseButtonManager(hWnd, hDC, MTOOLX2, MTOOLY2, 80, 18, 0, 2, 7, 8, 0, x, y, 0, 7, 9, 2);
        if (paryo == 1) {
            if (eachzero[2] == 1) {
                justdoit = 0;
                smallbutt = 0;
                Selector(0, 0, hWnd, hDC, 0, kchar);
            } else {
                smallbutt = 1;
                smallret = int16_t(hit - 6);
                if (bigbutt == 1) Selector(bigret, smallret, hWnd, hDC, 0, kchar);
            }
        }
    }
    paryo = 0;
    {  // script flags
        const int hit = MouseButtonManager(hWnd, hDC, MTOOLX3, MTOOLY3, 55, 20, 1, 2, 7, 8, 0, x, y, 0, 10, 11, 3);
        if (paryo == 1) flagClick(hWnd, hDC, hit);
    }
    paryo = 0;
    ReleaseDC(hWnd, hDC);

    if (freetype == 1) {  // free-hand tools, also right after a click on Free
        hDC = GetDC(hWnd);
        const int16_t was[3] = {mstat[12], mstat[13], mstat[14]}, wasEmpty = eachzero[4];
        const int hit = MouseButtonManager(hWnd, hDC, MTOOLX4, MTOOLY4, 80, 20, 1, 2, 7, 8, 0, x, y, 0, 12, 14, 4);
        if (paryo == 1) {
            if (eachzero[4] == 1) {
                editoron = 0;
                justdoit = 0;
                ClearWorkArea(hWnd);
            } else if (hit == 13) {
                if (!StartDrill(hWnd, false)) putToolsBack(hWnd, hDC, was, wasEmpty);
            } else if (hit == 12) {
                if (editoron == 0) {
                    StartEditing();
                    ClearWorkArea(hWnd);
                }
            } else if (hit == 14) {
                if (!LeaveFreeMode(hWnd)) putToolsBack(hWnd, hDC, was, wasEmpty);
            }
        }
        paryo = 0;
        ReleaseDC(hWnd, hDC);
    }
}
