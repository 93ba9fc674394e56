// keygrid.h - the keyboard's private map: the five-row key grid and the key table, shared by
// the look-up (keytable.cpp) and the drawing (keyboard.cpp).
#pragma once

#include <cstdint>

// [keytable.cpp] -------------------------------------------------------------------------
// Pitch of the grid in pixels: key width 21 + gap 16 across, key height 30 + gap 13 down.
constexpr int kKeyWidth = 21;
constexpr int kKeyGap = 16;
constexpr int kKeyHeight = 30;
constexpr int kRowGap = 13;
constexpr int kPitchAcross = kKeyWidth + kKeyGap;  // 37
constexpr int kPitchDown = kKeyHeight + kRowGap;   // 43
constexpr int kSpaceWidth = 221;
constexpr int kRows = 5;
constexpr int kMaxColumns = 15;

struct GridKey {
    int16_t x;       // offset from the keyboard's left edge
    int16_t width;
    int16_t height;  // 30, except the tall key that ends row 2 (43: down to row 3)
    bool blank;      // carries no character (Backspace, Tab, Enter, Caps, Shift, ...)
};

// Keys per row, 1-based rows.
constexpr int kRowKeys[kRows + 1] = {0, 15, 14, 13, 12, 5};
// The key of row (1..5), column (1..kRowKeys[row]).
const GridKey& GridAt(int row, int column);

struct KeySpot {
    int8_t row;     // 0: the code has no key
    int8_t column;
    int8_t shift;   // 1: the code is the key's shifted one
    char partner;   // the other code on the key (the space: itself)
};

// The key of a code; a code outside 32..126 gets a spot with row 0.
KeySpot KeyOf(char code);
