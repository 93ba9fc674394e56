// exercise.cpp - TextWriter: the typing exercise.
//
// One routine, three kinds of call: a key press (pres 1), the lesson start (pres 0, qdisp 1)
// and a repaint (tfresh 1). The lesson line is shown in blue with the correctly typed part
// under it in black and the caret after it; the key to press next is lit on the keyboard.
// A wrong character is refused with a beep and changes nothing, so every completed line was
// typed without error; each one is timed and its speed goes into the user's averages.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "lessons/lessons.h"
#include "practice/course.h"
#include "progress/progress.h"
#include "users/users.h"

namespace {

// Palette indices.
constexpr int kBlack = 1, kBlue = 4, kWhite = 10;
constexpr int kTextFont = 40;  // cell height
constexpr int kLineWindow = 26;               // characters in a lesson line at most

// Speed: the characters of the completed line, 8 characters to a word, 1092 ticks a minute.
// The 1.25 ticks are the time the first key press takes before the timer can start.
constexpr double kWordChars = 8.0, kTicksPerMinute = 1092.0;
constexpr double kStartTicks = 1.25;

void eraseTextArea(HDC hDC, int c, int r) { RangeErase(hDC, c - 20, r - 8, c + xsiz, r + 82, kWhite); }

// Writes count characters of text at (x, y) in the 40-pixel font and palette colour colo;
// with caret, also puts the caret after caret - 1 characters of the lesson line.
void writeLine(HDC hDC, int x, int y, const char* text, int count, int colo, int caret = -1,
               int caretX = 0, int caretY = 0) {
    const HFONT font = FontMaker(kTextFont, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    ColorMaker(colo);
    SetTextColor(hDC, CurrentColor());
    // The signs under a Devanagari letter cross the caret's row: the caret goes first there, so
    // that erasing the old one cannot cut into them (its place is cleared with the line).
    const bool caretFirst = caret >= 0 && ShapedText(hDC);
    if (caretFirst) CursorMaker(hDC, caretX, caretY, caret);
    if (count > 0) TextOut(hDC, x, y, text, count);
    if (caret >= 0 && !caretFirst) CursorMaker(hDC, caretX, caretY, caret);
    SelectObject(hDC, old);
    DeleteObject(font);
}

// Smoothed glyphs written over themselves grow dark and ragged at their edges, so the typed
// line's cells are cleared before it is written again one character longer. In a face that
// picks its forms by context the shorter line's last glyphs may have reached further (a sign
// on a dotted circle, a hook over the next letter's place), so its ink is cleared as well.
void eraseTyped(HDC hDC, int x, int y, int count) {
    const HFONT font = FontMaker(kTextFont, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    const DWORD extent = GetTextExtent(hDC, anstext, count);
    int left = x - 2, right = x + LOWORD(extent) + 3, top = y, bottom = y + HIWORD(extent);
    if (ShapedText(hDC)) {
        const int before = std::max(0, lpointx - x);  // the shorter line ends at its caret
        const int reach = HIWORD(extent) / 2;  // as far as a glyph's ink passes its advance
        left = x - reach;
        right = x + std::max<int>(before, LOWORD(extent)) + reach;
        // Hinted, its ink may reach a pixel past the cell, into the gap between the lines.
        --top;
        ++bottom;
    }
    SelectObject(hDC, old);
    DeleteObject(font);
    RangeErase(hDC, left, top, right, bottom, kWhite);
}

// A fresh line: the text area cleared, the lesson line shown, the caret at its start and its
// first key lit.
void showNewLine(HDC hDC, int c, int r) {
    eraseTextArea(hDC, c, r);
    ForgetMark();
    // Where no line is left the reader starts the file over: a new pass.
    const bool newPass = qdisp == 1 || LessonLinesFrom(LessonPosition()) == 0;
    const int32_t start = newPass ? 0 : LessonPosition();
    GetFromFile();
    DrawLessonLine(hDC, c, r);
    writeLine(hDC, c, r, questext, 0, kBlue, 0, c, r + 40);
    rechar = questext[0];
    LightKey(hDC, rechar);
    CourseLineShown(hDC, start, newPass, LessonLinesFrom(LessonPosition()), LessonLength());
    FingerHint(hDC);
}

// The speed of the line just completed, into the speed panel and the averages of the current
// script, and the current user's speed texts.
void recordSpeed(HDC hDC) {
    akhirtime = MessageTicks();  // when the key came, not when it was handled
    grabtime = 1;  // the next key press starts the next line's timer
    const int32_t ticks = akhirtime - surutime;
    // A line done within the start allowance (a single key press) has no meaningful speed:
    // the formula would give a negative or absurd figure and spoil the averages. It counts
    // for nothing.
    if (ticks <= kStartTicks) return;
    ntime = int16_t(ntime + 1);

    // The line is still the one just typed; its real length, not a full window, was typed
    // in that time, so a short line shows the pace it was typed at.
    const double chars = double(lstrlen(questext));
    letpermin = float(chars / ((double(ticks) - kStartTicks) / kTicksPerMinute));
    letpermin = float(double(letpermin) / kWordChars);

    UserSpeedPanel(hDC, true);

    // The lesson's mean line speed so far is one more term of the user's running average.
    if (lanmode == 'e') {
        tentime = int16_t(tentime + 1);
        engspeed = float(double(engspeed) + double(letpermin));
        const float mean = float(double(engspeed) / ntime);
        tespeed = float(double(tespeed) + double(mean));
        taespeed = float(double(tespeed) / tentime);
    } else {
        tnntime = int16_t(tnntime + 1);
        nepspeed = float(double(nepspeed) + double(letpermin));
        const float mean = float(double(nepspeed) / ntime);
        tnspeed = float(double(tnspeed) + double(mean));
        tanspeed = float(double(tnspeed) / tnntime);
    }

    // The texts the user file stores; cut to their fields, whatever an average loaded from a
    // damaged file holds.
    if (iSele1 >= 0 && iSele1 < 5) {
        std::snprintf(Usernspeed[iSele1], sizeof Usernspeed[iSele1], "%0.0f", double(tanspeed));
        std::snprintf(Userespeed[iSele1], sizeof Userespeed[iSele1], "%0.0f", double(taespeed));
    }
}

}  // namespace

void TextWriter(HWND hWnd, HDC hDC, int c, int r, char kchar, int pres, int tfresh) {
    // The typed part is never longer than the line window.
    const int typed = di + 1 < 0 ? 0 : di + 1 > kLineWindow ? kLineWindow : di + 1;

    if (tfresh == 1) {
        // The caller lights the next key itself after a repaint.
        eraseTextArea(hDC, c, r);
        ColorMaker(kWhite);
        SetBkColor(hDC, CurrentColor());
        DrawLessonLine(hDC, c, r);
        writeLine(hDC, c, r + 40, anstext, typed, kBlack, typed, c, r + 40);
        ProgressPanel(hDC);
        CourseBand(hDC);
        FingerHint(hDC);
        return;
    }

    // The zero that ends the line is not a character to type, so it never matches.
    const int next = di + 1;
    const char expected = next >= 0 && next < kLineWindow ? questext[next] : 0;
    const bool right = expected != 0 && kchar == expected;

    if (pres != 0) {
        // The timer starts at the first key of the line, right or wrong.
        if (grabtime == 1) {
            surutime = MessageTicks();
            grabtime = 0;
        }
        // A wrong key is pressed in a colour of its own.
        if (right) PressKey(hDC, kchar);
        else WrongKeyFlash(hDC, kchar);
    }

    SetBkMode(hDC, TRANSPARENT);

    // The first line of a lesson, from the start of its file, or from where the learner
    // left this lesson.
    if (qdisp == 1) {
        di = -1;
        const int32_t resume = CourseResumePosition(LessonLength());
        if (resume > 0 && LessonLinesFrom(resume) > 0) {
            qdisp = 0;
            LessonSeek(resume);
        } else if (resume > 0) {
            CourseResumeRefused();  // the file is shorter now: its first line
        }
        showNewLine(hDC, c, r);
        ProgressLessonStart(hWnd, hDC);
        qdisp = 0;
    }

    // Only a key press is checked: the character typed before a lesson started is no part of
    // the new lesson.
    if (pres == 0) return;

    if (right) {
        di = int16_t(next);
        anstext[di] = kchar;
        if (MarkedIndex() >= 0) MarkExpected(hDC, c, r, -1);
        eraseTyped(hDC, c, r + 40, di + 1);
        writeLine(hDC, c, r + 40, anstext, di + 1, kBlack, di + 1, c, r + 40);
        rechar = questext[di + 1];
        LightKey(hDC, rechar);
    } else {
        MessageBeep(UINT(-1));
        // The character wanted is marked in the line until it is typed.
        if (expected != 0) MarkExpected(hDC, c, r, next);
        rechar = expected;
        LightKey(hDC, rechar);
    }
    if (expected != 0) {
        ProgressKey(hDC, expected, kchar);
        CourseKey(expected, kchar);
    }
    FingerHint(hDC);

    if (di == lstrlen(questext) - 1) {
        di = -1;
        const int16_t timedLines = ntime;
        const int32_t lineTicks = MessageTicks() - surutime;
        if (freetype == 0) recordSpeed(hDC);
        ProgressLineDone(hWnd, hDC, ntime != timedLines);
        CourseLineDone(hWnd, lstrlen(questext), lineTicks, LessonLinesFrom(LessonPosition()) == 0);
        showNewLine(hDC, c, r);
    }
}
