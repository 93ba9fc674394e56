// paint.cpp - the window's frame: toolbar set-up, layout on WM_SIZE, painting, shutdown.
#include "app/app.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "platform/host.h"
#include "draw/button.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "draw/messenger.h"
#include "freetype/editor.h"
#include "game/game.h"
#include "keyboard/keyboard.h"
#include "lessons/lessons.h"
#include "practice/course.h"
#include "practice/weakkeys.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "users/records.h"
#include "users/users.h"

void SetUpToolbarStates() {
    for (int i = 1; i <= 16; ++i) mstat[i] = 0;
    mstat[10] = 1;  // the Devanagari flag
    eachzero[1] = eachzero[2] = eachzero[4] = eachzero[5] = 1;
    eachzero[3] = 0;
    ftimetool = 0;
}

void OnSize(int width, int height) {
    xsiz = int16_t(width);
    ysiz = int16_t(height);
    // The keyboard is centred on the screen width, not the client width.
    CNO = int16_t((axsiz - 15 * (cgap + 21)) / 2);
    RNO = int16_t(double(ysiz) - double(rgap + hgt) * 5.74);
    TCOL = int16_t(CNO + 40);
    TROW = int16_t(RNO - 105);
    MTOOLX1 = 3;
    MTOOLY1 = 3;
    MTOOLX2 = 417;
    MTOOLX3 = 502;
    if (MTOOLY1 + 77 > TROW) MTOOLY1 = int16_t(TROW - 77);
    MTOOLY2 = MTOOLY1;
    MTOOLY3 = MTOOLY1;
    MTOOLY4 = MTOOLY1;
    MTOOLX4 = 3;
    MTOOLX5 = 3;
    MTOOLY5 = 3;
    ECOL = TCOL;
    EROW = int16_t(TROW - 50);
}

void DrawWholeKeyboard(HDC hDC) {
    const HFONT font = FontMaker(17, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    KeyBoardLayout(hDC, CNO, RNO, 0, 0, 0, 7, 8);
    SelectObject(hDC, old);
    DeleteObject(font);
}

void DrawStatusBar(HDC hDC) { MessageFrame(hDC, 2, ysiz - 21, xsiz - 2, ysiz - 1, RestingHelp(), 7, 8, 1); }

namespace {

void paintGame(HWND hWnd, HDC hDC) {
    MouseButtonManager(hWnd, hDC, MTOOLX5, MTOOLY5, 80, 20, 1, 2, 7, 8, 1, 0, 0, 0, 15, 16, 5);
    RangeErase(hDC, 0, MTOOLY4 + 25, xsiz, ysiz, 4);
    ScoreWriter(hWnd, hDC);
    justpict = 1;
    GameFunc2(hWnd, 2);
    if (startgame == 0)
        MouseButton(hWnd, hDC, axsiz / 3, aysiz / 4, axsiz / 3 + 200, aysiz / 4 + 150, 7, 8, 5, 0, 0, 0, "gamtitle");
}

void paintFreeHand(HWND hWnd, HDC hDC) {
    MouseButtonManager(hWnd, hDC, MTOOLX4, MTOOLY4, 80, 20, 1, 2, 7, 8, 1, 0, 0, 0, 12, 14, 4);
    MouseButtonManager(hWnd, hDC, MTOOLX3, MTOOLY3, 55, 20, 1, 2, 7, 8, 1, 0, 0, 0, 10, 11, 3);
    if (editoron == 1) {
        justdoit = 0;
        RangeErase(hDC, ECOL, EROW + 78, ECOL + 15, EROW + 79, 1);  // the editor's start caret
        justrefresh = 1;
        editor(hWnd, hDC, ECOL, EROW, ECOL + 500, EROW + RNO, 0);
        justrefresh = 0;
    }
    DrawWholeKeyboard(hDC);
    DrawStatusBar(hDC);
}

void paintLessons(HWND hWnd, HDC hDC) {
    DrawWholeKeyboard(hDC);
    DrawStatusBar(hDC);
    MouseButtonManager(hWnd, hDC, MTOOLX1, MTOOLY1, 64, 64, 1, 2, 7, 8, 1, 0, 0, 0, 1, 6, 1);
    // The 0 in the seventh place stacks the level buttons.
    MouseButtonManager(hWnd, hDC, MTOOLX2, MTOOLY2, 80, 18, 0, 2, 7, 8, 1, 0, 0, 0, 7, 9, 2);
    MouseButtonManager(hWnd, hDC, MTOOLX3, MTOOLY3, 55, 20, 1, 2, 7, 8, 1, 0, 0, 0, 10, 11, 3);
    // While an exercise runs the panel shows its last line's speed, not the average; before
    // the lesson's first line (ntime counts its timed lines) letpermin still holds a line of
    // an earlier lesson, perhaps in the other script, so the average stands until then.
    UserPanel(hDC, 44, justdoit == 1 && ntime > 0);
    CourseBand(hDC);
    CourseHint(hDC);
}

}  // namespace

void OnPaint(HWND hWnd, WPARAM wParam) {
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(hWnd, &ps);
    RangeErase(hDC, 0, 0, xsiz, ysiz, 10);
    if (gameon == 1) paintGame(hWnd, hDC);
    else if (freetype == 1) paintFreeHand(hWnd, hDC);
    else paintLessons(hWnd, hDC);
    EndPaint(hWnd, &ps);

    // The exercise is drawn over the fresh screen through a DC of its own, so the lines
    // and the lit key come back even when only part of the window was invalid.
    if (gameon == 0 && justdoit == 1) {
        hDC = GetDC(hWnd);
        kchar = char(wParam & 0xFF);
        TextWriter(hWnd, hDC, TCOL, TROW, kchar, 0, 1);
        LightKey(hDC, rechar);
        PractiseBandPaint(hDC);
        ReleaseDC(hWnd, hDC);
    }
}

void OnDestroy(HWND hWnd) {
    SaveUserInfo();
    ProgressKeepPartialLine(hWnd);
    HistoryEnd(0, true);  // what still waits is written, or given up knowingly
    HistoryClose();
    WinHelp(hWnd, "kelvaran.hlp", HELP_QUIT, 0);
    PostQuitMessage(0);
}

void OnEndSession(HWND, WPARAM ending) {
    if (!ending || jonce != 0) return;  // before the users are loaded there is nothing to save
    // Nobody is there to answer a box: a failure is said where the session's log goes.
    if (!WriteUserInfo())
        std::fprintf(stderr, "kelvaran: the user records could not be saved: %s\n", std::strerror(KernelLastError()));
    ProgressKeepPartialLine(0);
    if (const int lost = HistoryEnd(0, false))
        std::fprintf(stderr, "kelvaran: %d line%s of the progress history could not be written\n", lost, lost == 1 ? "" : "s");
}
