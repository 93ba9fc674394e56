// keyboard.cpp - drawing the on-screen keyboard: one key, the press animation, the whole
// board, lighting and pressing a character's key, and the Shift keys.
//
// Every routine makes its own pens and brushes and deletes them before it returns; the
// labels use whatever font the caller selected, so the script's face decides the glyphs.
#include "keyboard/keyboard.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "draw/kit.h"
#include "keyboard/keygrid.h"

namespace {

// Palette indices of the keyboard.
constexpr int kBlack = 1, kBlue = 4, kPanel = 7, kShade = 8, kBlank = 15;
// How far a pressed key sinks, right and down.
constexpr int kPressDepth = 3;
// The pressed look stays for one tick of the clock.
constexpr float kPressSeconds = 0.05f;

void line(HDC hDC, int x0, int y0, int x1, int y1) {
    MoveTo(hDC, x0, y0);
    LineTo(hDC, x1, y1);
}

// Where a label is written on a key face: shifted characters high, unshifted low.
constexpr int kLabelLeft = 7, kHighTop = 2, kLowTop = 13;

// The Devanagari face keeps room above and below its letters for the signs, so the cell the
// callers ask for gives it a 13-pixel em against the Latin face's 16. Its labels are drawn at
// the em the Latin face gets in that cell (the cell less one pixel); the signs may reach out
// of the cell, but not off the key.
constexpr char kDevanagariFace[] = "Nirvel";
// Codes that put a sign a second time, placed for the letters whose foot lies left of their
// right edge, such as ठ: ु, ू and the rakar. Their labels show the sign on a small ठ, where the
// first code's show it on the face's dotted circle, so that the two keys are told apart.
constexpr char kSecondCodes[] = ":YX";
constexpr char kSecondCarrier = '7';  // ठ
constexpr int kSecondEm = 12;
constexpr int kSecondRise = 3;        // the sign under the small letter clears the low row

// Finger colours: set by the course; the face of the key being drawn when it is tinted.
KeyTintFn tintFn = nullptr;
bool faceTinted = false;
COLORREF faceTint = 0;

// Whether the key at row, column of the keyboard at (c1, r1) drawn in focolo takes a tint;
// sets it for the next draws. Only the window's own keyboard is tinted: a keyboard drawn
// elsewhere (the Progress window's) has colours of its own to show.
void tintFor(int c1, int r1, int row, int column, int focolo) {
    faceTinted = tintFn && focolo == kPanel && row > 0 && c1 == CNO && r1 == RNO && tintFn(row, column, &faceTint);
}

bool sameFace(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
}

// The font selected in hDC, and what it was made from.
HGDIOBJ selectedFont(HDC hDC, LOGFONT* lf) {
    const HGDIOBJ font = SelectObject(hDC, GetStockObject(SYSTEM_FONT));
    SelectObject(hDC, font);
    if (GetObject(font, int(sizeof *lf), lf) == 0) std::memset(lf, 0, sizeof *lf);
    return font;
}

// lf's face at em pixels, selected in hDC; the caller puts old back and deletes the font.
HFONT selectAt(HDC hDC, LOGFONT lf, int em, HGDIOBJ* old, int* ascent) {
    lf.lfHeight = -em;
    const HFONT font = CreateFontIndirect(&lf);
    *old = SelectObject(hDC, font);
    TEXTMETRIC tm{};
    GetTextMetrics(hDC, &tm);
    *ascent = tm.tmAscent;
    return font;
}

// The advance of n codes of text in lf's face at em pixels.
int advanceAt(HDC hDC, const LOGFONT& lf, int em, const char* text, int n) {
    HGDIOBJ old;
    int ascent;
    const HFONT font = selectAt(hDC, lf, em, &old, &ascent);
    const int advance = LOWORD(GetTextExtent(hDC, text, n));
    SelectObject(hDC, old);
    DeleteObject(font);
    return advance;
}

// A Devanagari label on the face from x1 to x2 (right edge out), on the row whose cell's top
// is y (the low row when low).
void devanagariLabel(HDC hDC, const LOGFONT& lf, int x1, int x2, int y, bool low, char ch) {
    // The low row two pixels higher than the Latin face's, so that a sign under a letter stays
    // on the key, and the high row one, to keep its letters clear of the low row's headline.
    y -= low ? 2 : 1;
    const int em = lf.lfHeight > 0 ? lf.lfHeight - 1 : -lf.lfHeight;
    char text[2] = {ch, 0};
    int n = 1, size = em;
    for (const char* c = kSecondCodes; *c; ++c)
        if (*c == ch) {
            text[0] = kSecondCarrier, text[1] = ch, n = 2, size = kSecondEm;
            y -= kSecondRise;
        }

    HGDIOBJ old;
    int ascent = 0, own = 0;
    HFONT font = selectAt(hDC, lf, em, &old, &ascent);  // every size shares its baseline
    if (size != em) {
        SelectObject(hDC, old);
        DeleteObject(font);
        font = selectAt(hDC, lf, size, &old, &own);
    }
    int width = LOWORD(GetTextExtent(hDC, text, n));
    constexpr int kOverhang = 3;   // a hook or a sign's ink may pass the advance by 2 pixels
    const int room = x2 - x1 - 2;  // the face inside its outline
    if (width > room) {  // a conjunct wider than the key: drawn smaller
        SelectObject(hDC, old);
        DeleteObject(font);
        while (width > room && size > em / 2) width = advanceAt(hDC, lf, --size, text, n);
        font = selectAt(hDC, lf, size, &old, &own);
    }
    if (size == em) own = ascent;
    int x = x1 + kLabelLeft;
    if (width == 0) {
        // A sign the face draws without a carrier hangs left of where it is written, and
        // below its row.
        x = x2 - 6;
        if (low) y -= 2;
    } else if (x + width > x2 - kOverhang) {  // moved left to stay on the key
        x = std::max(x1 + 1, x2 - kOverhang - width);
    }
    TextOut(hDC, x, y + ascent - own, text, n);
    SelectObject(hDC, old);
    DeleteObject(font);
}

// One character on the key face from (x1, y1) to x2 (right edge out), on the row top below
// the face's top, in palette colour colo; a zero writes nothing. The labels use the font the
// caller selected.
void label(HDC hDC, int x1, int y1, int x2, int top, char ch, int colo) {
    if (ch == 0) return;
    ColorMaker(colo);
    SetTextColor(hDC, CurrentColor());
    LOGFONT lf;
    selectedFont(hDC, &lf);
    if (!sameFace(lf.lfFaceName, kDevanagariFace)) {
        TextOut(hDC, x1 + kLabelLeft, y1 + top, &ch, 1);
        return;
    }
    devanagariLabel(hDC, lf, x1, x2, y1 + top, top == kLowTop, ch);
}

}  // namespace

void KeyButton(HDC hDC, int col1, int row1, int col2, int row2, int focolo, int bacolo,
               int dip, int pres, int presagain, char inchar) {
    const int pmet = pres == 1 ? kPressDepth : 0;

    // The black well; not offset, so it holds the key in both looks.
    ColorMaker(kBlack);
    const HPEN wellPen = CreatePen(PS_SOLID, 1, CurrentColor());
    const HBRUSH wellBrush = CreateSolidBrush(CurrentColor());
    HGDIOBJ oldPen = SelectObject(hDC, wellPen);
    HGDIOBJ oldBrush = SelectObject(hDC, wellBrush);
    Rectangle(hDC, col1 - dip - 3, row1 - 3, col2 + dip + 5, row2 + dip + 5);
    SelectObject(hDC, oldPen);
    DeleteObject(wellPen);
    SelectObject(hDC, oldBrush);
    DeleteObject(wellBrush);

    const int x1 = col1 + pmet, y1 = row1 + pmet, x2 = col2 + pmet, y2 = row2 + pmet;

    // Lit left slope and the crease between the dark sides.
    const HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    oldPen = SelectObject(hDC, white);
    for (int i = 0; i <= dip; ++i) line(hDC, x1 - i, y1, x1 - i, y2 + i);
    line(hDC, x2, y2, x2 + dip, y2 + dip);

    // The face, outlined white; its brush stays selected to the end.
    ColorMaker(focolo);
    const HBRUSH face = CreateSolidBrush(faceTinted ? faceTint : CurrentColor());
    oldBrush = SelectObject(hDC, face);
    Rectangle(hDC, x1, y1, x2, y2);
    SelectObject(hDC, oldPen);
    DeleteObject(white);

    // Dark bottom and right slopes; their lines stop short, so the crease stays white.
    ColorMaker(bacolo);
    const HPEN side = CreatePen(PS_SOLID, 1, CurrentColor());
    oldPen = SelectObject(hDC, side);
    for (int i = 0; i <= dip; ++i) line(hDC, x1 - i, y2 + i, x2 + i, y2 + i);
    for (int i = 0; i <= dip; ++i) line(hDC, x2 + i, y1, x2 + i, y2 + i);

    // Shifted characters high in blue, unshifted low in black.
    ColorMaker(focolo);
    SetBkMode(hDC, TRANSPARENT);
    SetBkColor(hDC, CurrentColor());
    if (shiftit == 1) {
        label(hDC, x1, y1, x2, kHighTop, inchar, kBlue);
        if (presagain == 1) label(hDC, x1, y1, x2, kLowTop, rtchar, kBlack);
    } else {
        label(hDC, x1, y1, x2, kLowTop, inchar, kBlack);
        if (presagain == 1) label(hDC, x1, y1, x2, kHighTop, rtchar, kBlue);
    }

    SelectObject(hDC, oldPen);
    DeleteObject(side);
    SelectObject(hDC, oldBrush);
    DeleteObject(face);
}

void KeyPusher(HDC hDC, int c, int r, int c1, int r1, int pres, char inchar, int focolo,
               int bacolo) {
    if (pres == 0) {
        KeyButton(hDC, c, r, c1, r1, focolo, bacolo, dip, 0, 0, inchar);
        return;
    }
    KeyButton(hDC, c, r, c1, r1, focolo, bacolo, dip, pres, 1, inchar);
    // The pressed look, its whole well, stays on screen for one tick; the released key is
    // drawn beneath it at once, so the next key is handled without waiting.
    HoldLook(hDC, c - dip - 3, r - 3, c1 + dip + 5, r1 + dip + 5, kPressSeconds);
    KeyButton(hDC, c, r, c1, r1, focolo, bacolo, dip, 0, 1, inchar);
}

void KeyBoardLayout(HDC hDC, int c1, int r1, int pres, int spres, char kchar, int focolo,
                    int bacolo) {
    if (pres == 1) {
        LocationFinder(c1, r1, kchar);
        if (!KeyFound()) return;  // a code without a key lights and presses nothing
        const KeySpot spot = KeyOf(kchar);
        tintFor(c1, r1, spot.row, spot.column, focolo);
        KeyPusher(hDC, cnum, rnum, cnum + wid, rnum + hgt, spres, kchar, focolo, bacolo);
        faceTinted = false;
        return;
    }
    if (pres != 0) return;

    // The panel, outlined by the pen in place (the DC's black one).
    ColorMaker(kPanel);
    const HBRUSH panel = CreateSolidBrush(CurrentColor());
    const HGDIOBJ oldBrush = SelectObject(hDC, panel);
    wid = kKeyWidth;
    Rectangle(hDC, c1 - 20, r1 - 20, c1 + (cgap + wid) * 15 + 10, r1 + (hgt + rgap) * 5 + 10);
    SelectObject(hDC, oldBrush);
    DeleteObject(panel);

    // Row by row, left to right: a key's well paints over its earlier neighbours' edges.
    for (int row = 1; row <= kRows; ++row) {
        const int y = r1 + kPitchDown * (row - 1);
        for (int column = 1; column <= kRowKeys[row]; ++column) {
            const GridKey& k = GridAt(row, column);
            const int x = c1 + k.x;
            if (!k.blank) tintFor(c1, r1, row, column, focolo);
            KeyPusher(hDC, x, y, x + k.width, y + k.height, spres, kchar,
                      k.blank ? kBlank : focolo, k.blank ? kShade : bacolo);
            faceTinted = false;
        }
    }

    // Every label but the space's, each on its key as the table places it.
    ColorMaker(kBlack);
    SetTextColor(hDC, CurrentColor());
    SetBkMode(hDC, TRANSPARENT);
    ColorMaker(focolo);
    SetBkColor(hDC, CurrentColor());
    for (int code = 33; code <= 126; ++code) {
        LocationFinder(c1, r1, char(code));
        if (shiftit == 1) label(hDC, cnum, rnum, cnum + wid, kHighTop, char(code), kBlue);
        else label(hDC, cnum, rnum, cnum + wid, kLowTop, char(code), kBlack);
    }
}

void ShiftKeyRedraw(HDC hDC, int focolo) {
    const int top = RNO + 3 * (hgt + rgap), bottom = top + hgt;
    // Spaced by the standing pitch, the right key comes out one pixel narrower than in the
    // full draw (462..538 against 462..539); the well hides the difference.
    const int right = CNO + 10 * (cgap + kKeyWidth) + cgap;
    KeyButton(hDC, CNO, top, CNO + 76, bottom, focolo, kShade, dip, 0, 0, 0);
    KeyButton(hDC, right + 76, top, right + 152, bottom, focolo, kShade, dip, 0, 0, 0);
}

void SetKeyTint(KeyTintFn tint) { tintFn = tint; }

void FlashKey(HDC hDC, char ch, int pressColo) {
    LocationFinder(CNO, RNO, ch);
    if (!KeyFound()) return;
    const int c = cnum, r = rnum, c1 = cnum + wid, r1 = rnum + hgt;
    KeyButton(hDC, c, r, c1, r1, pressColo, kShade, dip, 1, 1, ch);
    HoldLook(hDC, c - dip - 3, r - 3, c1 + dip + 5, r1 + dip + 5, kPressSeconds);
    const KeySpot spot = KeyOf(ch);
    tintFor(CNO, RNO, spot.row, spot.column, kPanel);
    KeyButton(hDC, c, r, c1, r1, kPanel, kShade, dip, 0, 1, ch);
    faceTinted = false;
}
