// main.cpp - the benchmarks' entry: the process's Qt host first, then Google Benchmark.
#include <benchmark/benchmark.h>

#include "support/qt_fixture.h"

int main(int argc, char** argv) {
    TheQtHost();  // the process's QApplication, before any headless host
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
