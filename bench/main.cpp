// main.cpp - the benchmarks' entry: one Qt host for the process, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/bench_support.h"
#include "platform/qt/qt_host.h"

QtHost& BenchQtHost() {
    static int argc = 1;
    static char name[] = "kelvaran-bench";
    static char* argv[] = {name, nullptr};
    static QtHost* host = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QtHost(argc, argv);
    }();
    return *host;
}

int main(int argc, char** argv) {
    BenchQtHost();  // the process's QApplication, before any headless host
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
