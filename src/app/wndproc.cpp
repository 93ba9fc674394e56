// wndproc.cpp - the window procedure: pure dispatch by message family.
#include "app/app.h"
#include "core/globals.h"
#include "practice/weakkeys.h"

LRESULT WNDPROC(HWND hWnd, UINT wMessage, WPARAM wParam, LPARAM lParam) {
    // Whatever message comes first sets the toolbar up, before it is handled.
    if (ftimetool == 1) SetUpToolbarStates();
    switch (wMessage) {
    case WM_DESTROY: OnDestroy(hWnd); return 0;
    case WM_ENDSESSION: OnEndSession(hWnd, wParam); return 0;
    case WM_SIZE: OnSize(LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_PAINT: OnPaint(hWnd, wParam); return 0;
    case WM_KEYDOWN: OnKeyDown(hWnd, wParam); return 0;
    case WM_CHAR: OnChar(hWnd, wParam); return 0;
    case WM_COMMAND:
        OnCommand(hWnd, wParam);
        PractiseBandRefresh(hWnd);  // a command may start or end the weak-key drill
        return 0;
    case WM_MENUSELECT: OnMenuSelect(hWnd, wParam); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hWnd, lParam); return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(hWnd, lParam);
        PractiseBandRefresh(hWnd);
        return 0;
    case WM_MBUTTONDOWN: OnPaste(hWnd, true); return 0;
    case WM_PASTE: OnPaste(hWnd, false); return 0;
    case WM_COPY: OnCopy(hWnd); return 0;
    default: return DefWindowProc(hWnd, wMessage, wParam, lParam);
    }
}
