// drill_bench.cpp - making the weak-key drill, which must start like a lesson (well under
// 50 ms): the focus from the history, the words of the keys reached, 18 lines; and reading a
// word list, which the first drill of a run pays for once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_support.h"
#include "practice/weakkeys.h"
#include "progress/history.h"

namespace {

// The word lists are found among the built lessons.
class Scratch : public BenchScratch {
public:
    Scratch() { KernelSetDataFolder(KELVARAN_BINARY_DIR "/lessons"); }
};

// A learner who has typed the rows of rowGroup, missing d (m in Devanagari) often.
void history(char script, int rowGroup) {
    HistoryLine line;
    line.script = script;
    line.rowGroup = rowGroup;
    std::vector<HistoryKey> keys;
    std::vector<HistoryKeyTime> times;
    for (char c : std::string(rowGroup == 1 ? "asdfghjkl;" : "qwertyuiopasdfghjklzxcvbnm")) {
        keys.push_back(HistoryKey{(unsigned char)c, c == 'd' ? 90 : 60, c == 'd' ? 30 : 1});
        times.push_back(HistoryKeyTime{(unsigned char)c, 40, c == 'k' ? 320.0 : 200.0});
    }
    HistoryRecordLine(0, line, keys, {HistorySlip{'d', 's', 30}, HistorySlip{'k', 'j', 1}}, times);
}

// Arg: 0 English home row, 1 English all rows, 2 Devanagari home row, 3 Devanagari all rows.
void BM_MakeWeakDrill(benchmark::State& state) {
    Scratch scratch;
    HeadlessHost host;
    PlatformSetHost(&host);
    const char script = state.range(0) < 2 ? 'e' : 'n';
    const int rows = state.range(0) % 2 ? 4 : 1;
    history(script, rows);
    if (!DrillWords(script)) state.SkipWithError("no word list");
    unsigned seed = 1;
    for (auto _ : state) {
        std::string why;
        if (MakeWeakDrill(0, script, seed++, nullptr, &why).empty()) state.SkipWithError(why.c_str());
    }
    state.SetLabel(std::string(script == 'e' ? "English" : "Devanagari") + (rows == 1 ? ", home row" : ", all rows"));
    PlatformSetHost(nullptr);
}
BENCHMARK(BM_MakeWeakDrill)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The word list read from its text, once a run.
void BM_ParseDrillWords(benchmark::State& state) {
    const char* name = state.range(0) == 0 ? "kelvwrde.lst" : "kelvwrdn.lst";
    std::ifstream in(std::string(KELVARAN_BINARY_DIR "/lessons/") + name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) benchmark::DoNotOptimize(ParseDrillWords(text));
    state.SetLabel(name);
}
BENCHMARK(BM_ParseDrillWords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
