// platform_bench.cpp - the raster's costs: a full-window erase, a lesson-sized text line,
// showing a whole frame on the real host.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "draw/kit.h"
#include "platform/user/user_private.h"

namespace {

void BM_RangeEraseFullWindow1920x1080(benchmark::State& state) {
    HeadlessHost host;
    const HWND h = BenchWindow(host, 1920, 1080);
    const HDC dc = GetDC(h);
    int colo = 1;
    for (auto _ : state) {
        RangeErase(dc, 0, 0, 1920, 1080, colo);
        // Steps the colour number through 1 to 16 and never gives 0: after 15 comes 15 % 16 + 1 =
        // 16, and after 16 comes 16 % 16 + 1 = 1.
        colo = colo % 16 + 1;
    }
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_RangeEraseFullWindow1920x1080)->Unit(benchmark::kMicrosecond);

void BM_TextOut26CharactersAt40Pixels(benchmark::State& state) {
    HeadlessHost host;
    const HWND h = BenchWindow(host, 1920, 1080);
    const HDC dc = GetDC(h);
    SetBkMode(dc, TRANSPARENT);
    const HFONT font = FontMaker(40, 0, "Times New Roman");
    const HGDIOBJ old = SelectObject(dc, font);
    const char* line = "asdf jkl; asdf jkl; fjfjfj";
    // 26 is the full length of the string (10 + 10 + 6), which is also the longest line an
    // exercise holds.
    for (auto _ : state) TextOut(dc, 100, 300, line, 26);
    // The old font goes back first, because a font must not be deleted while a device context
    // still has it selected.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_TextOut26CharactersAt40Pixels)->Unit(benchmark::kMicrosecond);

void BM_PresentFullFrame1920x1080(benchmark::State& state) {
    QtHost& host = TheQtHost();
    PlatformReset();
    PlatformSetHost(&host);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "BenchQt";
    RegisterClass(&wc);
    const HWND h = CreateWindow("BenchQt", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, 1920, 1080, 0, 0, 1, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    PlatformResize(1920, 1080);
    Window* w = UserMainWindow();
    for (auto _ : state) {
        // The same finished framebuffer is shown on each pass with no painting in between, so the
        // time is the host's alone. The rectangle matches the size given to PlatformResize.
        host.present(w->framebuffer, RECT{0, 0, 1920, 1080});
        host.presentDone();
    }
    DestroyWindow(h);
    PlatformReset();
}
BENCHMARK(BM_PresentFullFrame1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace
