// bench_support.h - what the benchmarks share.
#pragma once

#include "platform/headless/headless_host.h"
#include "support/qt_fixture.h"

#include <string>

// A headless screen of the given size with a window whose client is that size exactly,
// its procedure recording nothing. Returns the window.
HWND BenchWindow(HeadlessHost& host, int clientWidth, int clientHeight, WindowProcFn proc = nullptr);

// A scratch working folder for the run of one benchmark, the user's files kept there; on the
// way out the history is closed, the old folder taken back and the scratch one removed.
class BenchScratch {
public:
    BenchScratch();
    ~BenchScratch();
    BenchScratch(const BenchScratch&) = delete;
    BenchScratch& operator=(const BenchScratch&) = delete;

private:
    std::string old, dir;
};
