// highlight.cpp - lighting, pressing and putting back the keys the exercise names.
#include "core/globals.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"

namespace {

constexpr int kRed = 2, kFace = 7, kShade = 8, kBlank = 15;  // palette indices
constexpr int kKeyFont = 17;                                 // label cell height

// KeyBoardLayout writes labels in the font selected in hDC, so the key font must be selected
// around the call.
void withKeyFont(HDC hDC, int pres, int spres, char ch, int focolo) {
    const HFONT font = FontMaker(kKeyFont, 0, FontName);
    const HGDIOBJ old = SelectObject(hDC, font);
    KeyBoardLayout(hDC, CNO, RNO, pres, spres, ch, focolo, kShade);
    SelectObject(hDC, old);
    DeleteObject(font);
}

}  // namespace

void LightKey(HDC hDC, char ch) {
    withKeyFont(hDC, 1, 0, ch, kRed);
    // A code without a key draws nothing, so Shift must stay unlit too.
    if (KeyFound() && shiftit == 1) {
        wid = 21;
        ShiftKeyRedraw(hDC, kRed);
    }
}

void PressKey(HDC hDC, char ch) { withKeyFont(hDC, 1, 1, ch, kFace); }

// Redrawing in kFace replaces the red and lets a finger tint return, since tintFor accepts only
// colour 7.
void PutKeyBack(HDC hDC, char ch) {
    PressKey(hDC, ch);
    if (KeyFound() && shiftit == 1) ShiftKeyRedraw(hDC, kBlank);
}
