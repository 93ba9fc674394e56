// bench_support.cpp - see bench_support.h.
#include "bench/bench_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/globals.h"
#include "progress/history.h"

HWND BenchWindow(HeadlessHost& host, int cw, int ch, WindowProcFn proc) {
    PlatformReset();
    ResetGlobals();
    PlatformSetHost(&host);
    host.screenW = cw;
    // The window is created as large as the screen, so the non-client height is added here for the
    // client to keep all ch rows.
    host.screenH = ch + HeadlessHost::kNonClientHeight;
    WNDCLASS wc{};
    wc.lpfnWndProc = proc ? proc : DefWindowProc;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "Bench";
    RegisterClass(&wc);
    const HWND h = CreateWindow("Bench", "Kelvaran", WS_OVERLAPPEDWINDOW, 0, 0, host.screenW, host.screenH, 0, 0, 1, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    return h;
}

BenchScratch::BenchScratch() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) old = cwd;
    char tmpl[] = "/tmp/kelvaran-bench-XXXXXX";
    // mkdtemp fills in the X's in place, hence the writable array; dir stays empty unless the
    // folder was also entered, and the destructor then removes nothing.
    if (mkdtemp(tmpl) && chdir(tmpl) == 0) dir = tmpl;
    KernelSetUserFolder(dir);
}

BenchScratch::~BenchScratch() {
    HistoryClose();
    KernelSetUserFolder("");
    // The scratch folder must be left before it is removed, or later relative paths would resolve
    // in a deleted directory.
    if (!old.empty() && chdir(old.c_str()) != 0) std::abort();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}
