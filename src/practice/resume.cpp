// resume.cpp - where each learner is in each lesson file, and the counts of the pass.
//
// A pass is the lesson file read from a line at its first byte to the line after which the
// reader starts the file over. The place kept is the byte where the line shown begins, so a
// lesson chosen again shows that line; a pass's counts are kept with it, so a pass spread
// over several sittings is summed up whole. Without a user, or in the free-hand drill,
// nothing is kept.
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "core/globals.h"
#include "practice/course.h"
#include "progress/history.h"

namespace {

HistoryPlace pass;       // the running pass: its line and counts
int passLines = 0;       // lines of the running pass
bool running = false;    // a lesson's line is shown
PassCounts lastPass;     // the pass that ended last

int slotNow() { return iSele1 >= 0 && iSele1 < 5 ? iSele1 : -1; }
char scriptNow() { return lanmode == 'e' ? 'e' : 'n'; }
bool kept() { return freetype == 0 && slotNow() >= 0; }

std::map<int, int> missedOf(const std::string& text) {
    std::map<int, int> out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        int code = 0, count = 0;
        if (std::sscanf(pair.c_str(), "%d:%d", &code, &count) == 2 && code > 0 && code < 256 && count > 0)
            out[code] += count;
    }
    return out;
}

std::string missedText(const std::map<int, int>& m) {
    std::string out;
    for (const auto& [code, count] : m) {
        if (!out.empty()) out += ' ';
        out += std::to_string(code) + ":" + std::to_string(count);
    }
    return out;
}

void clearCounts() {
    pass.chars = 0;
    pass.ticks = 0;
    pass.keys = pass.wrong = 0;
    pass.missed.clear();
}

}  // namespace

int32_t CourseResumePosition(int32_t length) {
    running = false;
    pass = HistoryPlace{};
    passLines = 0;
    if (!kept()) return 0;
    HistoryPlace p;
    if (!HistoryPlaceGet(slotNow(), scriptNow(), LessonFile, &p) || p.position <= 0 || p.line < 1) return 0;
    // The text has changed since (a new version of the lessons): its first line.
    if (p.length != length) return 0;
    pass = p;
    return p.position;
}

void CourseResumeRefused() { pass = HistoryPlace{}; }

int CourseResumeVariant(int rowGroup, int level) {
    if (freetype != 0 || slotNow() < 0) return 0;
    for (int variant = 1; variant <= 2; ++variant) {
        char name[25];
        std::snprintf(name, sizeof name, "kelv%d%c%d%d.lsn", variant, scriptNow(), rowGroup, level);
        HistoryPlace p;
        if (HistoryPlaceGet(slotNow(), scriptNow(), name, &p) && p.position > 0) return variant;
    }
    return 0;
}

void CourseLineShown(HDC hDC, int32_t position, bool newPass, int left, int32_t length) {
    if (newPass) {
        clearCounts();
        pass.line = 1;
    } else if (running || pass.line < 1) {
        pass.line = running ? pass.line + 1 : 1;
    }
    // A resumed lesson's first line keeps the number it was left at.
    running = true;
    pass.position = position;
    pass.length = length;
    passLines = pass.line + (left > 0 ? left : 0);
    if (kept()) HistoryPlaceSet(slotNow(), scriptNow(), LessonFile, pass);
    CourseBand(hDC);
}

void CourseKey(char expected, char typed) {
    if (!running) return;
    ++pass.keys;
    if (typed == expected) return;
    ++pass.wrong;
    std::map<int, int> m = missedOf(pass.missed);
    ++m[int((unsigned char)expected)];
    pass.missed = missedText(m);
}

void CourseLineDone(HWND hWnd, int chars, int32_t ticks, bool last) {
    if (!running) return;
    pass.chars += chars;
    pass.ticks += ticks > 0 ? ticks : 0;
    if (!last || freetype != 0) return;
    std::snprintf(lastPass.lesson, sizeof lastPass.lesson, "%s", LessonFile);
    lastPass.chars = pass.chars;
    lastPass.ticks = pass.ticks;
    lastPass.keys = pass.keys;
    lastPass.wrong = pass.wrong;
    lastPass.missed = pass.missed;
    // The next pass starts at the first line: nothing is left part-way.
    if (kept()) HistoryPlaceForget(slotNow(), scriptNow(), LessonFile);
    // Opened once the key has been handled, over the next pass's first line.
    PostMessage(hWnd, WM_COMMAND, kSummaryCommand, 0);
}

void CourseForgetPlace() {
    if (kept()) HistoryPlaceForget(slotNow(), scriptNow(), LessonFile);
    pass = HistoryPlace{};
    running = false;
}

int CourseLine() { return justdoit == 1 && running ? pass.line : 0; }
int CourseLines() { return justdoit == 1 && running ? passLines : 0; }
const PassCounts& CourseLastPass() { return lastPass; }

void CourseReset() {
    pass = HistoryPlace{};
    passLines = 0;
    running = false;
    lastPass = PassCounts{};
    CourseBandSetText(nullptr);
    ForgetMark();
    FingerReset();
}
