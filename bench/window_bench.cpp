// window_bench.cpp - the window procedure's costs: a whole lesson-mode paint, and one
// correct key through WM_CHAR (the one-tick press wait costs nothing on the headless clock).
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/app.h"
#include "core/globals.h"
#include "bench/bench_support.h"
#include "resources/resources.h"

namespace {

HWND tutorWindow(HeadlessHost& host, int w, int h) {
    RegisterResources();
    const HWND hw = BenchWindow(host, w, h, WNDPROC);
    KernelSetDataFolder(KELVARAN_BINARY_DIR "/lessons");
    showinfo = 1;  // a user is known: the user panel is painted too
    iSele1 = 0;
    std::strcpy(UserList[0], "Asha");
    lanmode = 'e';
    std::strcpy(FontName, "Times New Roman");
    return hw;
}

void paintLessonMode(benchmark::State& state, int w, int h) {
    HeadlessHost host;
    const HWND hw = tutorWindow(host, w, h);
    SendMessage(hw, WM_COMMAND, 106, 0);  // an exercise runs: its lines and lit key too
    for (auto _ : state) {
        InvalidateRect(hw, nullptr, TRUE);
        SendMessage(hw, WM_PAINT, 0, 0);
    }
    PlatformReset();
}

void BM_PaintLessonMode1920x1080(benchmark::State& state) { paintLessonMode(state, 1920, 1080); }
void BM_PaintLessonMode640x480(benchmark::State& state) { paintLessonMode(state, 640, 480); }
BENCHMARK(BM_PaintLessonMode1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLessonMode640x480)->Unit(benchmark::kMillisecond);

void BM_CorrectKeyThroughWmChar(benchmark::State& state) {
    HeadlessHost host;
    const HWND hw = tutorWindow(host, 1920, 1080);
    SendMessage(hw, WM_COMMAND, 106, 0);
    for (auto _ : state) {
        const char next = questext[di + 1] ? questext[di + 1] : ' ';
        SendMessage(hw, WM_KEYDOWN, WPARAM(next), 1);
        SendMessage(hw, WM_CHAR, WPARAM(uint8_t(next)), 1);
    }
    PlatformReset();
}
BENCHMARK(BM_CorrectKeyThroughWmChar)->Unit(benchmark::kMicrosecond);

}  // namespace
