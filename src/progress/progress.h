// progress.h - accuracy, weak keys and progress over time, beside the lessons.
//
// Index
//   [tally.cpp]    counting wrong keys while an exercise runs; the lesson's accuracy panel
//   [window.cpp]   the Progress window: keyboard tinted by error rate, chart, weakest keys,
//                  export of the current user's history as CSV
//   history.h      the database the counts go into
#pragma once

#include <string>

#include "platform/win.h"

// [tally.cpp] -----------------------------------------------------------------------------
// The first line of a lesson is shown: the lesson's counts start again, and the history is
// opened for the lines to come.
void ProgressLessonStart(HWND hWnd, HDC hDC);
// The keys and slips of a line left part-typed go into the history's key counts (the line
// itself, not done, is no line of the history): a lesson starting again, the end of the run.
void ProgressKeepPartialLine(HWND hWnd);
// A key press checked against the expected character.
void ProgressKey(HDC hDC, char expected, char typed);
// The line has been typed to its end (questext still holds it); timed: a speed was taken.
void ProgressLineDone(HWND hWnd, HDC hDC, bool timed);
// Draws the wrong-key and accuracy panels right of the user panel (the exercise's repaint).
void ProgressPanel(HDC hDC);
// Counts so far: wrong keys of the current line, key presses and wrong ones of the lesson.
int ProgressLineWrong();
int ProgressLessonKeys();
int ProgressLessonWrong();
// The texts of the two panels as last drawn.
const char* ProgressWrongText();
const char* ProgressAccuracyText();
// Where the panels lie: (x1, y1)-(x2, y2) of the upper one; the lower one is under it.
RECT ProgressPanelRect();

// Forgets the lesson and the line being counted (tests between runs).
void ProgressForget();

// The user dialog: Reset asked for slot, then confirmed by OK (the slot's history is
// cleared) or forgotten by Cancel.
void ProgressResetAsked(int slot);
void ProgressResetConfirmed(HWND owner);
void ProgressResetCancelled();

// [window.cpp] ----------------------------------------------------------------------------
// The Progress window for the current user and script (menu command kProgressCommand).
constexpr UINT kProgressCommand = 126;
void ProgressWindow(HWND hWnd);
BOOL PROGRESSDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM lParam);
// Draws the whole view for slot and script into hDC, width x height; selected: the code
// whose key is outlined and whose counts are spelled out (0: none).
void DrawProgress(HDC hDC, int width, int height, int slot, char script, unsigned char selected);
// Writes the slot's history (both scripts) as CSV to path, a full path: in place of what
// was there, never through a link. Names are UTF-8, text that a spreadsheet would run as a
// formula starts with '. why says what stopped it.
enum class ExportResult { Written, NoLines, Unreadable, Unwritten };
ExportResult ExportHistoryCsv(int slot, const char* path, std::string* why);
// The name suggested for the CSV file of a slot: "KelvaHs1.csv" .. "KelvaHs5.csv".
std::string HistoryCsvName(int slot);
