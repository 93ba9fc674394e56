// keyboard.h - where every character lies on the on-screen keyboard, and its drawing.
#pragma once

#include "platform/win.h"

// Locates kchar's key for a keyboard at (c1, r1): cnum, rnum, shiftit, rtchar, wid. A code
// outside 32..126 has no key: the globals other than the geometry are left as they were and
// KeyFound() says false.
void LocationFinder(int c1, int r1, char kchar);
// Whether the last LocationFinder call found a key.
bool KeyFound();

// One key, face (col1, row1)-(col2, row2); pres 1 pressed look; presagain 1 also writes
// rtchar; inchar the character written (0: none).
void KeyButton(HDC hDC, int col1, int row1, int col2, int row2, int focolo, int bacolo,
               int dip, int pres, int presagain, char inchar);
// pres 0: the key released with inchar; otherwise the press animation (one tick).
void KeyPusher(HDC hDC, int c, int r, int c1, int r1, int pres, char inchar, int focolo,
               int bacolo);
// pres 0: the full keyboard; pres 1, spres 0: light kchar's key; pres 1, spres 1: press it;
// anything else draws nothing. Labels use the font selected in hDC.
void KeyBoardLayout(HDC hDC, int c1, int r1, int pres, int spres, char kchar, int focolo,
                    int bacolo);
// Both Shift keys of the keyboard at (CNO, RNO), released and blank, in face colour
// focolo (2 lit, 15 normal) with shade 8.
void ShiftKeyRedraw(HDC hDC, int focolo);

// The keyboard at (CNO, RNO), in the 17-pixel face FontName, as the exercise uses it. A
// character with no key (the zero that ends a line) draws nothing.
// The key of ch lit red, and both Shift keys when ch needs Shift.
void LightKey(HDC hDC, char ch);
// The key of ch pressed and released in its normal colours (one tick).
void PressKey(HDC hDC, char ch);
// The lit key of ch put back to normal, and the Shift keys with it.
void PutKeyBack(HDC hDC, char ch);

// Key faces by finger: a character key of the window's keyboard (at CNO, RNO) drawn in the
// normal face (7) takes the colour tint gives for its place (row 1..5, column), when tint
// gives one; null: plain faces. The lit key (red), the keys without characters and keyboards
// drawn elsewhere are never tinted.
using KeyTintFn = bool (*)(int row, int column, COLORREF* face);
void SetKeyTint(KeyTintFn tint);
// The key of ch pressed in face colour pressColo for one tick without holding the thread,
// then in its normal look (a wrong key).
void FlashKey(HDC hDC, char ch, int pressColo);
