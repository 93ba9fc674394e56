// editor.cpp - the free-hand editor: pages of two 26-character lines in the 40-pixel font,
// append-only, with Backspace walking back across lines and pages.
#include <cstring>

#include "draw/frame.h"
#include "draw/kit.h"
#include "freetype/editor.h"
#include "keyboard/keyboard.h"
#include "text/codec.h"

namespace {

constexpr int kBlack = 1, kWhite = 10;
constexpr int kLinePitch = 35;  // pixels from line 1's band to line 2's
constexpr int kTextDrop = 40;   // a line's text starts this far below its band's row
constexpr int kTextSize = 40, kKeySize = 17;
constexpr char kBackspace = 8;
constexpr UINT kRefused = UINT(-1);

// y of the band of the current line; its text is drawn at row + kTextDrop.
int16_t row = 0;

// Where erasing a band or the page ends. Wide letters can take a line past encol, so the
// erase goes on to the window's edge; nothing else lies beside the page.
int rightOf(int encol) { return encol > xsiz ? encol : xsiz; }

// The 40-pixel face, black, drawn over what is there; the caller puts old back and deletes
// the font.
HFONT textFont(HDC hDC, HGDIOBJ* old) {
    const HFONT font = FontMaker(kTextSize, 0, FontName);
    *old = SelectObject(hDC, font);
    ColorMaker(kBlack);
    SetTextColor(hDC, CurrentColor());
    ColorMaker(kWhite);
    SetBkColor(hDC, CurrentColor());
    SetBkMode(hDC, TRANSPARENT);
    return font;
}

void endText(HDC hDC, HFONT font, HGDIOBJ old) {
    SelectObject(hDC, old);
    DeleteObject(font);
}

// The strip under an empty line 1 that shows where typing starts.
void startCaret(HDC hDC, int stcol, int strow, int colo) {
    RangeErase(hDC, stcol, strow + 78, stcol + 15, strow + 79, colo);
}

// count characters of text at (x, y), each where the ones before it end. Smoothed glyphs are
// placed on fractions of a pixel when a text is drawn whole, so only a text drawn this way
// looks the same whether it was typed a character at a time or drawn again at once. A face
// that picks its forms by context is drawn whole, and every change redraws its line.
void drawText(HDC hDC, int x, int y, const char* text, int count) {
    if (ShapedText(hDC)) {
        if (count > 0) TextOut(hDC, x, y, text, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int at = i > 0 ? int(LOWORD(GetTextExtent(hDC, text, i))) : 0;
        TextOut(hDC, x + at, y, text + i, 1);
    }
}

// Line lin of page pg from the list into freetext, and into the mirror the page is drawn from.
// A line may be shorter than the page is wide (a syllable went on to the next one): what it
// does not hold is cleared.
void lineFromList(int lin) {
    std::memset(freetext, 0, kLineChars);
    pgref(start, lin, pg);
    std::memcpy(tempholder[lin], freetext, kLineChars);
}

// The page's lines as they stand, with the caret after the last character: line 1 from the
// mirror when line 2 is current, the current line from freetext. The caret comes first, so
// that erasing the old one cannot cut into a glyph drawn after it.
void drawPage(HDC hDC, int stcol, int strow) {
    HGDIOBJ old;
    const HFONT font = textFont(hDC, &old);
    row = int16_t(strow + kLinePitch * (li - 1));
    CursorMaker(hDC, stcol, row + 39, ti + 1);
    for (int r = 1; r < li && r <= kPageLines; ++r)
        drawText(hDC, stcol, strow + kLinePitch * (r - 1) + kTextDrop, tempholder[r],
                 int(strnlen(tempholder[r], kLineChars)));
    drawText(hDC, stcol, row + kTextDrop, freetext, ti + 1);
    endText(hDC, font, old);
}

// Whether the text face picks its forms by context; such a face's hinted ink may also reach a
// pixel above its cell, into the empty page above line 1, so its lines are erased from there.
bool shapedFace(HDC hDC, int* above) {
    HGDIOBJ old;
    const HFONT font = textFont(hDC, &old);
    const bool shaped = ShapedText(hDC);
    endText(hDC, font, old);
    *above = shaped ? 2 : 0;
    return shaped;
}

// The two lines' cells overlap by 5 pixels, and a smoothed glyph drawn twice comes out
// darker, so a changed page is erased whole and drawn once, line 1 before line 2.
void redrawPage(HDC hDC, int stcol, int strow, int encol) {
    int above;
    shapedFace(hDC, &above);
    RangeErase(hDC, stcol - 20, strow + 40 - above, rightOf(encol), strow + kLinePitch + 80, kWhite);
    drawPage(hDC, stcol, strow);
}

void refresh(HDC hDC, int stcol, int strow) {
    startCaret(hDC, stcol, strow, kWhite);
    drawPage(hDC, stcol, strow);
}

// Characters of the full current line that stay on it when c comes after it: all of them,
// except in Devanagari, where a syllable (or a word within reach) that c goes on goes down to
// the next line with it.
int keptOnFullLine(char c) {
    if (lanmode != 'n') return kLineChars;
    char line[kLineChars + 1];
    std::memcpy(line, freetext, kLineChars);
    line[kLineChars] = c;
    return LineLength(line, kLineChars + 1, kLineChars);
}

// Characters on line lin of page pgn.
int lineLength(int lin, int pgn) {
    int n = 0;
    for (input_c* x = start; x && x->next; x = x->next)
        if (x->crow == lin && x->pgno == pgn) ++n;
    return n;
}

// c into the list and the line buffers, where it goes; nothing drawn. False (nothing changed)
// without a node for it. *wrapped: a new line began; *carried: characters that came down to
// it with c.
bool place(char c, int stcol, bool* wrapped, int* carried) {
    // Where c goes, worked out first: without a node for it nothing may change.
    const bool full = ti + 1 >= kLineChars;
    const int kept = full ? keptOnFullLine(c) : kLineChars;
    int nli = li, npg = pg;
    if (full) ++nli;
    if (nli > kPageLines) {
        nli = 1;
        ++npg;
    }
    if (!addin(c, nli, npg, stcol)) return false;
    *wrapped = full;
    *carried = full ? kLineChars - kept : 0;
    if (*carried > 0) CarryDown(start, *carried, nli, npg);
    if (!full) {
        ++ti;
    } else {
        char carry[kLineChars] = {};
        std::memcpy(carry, freetext + kept, size_t(*carried));
        std::memset(tempholder[li] + kept, 0, size_t(*carried));
        li = nli;
        pg = npg;
        ti = *carried;
        std::memset(tempholder[li], 0, sizeof tempholder[li]);
        std::memcpy(tempholder[li], carry, size_t(*carried));
        std::memcpy(freetext, carry, size_t(*carried));
    }
    freetext[ti] = c;
    tempholder[li][ti] = c;
    return true;
}

void insert(HDC hDC, int stcol, int strow, int encol, char c) {
    const int oldLi = li;
    bool wrapped = false;
    int carried = 0;
    if (!place(c, stcol, &wrapped, &carried)) {
        MessageBeep(kRefused);
        return;
    }

    const HFONT keys = FontMaker(kKeySize, 0, FontName);
    const HGDIOBJ oldKeys = SelectObject(hDC, keys);
    KeyBoardLayout(hDC, CNO, RNO, 1, 1, c, 7, 8);
    SelectObject(hDC, oldKeys);
    DeleteObject(keys);

    if (ti == 0 && !wrapped) startCaret(hDC, stcol, row, kWhite);
    if (wrapped) {  // the line is full: it stays as drawn, its caret goes
        RangeErase(hDC, lpointx, lpointy - 7, lpointx + 20, lpointy - 6, kWhite);
        row = int16_t(strow + kLinePitch * (li - 1));
    }
    if (wrapped && li < oldLi) RangeErase(hDC, stcol, strow, rightOf(encol), RNO - 20, kWhite);  // a clear page
    if (carried > 0) {  // the characters that came down leave the line above
        redrawPage(hDC, stcol, strow, encol);
        return;
    }

    // Only the new character is drawn: the line already on the screen would come out darker
    // if drawn over itself. In a face that picks its forms by context the glyphs before c may
    // change with it, so the page's lines down to this one are erased and drawn again whole
    // (line 2's cell overlaps line 1's, which is drawn again with it).
    int above;
    if (shapedFace(hDC, &above)) {
        RangeErase(hDC, stcol - 20, strow + 40 - above, rightOf(encol), row + 80, kWhite);
        drawPage(hDC, stcol, strow);
        return;
    }
    HGDIOBJ old;
    const HFONT font = textFont(hDC, &old);
    CursorMaker(hDC, stcol, row + 39, ti + 1);
    const int x = ti > 0 ? int(LOWORD(GetTextExtent(hDC, freetext, ti))) : 0;
    drawText(hDC, stcol + x, row + kTextDrop, freetext + ti, 1);
    endText(hDC, font, old);
}

void backspace(HDC hDC, int stcol, int strow, int encol) {
    if (newfile != 0) {  // nothing to delete
        MessageBeep(0);
        pg = 0;
        row = int16_t(strow);
        RangeErase(hDC, stcol - 20, row + 40, rightOf(encol), row + 80, kWhite);
        startCaret(hDC, stcol, strow, kBlack);
        return;
    }
    ttemp = track(start);
    if (!ttemp) return;  // no last character: a list we cannot walk is left alone
    if (start->in != 0) {  // the only character
        ti = -1;
        li = 1;
    } else {
        if (ttemp->pgno != pg) {  // this page is empty: the one before comes back
            li = kPageLines;
            pg = ttemp->pgno;
            ti = lineLength(li, pg) - 1;
            for (int l = 1; l <= kPageLines; ++l) lineFromList(l);  // freetext ends with line 2
        }
        --ti;
        if (li != 1 && ti < 0) {  // the first character of line 2 goes: back to the end of line 1
            --li;
            ti = lineLength(li, pg) - 1;
            lineFromList(li);
        }
    }
    // The screen and the positions are up to date before the list changes.
    redrawPage(hDC, stcol, strow, encol);
    dele();
}

}  // namespace

int EditorPaste(HDC hDC, int stcol, int strow, int encol, const std::string& bytes) {
    if (newfile != 0) freeall();
    if (li < 1 || li > kPageLines || ti < -1 || ti >= kLineChars) return 0;
    int placed = 0;
    for (char c : bytes) {
        if (c < 0x20 || c > 0x7E) continue;
        bool wrapped = false;
        int carried = 0;
        if (!place(c, stcol, &wrapped, &carried)) {
            MessageBeep(kRefused);
            break;
        }
        ++placed;
    }
    if (placed == 0) return 0;
    // The page the text ends on, drawn once.
    RangeErase(hDC, stcol, strow, rightOf(encol), RNO - 20, kWhite);
    row = int16_t(strow + kLinePitch * (li - 1));
    redrawPage(hDC, stcol, strow, encol);
    return placed;
}

void editor(HWND, HDC hDC, int stcol, int strow, int encol, int, char ing) {
    // A new text may have been started (newfile 1) while the old one's nodes are still held.
    if (newfile != 0) freeall();
    // Positions the mode commands never set would index past the line buffers.
    if (li < 1 || li > kPageLines || ti < -1 || ti >= kLineChars) return;
    // row follows li: a text started, or a page moved by a resize, without a repaint between
    // still draws on the right line.
    row = int16_t(strow + kLinePitch * (li - 1));

    if (justrefresh != 0) {
        refresh(hDC, stcol, strow);
    } else if (carryon != 0) {
        if (ing == kBackspace) backspace(hDC, stcol, strow, encol);
        else if (ing >= 0x20 && ing <= 0x7E) insert(hDC, stcol, strow, encol, ing);
        else MessageBeep(kRefused);  // control codes, Delete and 128..255 (negative)
    }
}
