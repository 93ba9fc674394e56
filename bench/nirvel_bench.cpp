// nirvel_bench.cpp - the costs of Devanagari text, which the face shapes as a whole run:
// TextOut and GetTextExtent of a lesson line of 26 codes, one correct key press in a
// Devanagari lesson, and one key typed in the free-hand editor (the page's lines drawn again).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "bench/bench_support.h"
#include "core/globals.h"
#include "draw/kit.h"
#include "freetype/editor.h"
#include "lessons/lessons.h"

namespace {

// A lesson line of 26 codes: half forms, conjuncts, the reph and signs on letters of all kinds.
const char kLine[] = "gd;\\t], tkfO{FnfO{ ;\\jfutd";
static_assert(sizeof kLine - 1 == 26);

void BM_NirvelTextOut26Codes(benchmark::State& state) {
    HeadlessHost host;
    const HWND h = BenchWindow(host, 1920, 1080);
    const HDC dc = GetDC(h);
    SetBkMode(dc, TRANSPARENT);
    const HFONT font = FontMaker(40, 0, "Nirvel");
    const HGDIOBJ old = SelectObject(dc, font);
    for (auto _ : state) TextOut(dc, 100, 300, kLine, 26);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_NirvelTextOut26Codes)->Unit(benchmark::kMicrosecond);

void BM_NirvelGetTextExtent26Codes(benchmark::State& state) {
    HeadlessHost host;
    const HWND h = BenchWindow(host, 1920, 1080);
    const HDC dc = GetDC(h);
    const HFONT font = FontMaker(40, 0, "Nirvel");
    const HGDIOBJ old = SelectObject(dc, font);
    for (auto _ : state) benchmark::DoNotOptimize(GetTextExtent(dc, kLine, 26));
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_NirvelGetTextExtent26Codes)->Unit(benchmark::kMicrosecond);

// A scratch working directory holding a copy of a built Devanagari lesson.
class LessonDir {
public:
    explicit LessonDir(const char* lesson) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) old = cwd;
        std::ifstream in(std::string(KELVARAN_BINARY_DIR "/lessons/") + lesson, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        char tmpl[] = "/tmp/kelvaran-bench-XXXXXX";
        if (mkdtemp(tmpl) && chdir(tmpl) == 0) dir = tmpl;
        std::ofstream("lesson.lsn", std::ios::binary) << bytes.str();
    }
    ~LessonDir() {
        if (!old.empty() && chdir(old.c_str()) != 0) std::abort();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

private:
    std::string old, dir;
};

void devanagariLayout() {
    axsiz = 640;
    OnSize(640, 441);  // the window's own layout
    lanmode = 'n';
    lstrcpy(FontName, "Nirvel");
    showinfo = 1;
    iSele1 = 0;
}

// The typed line drawn whole again, its caret, the pressed and the next lit key.
void BM_TextWriterDevanagariKey(benchmark::State& state) {
    LessonDir lesson("kelv2n43.lsn");
    HeadlessHost host;
    const HWND h = BenchWindow(host, 640, 441);
    devanagariLayout();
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
BENCHMARK(BM_TextWriterDevanagariKey)->Unit(benchmark::kMicrosecond);

// A key in the free-hand editor: the page's lines erased and drawn again whole.
void BM_EditorDevanagariKey(benchmark::State& state) {
    LessonDir scratch("kelv2n43.lsn");
    HeadlessHost host;
    const HWND h = BenchWindow(host, 640, 441);
    devanagariLayout();
    const HDC dc = GetDC(h);
    justrefresh = 0;
    carryon = 1;
    int typed = 0;
    for (auto _ : state) {
        // A page holds 52 codes; a new text is started, untimed, before the page is full.
        if (typed % 52 == 0) {
            state.PauseTiming();
            freeall();
            newfile = 1, pg = 0, li = 1, ti = -1;
            freetext[0] = 0;
            state.ResumeTiming();
        }
        editor(h, dc, ECOL, EROW, ECOL + 500, EROW + RNO, kLine[typed % 26]);
        ++typed;
    }
    freeall();
    ReleaseDC(h, dc);
    PlatformReset();
}
BENCHMARK(BM_EditorDevanagariKey)->Unit(benchmark::kMicrosecond);

}  // namespace
