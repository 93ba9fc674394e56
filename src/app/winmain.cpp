// winmain.cpp - start-up, the splash and the message loop.
//
// The splash waits between its steps without handling messages, as the loop has not begun;
// the window system is served all the while. A key press or a click ends it at once, and
// closing the window ends the program before anything is loaded, so nothing is saved.
#include "app/app.h"
#include "core/globals.h"
#include "draw/button.h"
#include "draw/kit.h"
#include "freetype/editor.h"
#include "game/game.h"
#include "users/records.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInst, LPSTR, int nCmdShow) {
    if (!hPrevInst) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;  // every change of size repaints everything
        wc.lpfnWndProc = WNDPROC;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = 0;
        wc.hInstance = hInstance;
        wc.hIcon = LoadIcon(hInstance, "buico");
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = GetStockObject(WHITE_BRUSH);
        wc.lpszMenuName = szProgName;
        wc.lpszClassName = szProgName;
        RegisterClass(&wc);
    }
    xsiz = axsiz = int16_t(GetSystemMetrics(SM_CXSCREEN));
    ysiz = aysiz = int16_t(GetSystemMetrics(SM_CYSCREEN));

    const HWND hWnd = CreateWindow(szProgName, szProgName, WS_OVERLAPPEDWINDOW, 0, 0, xsiz,
                                   ysiz, 0, 0, hInstance, nullptr);
    if (!hWnd) return 1;  // no window system to show anything on
    ShowWindow(hWnd, nCmdShow);

    if (jonce == 1) {
        if (!ShowSplash(hWnd)) return 0;  // closed during the splash: nothing loaded, nothing saved
        GetUserInfo();
        MatchDrillFiles();
        jonce = 0;
    }
    return RunMessageLoop(hWnd);
}

namespace {

enum class SplashWait { Done, Input, Closed };

// StopThat's wait, watching the queue: a key press or a click is taken from it and ends the
// splash; a close request ends it too and stays for the loop.
SplashWait splashWait(float secu) {
    const int32_t end = ClockTicks() + StopThatTicks(secu);
    for (;;) {
        MSG msg;
        if (PeekMessage(&msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) ||
            PeekMessage(&msg, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
            return SplashWait::Input;
        if (PeekMessage(&msg, 0, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) return SplashWait::Closed;
        if (ClockTicks() - end >= 0) return SplashWait::Done;
        WaitMessageUntilTick(end);
    }
}

}  // namespace

bool ShowSplash(HWND hWnd) {
    const HDC hDC = GetDC(hWnd);
    const int ro1 = (ysiz - 225) / 2, ro2 = ro1 + 225;
    const int co1 = (xsiz - 350) / 2, co2 = co1 + 350;

    MouseButton(hWnd, hDC, co1, ro1, co2, ro2, 7, 8, 5, 0, 0, 0, "title");
    // A blank picture name matches nothing: the black face stays plain.
    MouseButton(hWnd, hDC, co2 - 120, ro1 + 30, co2 - 20, ro2 - 60, 1, 8, 5, 0, 0, 0, " ");

    SetTextColor(hDC, RGB(0, 0, 0));
    SetBkMode(hDC, TRANSPARENT);
    SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    TextOut(hDC, co1 + 120, ro2 - 40, "A Bilingual Typing Tutor", 24);

    const HBITMAP hBit = LoadBitmap(GetWindowWord(hWnd, GWW_HINSTANCE), "titlecap");
    const HDC hMem = CreateCompatibleDC(hDC);
    SelectObject(hMem, hBit);

    // The strip rises out of a fixed slot: its bottom stays at ro1 + 156.
    int height = 10;
    SplashWait ended = SplashWait::Done;
    for (int rou = ro2 - 80; rou >= ro1 + 35 && ended == SplashWait::Done; --rou) {
        ++height;
        BitBlt(hDC, co2 - 110, rou, 80, height, hMem, 0, 0, SRCCOPY);
        ended = splashWait(0.05f);
    }
    if (ended == SplashWait::Done) ended = splashWait(4.0f);

    DeleteDC(hMem);
    DeleteObject(hBit);
    RangeErase(hDC, co1 - 5, ro1 - 5, co2 + 5, ro2 + 5, 10);
    ReleaseDC(hWnd, hDC);
    return ended != SplashWait::Closed;
}

int RunMessageLoop(HWND hWnd) {
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return int(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else if (startgame == 1) {
            GameFunc(hWnd, xsiz, ysiz);
        } else {
            WaitMessage();  // nothing to do: sleep until the next event instead of spinning
        }
    }
}
