// wndproc.cpp - the window procedure: pure dispatch by message family.
#include "app/app.h"
#include "app/globals.h"

LRESULT WNDPROC(HWND hWnd, UINT wMessage, WPARAM wParam, LPARAM lParam) {
    // Whatever message comes first sets the toolbar up, before it is handled.
    if (ftimetool == 1) SetUpToolbarStates();
    switch (wMessage) {
    case WM_DESTROY: OnDestroy(hWnd); return 0;
    case WM_SIZE: OnSize(LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_PAINT: OnPaint(hWnd, wParam); return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_COMMAND:
    case WM_MENUSELECT:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: return 0;
    default: return DefWindowProc(hWnd, wMessage, wParam, lParam);
    }
}
