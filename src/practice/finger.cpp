// finger.cpp - which finger types each key, the key faces tinted by finger, and the finger
// for the next key at the right of the help line.
//
// The standard touch-typing assignment, by the key's place: the same for both scripts, whose
// codes sit on the same keys. By column of the grid, in every row: the left little finger
// takes the first two (` 1, Q, A, Z), ring and middle one each, both index fingers two each
// (4 5 R T F G V B and 6 7 Y U H J N M), then middle and ring, and the right little finger
// everything further right. Mirrored fingers share a colour.
#include <cstdio>

#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "keyboard/keygrid.h"
#include "practice/course.h"
#include "progress/history.h"

namespace {

constexpr char kSetting[] = "fingers";
constexpr UINT kMenuItem = kFingerCommand;

bool on = false;
char hint[60] = "";

// The finger of a key by its place: row 1..5, column from 1.
int fingerAt(int row, int column) {
    if (row == 5) return column == 3 ? 5 : 0;  // the space bar; the rest of the row is blank
    if (row < 1 || row > 4) return 0;
    // Every row alike: the number row's 1 is above Q and the gap before A and Z is a blank key.
    const int c = column;
    if (c <= 2) return 1;
    if (c == 3) return 2;
    if (c == 4) return 3;
    if (c <= 6) return 4;
    if (c <= 8) return 6;
    if (c == 9) return 7;
    if (c == 10) return 8;
    return 9;
}

// Tints light enough that both labels stay clear on them.
constexpr COLORREF kTints[10] = {
    RGB(192, 192, 192),                                                            // none
    RGB(250, 185, 185), RGB(250, 225, 140), RGB(175, 225, 160), RGB(165, 200, 250),  // left
    RGB(215, 215, 215),                                                            // thumbs
    RGB(165, 200, 250), RGB(175, 225, 160), RGB(250, 225, 140), RGB(250, 185, 185),  // right
};

bool tint(int row, int column, COLORREF* face) {
    const int f = fingerAt(row, column);
    if (f == 0) return false;
    *face = kTints[f];
    return true;
}

int slotNow() { return iSele1 >= 0 && iSele1 < 5 ? iSele1 : -1; }

void apply(HWND hWnd, bool value) {
    const bool changed = value != on;
    on = value;
    SetKeyTint(on ? tint : nullptr);
    if (hWnd) CheckMenuItem(GetMenu(hWnd), kMenuItem, on ? MF_CHECKED : MF_UNCHECKED);
    if (hWnd && changed && gameon == 0) {
        // The keyboard and the help line under it.
        const RECT r{0, RNO - 25, xsiz, ysiz};
        InvalidateRect(hWnd, &r, TRUE);
    }
}

}  // namespace

int FingerOf(char code) {
    const KeySpot s = KeyOf(code);
    return s.row == 0 ? 0 : fingerAt(s.row, s.column);
}

const char* FingerName(int finger) {
    static const char* const names[10] = {"",           "left little", "left ring",   "left middle",
                                          "left index", "thumb",       "right index", "right middle",
                                          "right ring", "right little"};
    return finger >= 0 && finger <= 9 ? names[finger] : "";
}

COLORREF FingerColour(int finger) { return kTints[finger >= 0 && finger <= 9 ? finger : 0]; }

bool FingerColoursOn() { return on; }

void FingerColoursSet(HWND hWnd, bool value) {
    if (slotNow() >= 0) HistorySettingSet(slotNow(), kSetting, value ? 1 : 0);
    apply(hWnd, value);
}

void FingerUserChosen(HWND hWnd) {
    if (slotNow() < 0) return;
    apply(hWnd, HistorySettingGet(slotNow(), kSetting, 0) == 1);
}

void FingerHint(HDC hDC) {
    const bool was = hint[0] != 0;
    hint[0] = 0;
    const int right = xsiz - 6, left = right - 200;
    const KeySpot s = KeyOf(rechar);
    const int f = s.row == 0 ? 0 : fingerAt(s.row, s.column);
    if (!on || justdoit != 1 || gameon == 1 || freetype == 1 || xsiz < 400 || f == 0) {
        if (was && gameon == 0) RangeErase(hDC, left, ysiz - 18, right, ysiz - 4, 7);  // the help line's face
        return;
    }
    // A shifted character: Shift with the little finger of the other hand.
    if (s.shift && f != 5)
        std::snprintf(hint, sizeof hint, "Next key: %s, Shift: %s", FingerName(f), f < 5 ? "right little" : "left little");
    else std::snprintf(hint, sizeof hint, "Next key: %s", FingerName(f));
    // On the help line's face, at its right, where the hover texts never reach.
    RangeErase(hDC, left, ysiz - 18, right, ysiz - 4, 7);
    const HGDIOBJ old = SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(hDC, TRANSPARENT);
    ColorMaker(1);
    SetTextColor(hDC, CurrentColor());
    const int width = LOWORD(GetTextExtent(hDC, hint, lstrlen(hint)));
    TextOut(hDC, right - width - 4, ysiz - 18, hint, lstrlen(hint));
    SelectObject(hDC, old);
}

const char* FingerHintText() { return hint; }

void FingerReset() {
    on = false;
    hint[0] = 0;
    SetKeyTint(nullptr);
}
