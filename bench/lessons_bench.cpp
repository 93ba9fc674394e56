// lessons_bench.cpp - the typing exercise's costs: one correct key press through TextWriter
// (typed line, caret, the pressed and the next lit key; the one-tick press wait costs nothing
// on the headless clock), and reading one lesson line with GetFromFile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "core/globals.h"
#include "bench/bench_support.h"
#include "lessons/lessons.h"

namespace {


const char kLesson[] =
    "dad ask a lad ask all add fall hall lass sad glad flag gash lash dash flash salad "
    "alas a lass had a salad; a lad had a flask; dad asks a lass; all fall; all sad lads";

void layOut() {
    axsiz = 640;
    OnSize(640, 441);  // the window's own layout
    lanmode = 'e';
    lstrcpy(FontName, "Times New Roman");
    showinfo = 1;
    iSele1 = 0;
}

void BM_TextWriterCorrectKey(benchmark::State& state) {
    BenchScratch scratch;
    HeadlessHost host;
    const HWND h = BenchWindow(host, 640, 441);
    layOut();
    std::ofstream("lesson.lsn", std::ios::binary) << kLesson;
    lstrcpy(LessonFile, "lesson.lsn");
    const HDC dc = GetDC(h);
    qdisp = 1;
    TextWriter(h, dc, TCOL, TROW, 0, 0, 0);
    for (auto _ : state) {
        // The key that ends a line also reads the next one and takes the speed: not timed.
        const bool last = di + 2 >= lstrlen(questext);
        if (last) state.PauseTiming();
        TextWriter(h, dc, TCOL, TROW, questext[di + 1], 1, 0);
        if (last) state.ResumeTiming();
    }
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_TextWriterCorrectKey)->Unit(benchmark::kMicrosecond);

// Lines of the lesson file, from the working directory or from the installed lesson folder
// (the working directory is searched first, without regard to letter case).
void BM_GetFromFile(benchmark::State& state) {
    BenchScratch scratch;
    HeadlessHost host;
    BenchWindow(host, 640, 441);
    const bool installed = state.range(0) == 1;
    const std::string folder = KernelDataFolder();
    if (installed) {
        KernelSetDataFolder(KELVARAN_BINARY_DIR "/lessons");
        lstrcpy(LessonFile, "kelv1e43.lsn");
    } else {
        std::ofstream("lesson.lsn", std::ios::binary) << kLesson;
        lstrcpy(LessonFile, "lesson.lsn");
    }
    qdisp = 1;
    for (auto _ : state) {
        GetFromFile();
        qdisp = 0;
        benchmark::DoNotOptimize(questext[0]);
    }
    state.SetLabel(installed ? "installed folder" : "working directory");
    KernelSetDataFolder(folder);
    PlatformReset();
}
BENCHMARK(BM_GetFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
