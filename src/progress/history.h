// history.h - the learner's history: every completed line and the key counts, per user slot
// and script, in an SQLite database ("KelvaHst.db") written where the user file is written.
//
// The user file stays the source of the averages; this file only adds to it. Nothing here
// may stop typing: every fault (the file in use, read-only, full, damaged, gone) is told once
// in a message box and the lesson goes on; lines that could not be written wait in memory
// and go in with the next line that can be.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"

constexpr int kHistorySchema = 1;     // PRAGMA user_version of the files this program writes
extern const char kHistoryFile[];     // "KelvaHst.db"

struct HistoryLine {
    int32_t at = 0;          // calendar seconds when the line was completed
    int slot = 0;            // user slot 0..4
    char name[13] = {};      // the user's name then
    char script = 'e';       // 'e' English, 'n' Devanagari
    int rowGroup = 0;        // 1..4 the lessons, 5 the drill of a free text
    int level = 0;           // 1..3
    int variant = 0;         // 1, 2: which text of the lesson
    int chars = 0;           // characters of the line
    int32_t ticks = 0;       // from its first key to its last, 18.2 a second
    double speed = -1;       // the speed shown, w/m; negative when none was taken
    int wrong = 0;           // wrong keys typed in the line
};
// One line's counts for one expected code: key presses while it was expected, wrong ones.
struct HistoryKey {
    unsigned char code;
    int expected, wrong;
};
// A wrong key: typed in place of code, count times.
struct HistorySlip {
    unsigned char code, typed;
    int count;
};

// Adds the counts of a part-typed line to the slot's and script's key counts (no line).
bool HistoryRecordKeys(HWND owner, int slot, char script, const std::vector<HistoryKey>& keys,
                       const std::vector<HistorySlip>& slips);
// Key times: for one code, count timed presses and their time from the key before, in ms.
// A line gives their mean; the history keeps a smoothed figure that follows the learner.
struct HistoryKeyTime {
    unsigned char code;
    int count;
    double ms;
};

// Records one completed line and adds its counts (and key times) to the slot's and script's,
// in one transaction. owner is the window a fault is told over. False when it had to wait.
bool HistoryRecordLine(HWND owner, const HistoryLine& line, const std::vector<HistoryKey>& keys,
                       const std::vector<HistorySlip>& slips,
                       const std::vector<HistoryKeyTime>& times = {});
// Opens the database now (a lesson start), so that the first line's key does not pay for
// opening and checking the file. Faults are told as for a line.
void HistoryOpen(HWND owner);
// Forgets everything of a user slot (its lines and key counts).
void HistoryClearSlot(HWND owner, int slot);
// The end of the run: lines still waiting are tried once more; while they cannot be
// written, with ask the learner chooses Retry or to end without them (told how many).
// Returns how many are lost.
int HistoryEnd(HWND owner, bool ask);
// Closes the database (the end of the run; tests between runs).
void HistoryClose();

// Reading, for the progress window and the export. Empty when there is nothing or no file.
std::vector<HistoryKey> HistoryKeyCounts(int slot, char script);
std::vector<HistorySlip> HistoryTypedInstead(int slot, char script, unsigned char code, int most);
struct HistoryDay {
    std::string date;  // local "YYYY-MM-DD"
    int lines = 0;
    double speed = 0;  // mean of the speeds taken that day (0: none)
    int chars = 0, wrong = 0;
};
// The smoothed key times of a slot and script, by code.
std::vector<HistoryKeyTime> HistoryKeyTimes(int slot, char script);
// The largest row group (1..4) of any lesson the slot typed in script; 0 when none.
int HistoryRowGroupReached(int slot, char script);
std::vector<HistoryDay> HistoryDays(int slot, char script, int most);  // oldest first
std::vector<HistoryLine> HistoryLatestLines(int slot, char script, int most);  // oldest first
// Every line of a slot, both scripts, oldest first.
std::vector<HistoryLine> HistoryAllLines(int slot);
// The same, telling a file that cannot be read (false; why: "is damaged", "cannot be read
// (...)", in words that follow the file's name) from one that holds no lines or is not there
// yet (true, none).
bool HistoryReadAllLines(int slot, std::vector<HistoryLine>* out, std::string* why);
// The lines waiting in memory for a file that could not be written.
int HistoryPending();

// Where a learner is in a lesson file, kept per slot, script and lesson file (the course
// tables, created beside the others in any file, old ones too).
struct HistoryPlace {
    int32_t length = 0;    // the lesson file's length then: another text is not gone on in
    int32_t position = 0;  // byte of the file where the line shown begins
    int line = 0;          // its number in the pass, from 1
    int chars = 0;         // the pass so far: characters of its completed lines
    int32_t ticks = 0;     //   their typing time, 18.2 a second
    int keys = 0;          //   key presses checked
    int wrong = 0;         //   of these, wrong
    std::string missed;    //   wrong keys by expected code: "code:count" pairs, space-separated
};
// False when the slot has no place in that lesson (or there is no file).
bool HistoryPlaceGet(int slot, char script, const char* lesson, HistoryPlace* place);
void HistoryPlaceSet(int slot, char script, const char* lesson, const HistoryPlace& place);
void HistoryPlaceForget(int slot, char script, const char* lesson);
// A user's setting by name (finger colours, speed goals); fallback when none is kept.
int HistorySettingGet(int slot, const char* name, int fallback);
void HistorySettingSet(int slot, const char* name, int value);

// Tests: file faults the database sees from below ("full": every write fails for want of
// room; "readonly": the file opens for reading only; "unreadable": every read fails; null:
// none).
void HistorySetFault(const char* fault);
