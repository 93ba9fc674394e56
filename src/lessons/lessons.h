// lessons.h - choosing and starting a lesson, reading its text, the typing exercise and the
// work-area reset.
//
// Index
//   [selector.cpp]  Selector: lesson file names, the user check, start and stop
//   [reader.cpp]    GetFromFile: the next line of LessonFile into questext
//   [exercise.cpp]  TextWriter: show, check, light the next key, time the line
//   [clearup.cpp]   Clearup: the lit key back to normal, a band of the window repainted
#pragma once

#include <cstdint>

#include "platform/win.h"

// [selector.cpp] --------------------------------------------------------------------------
// Starts lesson bret (row group 1..4, 5 the drill), rret (level 1..3) in the current script,
// or stops the exercise when either is 0. hDC is used only by the stop path; hFont carries
// nothing in; kchar goes on to the first TextWriter call.
void Selector(int bret, int rret, HWND hWnd, HDC hDC, HFONT hFont, char kchar);

// [reader.cpp] ----------------------------------------------------------------------------
// Reads the next line (at most 26 bytes, cut before a space where it may) of LessonFile into
// questext, from byte 0 when qdisp is 1, and starts the file over at its end. A missing or
// empty file leaves questext as it was. A file longer than kLessonMaxBytes is read as its
// first kLessonMaxBytes bytes.
void GetFromFile();
constexpr int kLessonMaxBytes = 32767;
// Where the next line begins, and a place to go on from (a resumed lesson): the next call
// with qdisp 0 reads from there.
int32_t LessonPosition();
void LessonSeek(int32_t position);
// How many lines GetFromFile would still give from position before LessonFile starts over
// (0: none, so a line read there would be the file's first again).
int LessonLinesFrom(int32_t position);
// The length of LessonFile as the reader takes it (at most kLessonMaxBytes), 0 when missing.
int32_t LessonLength();

// [exercise.cpp] --------------------------------------------------------------------------
// The typing exercise at (c, r): a key press (pres 1), the lesson start (pres 0) or a
// repaint (tfresh 1).
void TextWriter(HWND hWnd, HDC hDC, int c, int r, char kchar, int pres, int tfresh);

// [clearup.cpp] ---------------------------------------------------------------------------
// Puts the key of rechar (and the Shift keys) back to normal and invalidates (x1, y1)-(x2, y2)
// through lt, erasing it.
void Clearup(HWND hWnd, int x1, int y1, int x2, int y2);

// [selector.cpp] --------------------------------------------------------------------------
// The running lesson again from its first line, in the same file (no new variant drawn).
void RestartLesson(HWND hWnd, char kchar);
