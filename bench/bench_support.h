// bench_support.h - what the benchmarks share.
#pragma once

#include "platform/headless/headless_host.h"
#include "support/qt_fixture.h"

// A headless screen of the given size with a window whose client is that size exactly,
// its procedure recording nothing. Returns the window.
HWND BenchWindow(HeadlessHost& host, int clientWidth, int clientHeight, WindowProcFn proc = nullptr);
