// tally.cpp - counting while an exercise runs, and the two panels that show it.
//
// The key path only adds to fixed tables; the line's counts go to the history when the line
// is done. The panels redraw only when their text changes, so a right key costs no drawing
// unless the rounded accuracy moves.
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/globals.h"
#include "draw/frame.h"
#include "progress/history.h"
#include "progress/progress.h"

namespace {

// The current line.
int expectedIn[256];       // key presses while the code was expected
int wrongIn[256];               // of these, wrong
unsigned char touched[256];     // codes expected in the line, in order
int touchedCount = 0;
struct Slip {
    unsigned char code, typed;
    int count;
};
Slip slips[64];                 // what was typed instead; more kinds in one line are dropped
int slipCount = 0;
int lineWrong = 0;
// The line's time runs on the clock the speed uses (when each key came), from the line's own
// first key: a drill, which takes no speed, still times every line from its start.
int32_t lineFirst = 0, lineLast = 0;

// What the lesson is, taken when it starts: a lesson chosen later whose file is missing, or
// a switch of script, changes the globals but not the text being typed.
struct Lesson {
    bool on = false;  // a lesson of a chosen user started
    int slot = 0;
    char script = 'e';
    int rowGroup = 0, level = 0, variant = 0;
} lesson;

// Key times of the line: from the key before to a right key that followed a right key, not
// for the line's first key nor after a pause (the learner looked away, not a slow finger).
constexpr int32_t kPauseTicks = int32_t(2 * TICKS_PER_SECOND);
double timeSum[256];            // milliseconds
int timeCount[256];
unsigned char timedCodes[256];  // codes timed in the line, in order
int timedCount = 0;
int linePresses = 0;            // key presses of the line so far
int32_t lastTick = 0;
bool lastRight = false;

// The lesson.
int lessonKeys = 0, lessonWrong = 0;

char wrongText[40] = "", accuracyText[40] = "";
char drawnWrong[40] = "", drawnAccuracy[40] = "";

// Reset asked for in the user dialog, bit per slot.
unsigned resetAsked = 0;

void clearLine() {
    for (int i = 0; i < touchedCount; ++i) expectedIn[touched[i]] = wrongIn[touched[i]] = 0;
    touchedCount = slipCount = lineWrong = 0;
    for (int i = 0; i < timedCount; ++i) timeSum[timedCodes[i]] = timeCount[timedCodes[i]] = 0;
    timedCount = linePresses = 0;
    lastRight = false;
}

std::vector<HistoryKey> lineKeys() {
    std::vector<HistoryKey> keys;
    keys.reserve(size_t(touchedCount));
    for (int i = 0; i < touchedCount; ++i) keys.push_back(HistoryKey{touched[i], expectedIn[touched[i]], wrongIn[touched[i]]});
    return keys;
}

std::vector<HistorySlip> lineSlips() {
    std::vector<HistorySlip> out;
    out.reserve(size_t(slipCount));
    for (int i = 0; i < slipCount; ++i) out.push_back(HistorySlip{slips[i].code, slips[i].typed, slips[i].count});
    return out;
}

void makeTexts() {
    std::snprintf(wrongText, sizeof wrongText, "Wrong keys : %d", lineWrong);
    if (lessonKeys == 0) std::snprintf(accuracyText, sizeof accuracyText, "Accuracy : -");
    else {
        int percent = int(100.0 * (lessonKeys - lessonWrong) / lessonKeys + 0.5);
        if (lessonWrong > 0 && percent == 100) percent = 99;  // a lesson with a slip is not perfect
        std::snprintf(accuracyText, sizeof accuracyText, "Accuracy : %d %%", percent);
    }
}

// Draws the panels whose text changed; all of them with force. They belong to the lessons'
// band: a drill of a free text has the free-hand tool bar there.
void draw(HDC hDC, bool force) {
    makeTexts();
    if (freetype != 0) return;
    const RECT r = ProgressPanelRect();
    if (force || std::strcmp(wrongText, drawnWrong) != 0) {
        MessageFrame(hDC, r.left, r.top, r.right, r.bottom, wrongText, 7, 8, force ? 1 : 0);
        std::strcpy(drawnWrong, wrongText);
    }
    if (force || std::strcmp(accuracyText, drawnAccuracy) != 0) {
        MessageFrame(hDC, r.left, r.bottom, r.right, r.bottom + (r.bottom - r.top), accuracyText, 7, 8,
                     force ? 1 : 0);
        std::strcpy(drawnAccuracy, accuracyText);
    }
}

// Row group, level and variant from the lesson file name "kelv<variant><script><row><level>.lsn".
void lessonOf(int* rowGroup, int* level, int* variant) {
    *rowGroup = *level = *variant = 0;
    const char* f = LessonFile;
    if (std::strlen(f) < 8) return;
    *variant = f[4] - '0';
    *rowGroup = f[6] - '0';
    *level = f[7] - '0';
}

}  // namespace

RECT ProgressPanelRect() {
    // Right of the user panel, in the toolbar band the lesson screen leaves empty.
    return RECT{MTOOLX3 + 140, MTOOLY3 + 24, MTOOLX3 + 270, MTOOLY3 + 46};
}

void ProgressLessonStart(HWND hWnd, HDC hDC) {
    ProgressKeepPartialLine(hWnd);
    lessonKeys = lessonWrong = 0;
    draw(hDC, true);
    lesson.on = iSele1 >= 0 && iSele1 < 5;
    if (!lesson.on) return;
    lesson.slot = iSele1;
    lesson.script = lanmode == 'e' ? 'e' : 'n';
    lessonOf(&lesson.rowGroup, &lesson.level, &lesson.variant);
    HistoryOpen(hWnd);
}

void ProgressKeepPartialLine(HWND hWnd) {
    if (lesson.on && touchedCount > 0) HistoryRecordKeys(hWnd, lesson.slot, lesson.script, lineKeys(), lineSlips());
    clearLine();
}

void ProgressKey(HDC hDC, char expected, char typed) {
    const unsigned char e = (unsigned char)expected;
    const int32_t now = MessageTicks();
    lineLast = now;
    if (touchedCount == 0) lineFirst = lineLast;
    const bool right = typed == expected;
    if (right && lastRight && linePresses > 0 && now - lastTick <= kPauseTicks) {
        if (timeCount[e]++ == 0) timedCodes[timedCount++] = e;
        timeSum[e] += (now - lastTick) * 1000.0 / TICKS_PER_SECOND;
    }
    ++linePresses;
    lastTick = now;
    lastRight = right;
    if (expectedIn[e]++ == 0) touched[touchedCount++] = e;
    ++lessonKeys;
    if (typed != expected) {
        ++wrongIn[e];
        ++lineWrong;
        ++lessonWrong;
        int i = 0;
        while (i < slipCount && !(slips[i].code == e && slips[i].typed == (unsigned char)typed)) ++i;
        if (i < slipCount) ++slips[i].count;
        else if (slipCount < int(sizeof slips / sizeof slips[0])) slips[slipCount++] = Slip{e, (unsigned char)typed, 1};
    }
    draw(hDC, false);
}

void ProgressLineDone(HWND hWnd, HDC hDC, bool timed) {
    if (lesson.on) {
        HistoryLine line;
        line.at = CalendarTime();
        line.slot = lesson.slot;
        std::memcpy(line.name, UserList[lesson.slot], sizeof line.name);
        line.name[sizeof line.name - 1] = 0;
        line.script = lesson.script;
        line.rowGroup = lesson.rowGroup;
        line.level = lesson.level;
        line.variant = lesson.variant;
        line.chars = lstrlen(questext);
        line.ticks = lineLast - lineFirst;
        line.speed = timed ? double(letpermin) : -1;
        line.wrong = lineWrong;
        std::vector<HistoryKeyTime> times;
        times.reserve(size_t(timedCount));
        for (int i = 0; i < timedCount; ++i) {
            const unsigned char c = timedCodes[i];
            times.push_back(HistoryKeyTime{c, timeCount[c], timeSum[c] / timeCount[c]});
        }
        HistoryRecordLine(hWnd, line, lineKeys(), lineSlips(), times);
    }
    clearLine();
    draw(hDC, false);
}

void ProgressPanel(HDC hDC) { draw(hDC, true); }

void ProgressForget() {
    clearLine();
    lesson = Lesson{};
    lessonKeys = lessonWrong = 0;
    resetAsked = 0;
}

int ProgressLineWrong() { return lineWrong; }
int ProgressLessonKeys() { return lessonKeys; }
int ProgressLessonWrong() { return lessonWrong; }
const char* ProgressWrongText() { return drawnWrong; }
const char* ProgressAccuracyText() { return drawnAccuracy; }

void ProgressResetAsked(int slot) {
    if (slot >= 0 && slot < 5) resetAsked |= 1u << slot;
}

void ProgressResetConfirmed(HWND owner) {
    // A part-typed line of a user reset goes with the rest of that user's counts.
    if (lesson.on && (resetAsked & (1u << lesson.slot))) clearLine();
    for (int slot = 0; slot < 5; ++slot)
        if (resetAsked & (1u << slot)) HistoryClearSlot(owner, slot);
    resetAsked = 0;
}

void ProgressResetCancelled() { resetAsked = 0; }
