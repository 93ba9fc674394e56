// bench_support.cpp - see bench_support.h.
#include "bench/bench_support.h"

#include "core/globals.h"

HWND BenchWindow(HeadlessHost& host, int cw, int ch, WindowProcFn proc) {
    PlatformReset();
    ResetGlobals();
    PlatformSetHost(&host);
    host.screenW = cw;
    host.screenH = ch + HeadlessHost::kNonClientHeight;
    WNDCLASS wc{};
    wc.lpfnWndProc = proc ? proc : DefWindowProc;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "Bench";
    RegisterClass(&wc);
    const HWND h = CreateWindow("Bench", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, host.screenW, host.screenH, 0, 0, 1, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    return h;
}
