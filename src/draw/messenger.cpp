// messenger.cpp - MouseMessenger: the one-line help panel along the bottom of the window.
#include "draw/messenger.h"

#include <cstdint>

#include "core/globals.h"
#include "draw/frame.h"
#include "platform/host.h"

namespace {

// The key the mouse-move path showed last (-1: none yet). Lives for the whole run; the menu
// path neither reads nor changes it.
int16_t ret = -1;
int paints = 0;  // repaints of the panel

// The note that keys go by their place: -1 not said (the layout not known to differ), 1
// shown while nothing else was, 0 once a help text has taken its place (said once a run).
int8_t placeNote = -1;
const char kPlaceNote[] = "Keys go by their place on the keyboard shown";

struct Extent {
    int16_t w, h;
};
// Hover sizes of buttons 1..16, the toolbar's button sizes (index 0 unused).
constexpr Extent kExtent[17] = {
    {0, 0},                                                   //
    {64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64},  // 1..6 rows, game, free
    {80, 18}, {80, 18}, {80, 18},                             // 7..9 levels
    {55, 20}, {55, 20},                                       // 10, 11 script flags
    {80, 20}, {80, 20}, {80, 20},                             // 12..14 free typing
    {80, 20}, {80, 20},                                       // 15, 16 game
};

// The first button of st..en whose extent, widened by 2 on every side, holds (corx, cory).
int keyUnder(int corx, int cory, int st, int en) {
    if (st < 1) st = 1;
    if (en > 16) en = 16;
    for (int i = st; i <= en; ++i) {
        const Extent e = kExtent[i];
        if (corx >= mxcor[i] - 2 && corx <= mxcor[i] + e.w + 2 && cory >= mycor[i] - 2 &&
            cory <= mycor[i] + e.h + 2)
            return i;
    }
    return -1;
}

}  // namespace

const char* HelpText(int key) {
    switch (key) {
    case 1: return "Practice Home Row - asdf...";
    case 2: return "Practice Top Rows - qwer... and ~!@#$...";
    case 3: return "Practice Bottom Row -  zxcv...";
    case 4: return "Practice All Rows";
    case 5: return "Game Time Folks";
    case 119: return "Game Time Folks: start or stop the duel";
    case 6: case 121: return "Type your text freely & drill it";
    case 7: case 105: case 108: case 111: case 114: return "Beginners Level Lessons";
    case 8: case 106: case 109: case 112: case 115: return "Intermediate Level Lessons";
    case 9: case 107: case 110: case 113: case 116: return "Advanced Level Lessons";
    case 10: case 123: return "In Devanagari Script";
    case 11: case 122: return "In English Script";
    case 12: case 104: return "Type your own text";
    case 13: case 120: return "Drill your typed text";
    case 14: case 16: case 118: return "Back to Lesson Mode";
    case 15: return "New Game";
    case 101: return "Start From Scratch";
    case 102: return "Quit the Session";
    case 103: return "Make Font Selection";
    case 117: return "Rescue yourself";
    case 124: return "Enter User Identification";
    case 126: return "Your keys, speed and accuracy over time";
    case 140: return "The running lesson again from its first line";
    case 141: return "Key faces coloured by the finger that types them";
    case 130: return "Drill the keys you miss and type slowly";
    default: return "Kelvaran";  // nothing under the mouse, About (125), anything else
    }
}

void MouseMessenger(HDC hDC, int corx, int cory, int st, int en, int ncli) {
    const int key = ncli == 1 ? keyUnder(corx, cory, st, en) : corx;
    char text[50];
    lstrcpy(text, HelpText(key));

    // Moving within one button or across empty space costs no drawing.
    if (ncli == 1) {
        if (key == ret) return;
        ret = int16_t(key);
    }
    // Only the face is redrawn: the frame was drawn by the window's paint.
    MessageFrame(hDC, 2, ysiz - 21, xsiz - 2, ysiz - 1, text, 7, 8, 0);
    ++paints;
    if (placeNote == 1) placeNote = 0;
}

int MouseMessengerPaints() { return paints; }

const char* RestingHelp() {
    if (placeNote < 0 && PlatformLayoutDiffers()) placeNote = 1;
    return placeNote == 1 ? kPlaceNote : "Kelvaran";
}

void PlaceNote(HDC hDC) {
    if (placeNote >= 0 || !PlatformLayoutDiffers()) return;
    placeNote = 1;
    MessageFrame(hDC, 2, ysiz - 21, xsiz - 2, ysiz - 1, kPlaceNote, 7, 8, 0);
}

void MouseMessengerForget() {
    ret = -1;
    placeNote = -1;
}
