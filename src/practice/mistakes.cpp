// mistakes.cpp - a wrong key seen as well as heard: the key pressed flashes on the on-screen
// keyboard in a colour of its own, and the character expected is marked in the lesson line
// until it is typed right.
#include "core/globals.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "practice/course.h"

namespace {

constexpr int kBlue = 4, kWhite = 10, kMarkFace = 5, kMarkBar = 2;  // palette indices
constexpr int kTextFont = 40, kKeyFont = 17;                         // cell heights
constexpr int kMarkBarHeight = 3;
constexpr int kLineWindow = 26;

int marked = -1;  // index of the marked character of questext, -1 for none

}  // namespace

void WrongKeyFlash(HDC hDC, char typed) {
    const HFONT font = FontMaker(kKeyFont, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    FlashKey(hDC, typed, kWrongKeyColour);
    SelectObject(hDC, old);
    DeleteObject(font);
}

void DrawLessonLine(HDC hDC, int c, int r) {
    const HFONT font = FontMaker(kTextFont, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    const int length = lstrlen(questext);
    if (marked >= 0 && marked < length) {
        // The character's cell: from the advance of the text before it to the advance with it.
        const int x0 = c + LOWORD(GetTextExtent(hDC, questext, marked));
        int x1 = c + LOWORD(GetTextExtent(hDC, questext, marked + 1));
        if (x1 <= x0) x1 = x0 + kTextFont / 4;  // a sign with no advance of its own
        RangeErase(hDC, x0, r + 1, x1, r + kTextFont - kMarkBarHeight, kMarkFace);
        RangeErase(hDC, x0, r + kTextFont - kMarkBarHeight, x1, r + kTextFont, kMarkBar);
    }
    SetBkMode(hDC, TRANSPARENT);
    ColorMaker(kBlue);
    SetTextColor(hDC, CurrentColor());
    if (length > 0) TextOut(hDC, c, r, questext, length > kLineWindow ? kLineWindow : length);
    SelectObject(hDC, old);
    DeleteObject(font);
}

void MarkExpected(HDC hDC, int c, int r, int index) {
    if (index == marked) return;  // a second wrong key changes nothing here
    marked = index;
    // The line's own row only: the typed line under it stays as it is.
    RangeErase(hDC, c - 20, r - 8, c + xsiz, r + kTextFont, kWhite);
    DrawLessonLine(hDC, c, r);
}

int MarkedIndex() { return marked; }
void ForgetMark() { marked = -1; }
