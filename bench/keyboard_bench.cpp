// keyboard_bench.cpp - the on-screen keyboard's costs: one full draw (panel, 61 keys, 94
// labels) as the window's paint makes it, and lighting one key.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"

namespace {

// The keyboard where a 800 x 600 window puts it, with the 17-pixel label font.
struct Board {
    explicit Board(HeadlessHost& host) : window(BenchWindow(host, 800, 561)), dc(GetDC(window)) {
        font = FontMaker(17, 0, "Times New Roman");
        old = SelectObject(dc, font);
    }
    ~Board() {
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(window, dc);
        PlatformReset();
    }
    HWND window;
    HDC dc;
    HFONT font = 0;
    HGDIOBJ old = 0;
};

void BM_KeyBoardLayoutFullDraw(benchmark::State& state) {
    HeadlessHost host;
    Board board(host);
    for (auto _ : state) KeyBoardLayout(board.dc, 130, 290, 0, 0, 0, 7, 8);
}
BENCHMARK(BM_KeyBoardLayoutFullDraw)->Unit(benchmark::kMicrosecond);

void BM_KeyBoardLayoutLightOneKey(benchmark::State& state) {
    HeadlessHost host;
    Board board(host);
    KeyBoardLayout(board.dc, 130, 290, 0, 0, 0, 7, 8);
    for (auto _ : state) KeyBoardLayout(board.dc, 130, 290, 1, 0, 'A', 2, 8);
}
BENCHMARK(BM_KeyBoardLayoutLightOneKey)->Unit(benchmark::kMicrosecond);

}  // namespace
