// weakkeys.h - practise the weak keys: a drill of real words made from what the learner
// gets wrong and types slowly, run as a lesson (row group 6).
//
// Index
//   [weakkeys.cpp]    the command: focus, reach, the drill file (the shell starts it)
//   [drillmake.cpp]   the drill's lines from a word list, and the file text
//   [drillwords.cpp]  the word lists installed beside the lessons
//   [drillband.cpp]   the band naming the keys practised while the drill runs
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

constexpr UINT kPractiseCommand = 130;
constexpr int kDrillRowGroup = 6;          // the drill's row group in the lesson name and history
constexpr int kDrillHistoryPresses = 200;  // key presses in a script before a drill is made
extern const char kDrillFileEnglish[];     // "Kelv1e61.lsn"
extern const char kDrillFileDevanagari[];  // "Kelv1n61.lsn"

// [weakkeys.cpp] --------------------------------------------------------------------------
// The command: first the user (as for a lesson), then the drill made and written; false, with
// the learner told why, when there is none (with too little history, a message says how much
// more typing it needs). The caller then starts it as a lesson, row group kDrillRowGroup.
bool PrepareWeakDrill(HWND hWnd);
// "Practising: x c v" while the drill runs; null otherwise.
const char* PractiseBandText();
// The codes of the keys of row group 1..4 (and the space), indexed by code.
void ReachableCodes(int rowGroup, bool codes[256]);

// What the next drill of a slot and script practises; empty with too little history. Also
// why not, in the learner's words, when it is empty.
struct DrillFocusKey {
    unsigned char code, confused;  // confused: typed in its place most often; 0 none
    double weakness;
};
// note: the same in a few words, for the Progress window.
std::vector<DrillFocusKey> NextDrillFocus(int slot, char script, std::string* whyNot = nullptr,
                                          std::string* note = nullptr);
// The drill of a slot and script as the command makes it: the file text, and its focus;
// empty, with why in the learner's words, when none can be made.
std::string MakeWeakDrill(int slot, char script, unsigned seed, std::vector<DrillFocusKey>* focus,
                          std::string* whyNot);
// Tells the Progress window what the next drill of the current user and script practises.
void TellProgressNextDrill();

// [drillmake.cpp] -------------------------------------------------------------------------
struct DrillWord {
    std::string text;  // bytes as typed
    bool common;       // a word of the lessons
};
struct DrillPlan {
    std::vector<DrillFocusKey> focus;  // weakest first
    bool allowed[256] = {};            // codes the drill may hold
    unsigned seed = 1;
};
constexpr int kDrillLines = 18;
constexpr int kDrillLineMost = 25;  // a lesson line: the reader's window less the space
constexpr int kDrillLineLeast = 20;
// The drill's lines; empty when the words hold no focus key.
std::vector<std::string> MakeDrillLines(const std::vector<DrillWord>& words, const DrillPlan& plan);
// The file text: the lines with a space after each, so that the lesson reader cuts each
// line where it ends, in every pass through the file.
std::string DrillFileText(const std::vector<std::string>& lines);

// [drillwords.cpp] ------------------------------------------------------------------------
// The word list of a script ("kelvwrde.lst", "kelvwrdn.lst"), read once a run; null when it
// cannot be read.
const std::vector<DrillWord>* DrillWords(char script);
// The list read from the text of a list file (word, tab, 1 for a lesson word, newline).
std::vector<DrillWord> ParseDrillWords(const std::string& text);

// [drillband.cpp] -------------------------------------------------------------------------
// Draws or clears the band as the drill starts or ends; cheap when nothing changed.
void PractiseBandRefresh(HWND hWnd);
// Draws it whatever was drawn (the window's paint).
void PractiseBandPaint(HDC hDC);
RECT PractiseBandRect();
