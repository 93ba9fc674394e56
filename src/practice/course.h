// course.h - the course beside the lessons: where each learner is in each lesson file, the
// band that names the running lesson, the end of a pass with its summary and next step,
// mistakes shown on screen, and the keys tinted by finger.
//
// Index
//   [resume.cpp]    the place kept per user, script and lesson file; the pass's counts
//   [band.cpp]      the band right of the user panel; the first screen's hint
//   [summary.cpp]   the pass mark, the next lesson, the "Lesson Complete" window
//   [mistakes.cpp]  a wrong key flashed on the keyboard, the expected letter marked
//   [finger.cpp]    which finger types each key, the finger colours and their hint
#pragma once

#include <cstdint>
#include <string>

#include "platform/win.h"

// Menu commands.
constexpr UINT kStartOverCommand = 140;  // "Start &Lesson Over"
constexpr UINT kFingerCommand = 141;     // "&Finger Colours"
constexpr UINT kSummaryCommand = 142;    // posted at the end of a pass: the summary opens
constexpr UINT kWeakKeysCommand = 130;   // "Practise &Weak Keys", when the menu has it

// [resume.cpp] ----------------------------------------------------------------------------
// The lesson's first line is about to be read: the byte where the current user left
// LessonFile in the current script (0: its start). Also starts the pass's counts afresh, or
// from where they were left.
// length: the file's length now; a place kept for a text of another length is not used.
int32_t CourseResumePosition(int32_t length);
// The resumed place could not be used (the file changed): the pass starts at its first line.
void CourseResumeRefused();
// The variant (1, 2) of row group, level in the current script that the current user left
// part-way; 0 when neither.
int CourseResumeVariant(int rowGroup, int level);
// A line is shown; it begins at position; newPass: it is the first of a pass; left: the
// lines after it in the pass. The place is kept and the band drawn.
void CourseLineShown(HDC hDC, int32_t position, bool newPass, int left, int32_t length);
// A key press checked against the expected character.
void CourseKey(char expected, char typed);
// A line typed to its end: its characters and the ticks it took; last: the pass's last line
// (the summary is posted to hWnd).
void CourseLineDone(HWND hWnd, int chars, int32_t ticks, bool last);
// The running lesson's place forgotten (Start Lesson Over).
void CourseForgetPlace();
// The line shown (from 1) and the lines of the pass; 0 when no lesson runs.
int CourseLine();
int CourseLines();
// The counts of the pass just ended, for its summary.
struct PassCounts {
    char lesson[25] = "";  // the lesson file
    int chars = 0;         // characters of the pass's lines
    int32_t ticks = 0;     // their typing time
    int keys = 0, wrong = 0;
    std::string missed;    // "code:count" pairs
};
const PassCounts& CourseLastPass();
// Forgets what the run holds (tests between runs).
void CourseReset();

// [band.cpp] ------------------------------------------------------------------------------
// The band right of the script flags, over the panels right of the user panel.
RECT CourseBandRect();
// Draws the band: a caller's text when one is set, else the running lesson and its line in
// the script's words; blank when no lesson runs.
void CourseBand(HDC hDC);
// A text a caller shows in the band instead of the lesson (a drill of its own); null gives
// the band back to the lesson. Drawn at the next CourseBand.
void CourseBandSetText(const char* text);
// The band's text as last drawn (Devanagari as the face's codes), empty when blank.
const char* CourseBandText();
// The lesson's name and line in English words, as the band shows them in English.
std::string CourseLessonWords(const char* lessonFile, int line, int lines);
// The first screen's line in the work area, in lesson mode before any lesson has started.
void CourseHint(HDC hDC);
extern const char kCourseHint[];  // "Choose a row of keys and a level to start"

// [summary.cpp] ---------------------------------------------------------------------------
constexpr double kPassAccuracy = 98.0;  // per cent
// The speed goal (w/m) of a level for the current user, and its change.
int SpeedGoal(int level);
void SetSpeedGoal(int level, int goal);
int DefaultSpeedGoal(int level);
// Speed (w/m, 8 characters a word) and accuracy (per cent) of counts.
double PassSpeed(const PassCounts& p);
double PassAccuracy(const PassCounts& p);
bool PassMarkMet(double accuracy, double speed, int goal);
// The command of the lesson to take next: passed, the next level or row group; not passed,
// "Practise Weak Keys" when accuracy fell short and the menu has it, else the same lesson.
UINT NextLessonCommand(int rowGroup, int level, bool passed, bool accuracyShort, bool weakKeys);
// Its name, as the summary's button shows it.
std::string CommandName(UINT command);
// Opens "Lesson Complete" for the pass just ended; the command to run next (Enter), or 0
// (Escape: back to the lesson).
UINT CourseSummary(HWND hWnd);
BOOL SUMMARYDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM lParam);

// [mistakes.cpp] --------------------------------------------------------------------------
constexpr int kWrongKeyColour = 6;   // magenta: a wrong key's flash
// The key of typed pressed in the wrong key's colour for one tick (the thread goes on),
// then drawn normal.
void WrongKeyFlash(HDC hDC, char typed);
// Marks character index of the lesson line at (c, r) as expected; -1 takes the mark off.
// The line is drawn again either way.
void MarkExpected(HDC hDC, int c, int r, int index);
// The character marked now, -1 for none; forget: a new line shown, the mark is gone.
int MarkedIndex();
void ForgetMark();
// The lesson line at (c, r) in blue, with the marked character on its colour.
void DrawLessonLine(HDC hDC, int c, int r);

// [finger.cpp] ----------------------------------------------------------------------------
// Fingers: 0 none (a key without a character, or no key), 1..4 left little to left index,
// 5 thumbs, 6..9 right index to right little.
int FingerOf(char code);
const char* FingerName(int finger);  // "left little" .. "right little", "thumb"
COLORREF FingerColour(int finger);
bool FingerColoursOn();
// Turns the colours on or off for the current user (kept), checks the menu item and
// repaints the keyboard.
void FingerColoursSet(HWND hWnd, bool on);
// A user has been chosen: their setting comes back.
void FingerUserChosen(HWND hWnd);
// The finger for the next key, at the right of the help line, while the colours are on and
// an exercise runs.
void FingerHint(HDC hDC);
const char* FingerHintText();  // as last drawn, empty when none
// Colours off and forgotten, as at start-up (CourseReset).
void FingerReset();
