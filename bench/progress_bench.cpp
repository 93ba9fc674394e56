// progress_bench.cpp - what counting and the history add to typing: a wrong key through
// TextWriter (counted, the wrong-key panel redrawn), the key that ends a line (speed, the
// line recorded in its transaction, the next line shown), and recording one line alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "bench/bench_support.h"
#include "core/globals.h"
#include "lessons/lessons.h"
#include "progress/history.h"
#include "progress/progress.h"

namespace {


const char kLesson[] =
    "dad ask a lad ask all add fall hall lass sad glad flag gash lash dash flash salad "
    "alas a lass had a salad; a lad had a flask; dad asks a lass; all fall; all sad lads";

HWND startExercise(HeadlessHost& host) {
    const HWND h = BenchWindow(host, 1280, 761);
    axsiz = 1280;
    OnSize(1280, 761);
    lanmode = 'e';
    lstrcpy(FontName, "Times New Roman");
    showinfo = 1;
    iSele1 = 0;
    lstrcpy(UserList[0], "Bench");
    std::ofstream("kelv1e11.lsn", std::ios::binary) << kLesson;
    lstrcpy(LessonFile, "kelv1e11.lsn");
    return h;
}

// A wrong key: the worst single key, since the wrong-key panel changes every time.
void BM_TextWriterWrongKey(benchmark::State& state) {
    BenchScratch scratch;
    HeadlessHost host;
    const HWND h = startExercise(host);
    const HDC dc = GetDC(h);
    qdisp = 1;
    TextWriter(h, dc, TCOL, TROW, 0, 0, 0);
    for (auto _ : state) TextWriter(h, dc, TCOL, TROW, '~', 1, 0);
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_TextWriterWrongKey)->Unit(benchmark::kMicrosecond);

// The key that ends a line, with one wrong key in the line: the speed, the line and its
// counts written in one transaction, the next line read and shown.
// Arg 0: no user chosen, so the line is counted but not recorded, for comparison.
void BM_TextWriterLineEndingKey(benchmark::State& state) {
    BenchScratch scratch;
    HeadlessHost host;
    const HWND h = startExercise(host);
    if (state.range(0) == 0) iSele1 = 10;
    const HDC dc = GetDC(h);
    qdisp = 1;
    TextWriter(h, dc, TCOL, TROW, 0, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        TextWriter(h, dc, TCOL, TROW, '~', 1, 0);
        while (di + 2 < lstrlen(questext)) TextWriter(h, dc, TCOL, TROW, questext[di + 1], 1, 0);
        host.now += 3'000'000;  // three seconds for the line
        state.ResumeTiming();
        TextWriter(h, dc, TCOL, TROW, questext[di + 1], 1, 0);
    }
    state.SetLabel(state.range(0) ? "recorded" : "not recorded");
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_TextWriterLineEndingKey)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Counting alone: a right key whose rounded accuracy stays as it was draws nothing.
void BM_ProgressKeyRight(benchmark::State& state) {
    HeadlessHost host;
    const HWND h = startExercise(host);
    const HDC dc = GetDC(h);
    ProgressLessonStart(h, dc);
    for (int i = 0; i < 1000; ++i) ProgressKey(dc, 'a', 'a');
    for (auto _ : state) ProgressKey(dc, 'a', 'a');
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_ProgressKeyRight)->Unit(benchmark::kNanosecond);

// One line of 23 characters with 15 codes and 3 slips, its transaction committed (WAL).
void BM_HistoryRecordLine(benchmark::State& state) {
    BenchScratch scratch;
    HistoryLine line;
    std::strcpy(line.name, "Bench");
    line.chars = 23;
    line.ticks = 60;
    line.speed = 40;
    line.wrong = 3;
    std::vector<HistoryKey> keys;
    for (int i = 0; i < 15; ++i) keys.push_back(HistoryKey{(unsigned char)('a' + i), 2, i < 3 ? 1 : 0});
    const std::vector<HistorySlip> slips = {{'a', 's', 1}, {'b', 'v', 1}, {'c', 'x', 1}};
    int n = 0;
    for (auto _ : state) {
        line.at = ++n;
        if (!HistoryRecordLine(0, line, keys, slips)) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_HistoryRecordLine)->Unit(benchmark::kMicrosecond);

// Opening the file at a lesson start: a new file made with its schema, or one of 2000 lines
// checked (the quick check runs once a run).
void BM_HistoryOpen(benchmark::State& state) {
    BenchScratch scratch;
    const bool filled = state.range(0) == 1;
    if (filled) {
        HistoryLine line;
        line.chars = 23;
        for (int i = 0; i < 2000; ++i) HistoryRecordLine(0, line, {{'a', 2, 1}, {'s', 2, 0}}, {{'a', 'q', 1}});
    }
    for (auto _ : state) {
        HistoryOpen(0);
        state.PauseTiming();
        HistoryClose();
        if (!filled) std::filesystem::remove(kHistoryFile);
        for (const char* end : {"-wal", "-shm"}) std::filesystem::remove(std::string(kHistoryFile) + end);
        state.ResumeTiming();
    }
    state.SetLabel(filled ? "2000 lines" : "new file");
}
BENCHMARK(BM_HistoryOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
