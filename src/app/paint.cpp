// paint.cpp - the window's frame: toolbar set-up, layout on WM_SIZE, painting, shutdown.
#include "app/app.h"
#include "app/globals.h"
#include "draw/kit.h"
#include "users/records.h"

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

void OnPaint(HWND hWnd, WPARAM) {
    PAINTSTRUCT ps;
    const HDC hDC = BeginPaint(hWnd, &ps);
    RangeErase(hDC, 0, 0, xsiz, ysiz, 10);
    EndPaint(hWnd, &ps);
}

void OnDestroy(HWND hWnd) {
    SaveUserInfo();
    WinHelp(hWnd, "kelvaran.hlp", HELP_QUIT, 0);
    PostQuitMessage(0);
}
