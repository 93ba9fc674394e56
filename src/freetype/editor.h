// editor.h - free-hand typing: the typed-text list, the editor page and the drill file.
//
// Index
//   [textlist.cpp]   track, dtrack, dele, pgref, addin, freeall: the list of typed characters
//   [editor.cpp]     editor: typing, Backspace and repaint of the two-line page
//   [drillfile.cpp]  savein: the text written to both drill files, the list released
#pragma once

#include <string>

#include "core/globals.h"
#include "platform/win.h"

// Characters on one editor line, and lines on one page.
constexpr int kLineChars = 26;
constexpr int kPageLines = 2;

// [textlist.cpp] --------------------------------------------------------------------------
// The list (start .. record, then the empty tail temp) is owned here: every node is released
// once, by dele, savein or freeall. In all four walkers the parameter is the node the walk
// starts from, not the global record.

// The first node from record on whose successor has in set (track(start): the last character's
// node); null when the walk reaches the tail first.
input_c* track(input_c* record);
// The same walk testing lastu (dtrack(start): the node before the last character); null for
// a one-character text.
input_c* dtrack(input_c* record);
// Removes the last character; removing the only one releases the list and sets newfile 1.
// Does nothing on an empty text.
void dele();
// Copies into freetext[0..25] the first 26 characters from record on that stand on line lin
// of page pgn. Stops at the tail: positions it found no character for keep what they held.
void pgref(input_c* record, int lin, int pgn);
// Appends c on line lin of page pgn (stcol: the text's left edge). Starts the list when
// newfile is 1, releasing any earlier text first. 0 when no node could be had: nothing
// changed.
int addin(char c, int lin, int pgn, int stcol);
// Gives the count characters before the last one line lin of page pgn: the syllable that the
// last one goes on comes down to its line with it.
void CarryDown(input_c* record, int count, int lin, int pgn);
// The characters from record on, in typing order.
std::string TextFrom(input_c* record);
// Releases every node of the text held, whether or not the globals still refer to it (an
// abandoned text, or one whose references were reset), and clears the list references.
void freeall();
// Nodes allocated and not yet released (0 whenever no text is held).
int TextNodesAlive();

// [editor.cpp] ----------------------------------------------------------------------------
// Takes a typed character (carryon 1) or repaints the page (justrefresh 1). hWnd and enrow
// are not used.
void editor(HWND hWnd, HDC hDC, int stcol, int strow, int encol, int enrow, char ing);
// Appends the bytes (32..126) as if typed, without a sound or a lit key, and draws the page
// the last one is on. Stops with a beep if a node cannot be had. The number appended.
int EditorPaste(HDC hDC, int stcol, int strow, int encol, const std::string& bytes);

// [drillfile.cpp] -------------------------------------------------------------------------
// Writes the text from record on to "Kelv1e51.lsn" and "Kelv1n51.lsn" and releases the list
// (newfile 1). If either file could not be written the user is told, the list is kept and
// 0 is returned; the files keep their old content when their own write failed.
int savein(input_c* record);
// At start: removes what interrupted saves left and, if a crash came between the two files,
// gives the older copy the newer one's text (the English copy is always written first).
void MatchDrillFiles();
