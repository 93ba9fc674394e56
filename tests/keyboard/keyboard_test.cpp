// Keyboard drawing: one key in both looks, the full board, lighting and pressing a key, the
// Shift keys, and the calls that must draw nothing. Labels are drawn in the English face, and
// in the Devanagari face where its labels are sized and placed otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "draw/kit.h"
#include "keyboard/expected_keys.h"
#include "keyboard/keyboard.h"
#include "platform/user/user_private.h"
#include "support/headless.h"
#include "support/shaped.h"

namespace {

constexpr int kGrey = 7, kShade = 8, kRed = 2, kKhaki = 15, kBlackI = 1, kWhiteI = 10;
constexpr int kBlueI = 4;

struct Px {
    int x, y, colo;
    const char* what;
};

// Label ink: glyphs are antialiased, so a pixel counts as blue or black ink when it is
// mostly that colour, whatever face colour it is blended with.
enum class InkColour { Blue, Black, Exact };
bool IsInk(COLORREF c, InkColour kind, COLORREF exact) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    switch (kind) {
    case InkColour::Blue: return b - std::max(r, g) >= 96;
    case InkColour::Black: return std::max({r, g, b}) <= 64;
    case InkColour::Exact: break;
    }
    return c == exact;
}

// Ink pixels in [l, r) x [t, b), with their bounding box.
struct Ink {
    int count = 0;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

class KeyboardTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        canvas = std::make_unique<MemoryCanvas>(700, 450);
        font = FontMaker(17, 0, "Times New Roman");
        oldFont = SelectObject(canvas->dc(), font);
        baseline = GdiLiveObjects();
    }
    void TearDown() override {
        EXPECT_EQ(GdiLiveObjects(), baseline) << "a pen, brush or font outlived its routine";
        SelectObject(canvas->dc(), oldFont);
        DeleteObject(font);
        canvas.reset();
        HeadlessTest::TearDown();
    }

    HDC dc() const { return canvas->dc(); }

    static void ExpectPixels(HDC hdc, const std::vector<Px>& table) {
        for (const Px& p : table) {
            SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
            const COLORREF got = GetPixel(hdc, p.x, p.y);
            EXPECT_EQ(got, PaletteColor(p.colo)) << "got " << ColorName(got) << ", want "
                                                 << ColorName(PaletteColor(p.colo));
        }
    }

    // Pixels of palette colour colo; blue (4) and black (1) count their blended edges too.
    static Ink InkOf(HDC hdc, int l, int t, int r, int b, int colo) {
        Ink ink;
        const InkColour kind = colo == kBlueI    ? InkColour::Blue
                               : colo == kBlackI ? InkColour::Black
                                                 : InkColour::Exact;
        const COLORREF want = PaletteColor(colo);
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (IsInk(GetPixel(hdc, x, y), kind, want)) {
                    ++ink.count;
                    ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }

    // Every pixel of the canvas, to compare before and after.
    std::vector<COLORREF> Snapshot() const {
        std::vector<COLORREF> px;
        px.reserve(700 * 450);
        for (int y = 0; y < 450; ++y)
            for (int x = 0; x < 700; ++x) px.push_back(canvas->at(x, y));
        return px;
    }

    std::unique_ptr<MemoryCanvas> canvas;
    HFONT font = 0;
    HGDIOBJ oldFont = 0;
    int baseline = 0;
};

// Label cells on a key whose face starts at (x, y): the shifted one high, the unshifted low.
constexpr int kHighTop = 2, kLowTop = 13;

TEST_F(KeyboardTest, KeyButtonWellSlopesAndFaceInBothLooks) {
    // Face (100, 50)-(121, 80), dip 6, red face, dark sides: the well does not move; pressed,
    // everything else sits 3 pixels right and down.
    struct Look {
        int pres, o;
    } looks[] = {{0, 0}, {1, 3}};
    for (const Look& look : looks) {
        SCOPED_TRACE("pres " + std::to_string(look.pres));
        canvas->fill(RGB(255, 255, 255));
        shiftit = 0;
        KeyButton(dc(), 100, 50, 121, 80, kRed, kShade, 6, look.pres, 0, 0);
        const int o = look.o;
        ExpectPixels(dc(), {
            {91, 47, kBlackI, "well top-left"},
            {131, 90, kBlackI, "well bottom-right"},
            {90, 60, kWhiteI, "left of the well"},
            {132, 60, kWhiteI, "right of the well"},
            {110, 46, kWhiteI, "above the well"},
            {110, 91, kWhiteI, "below the well"},
            {100 + o, 49 + o, kBlackI, "above the face"},
            {100 + o, 50 + o, kWhiteI, "face outline top-left"},
            {101 + o, 51 + o, kRed, "face"},
            {119 + o, 78 + o, kRed, "face"},
            {120 + o, 79 + o, kWhiteI, "face outline bottom-right"},
            {99 + o, 60 + o, kWhiteI, "left slope"},
            {94 + o, 85 + o, kWhiteI, "left slope, outer line, lowest"},
            {93 + o, 60 + o, kBlackI, "left of the slope"},
            {110 + o, 80 + o, kShade, "bottom slope"},
            {94 + o, 86 + o, kShade, "bottom slope, outer line"},
            {110 + o, 87 + o, kBlackI, "below the bottom slope"},
            {121 + o, 50 + o, kShade, "right slope"},
            {127 + o, 50 + o, kShade, "right slope, outer line"},
            {128 + o, 60 + o, kBlackI, "right of the slope"},
            {121 + o, 80 + o, kWhiteI, "crease"},
            {126 + o, 85 + o, kWhiteI, "crease, last point"},
            {127 + o, 86 + o, kBlackI, "end of the crease, not drawn"},
        });
        // Blank key: nothing but the face colour on the face.
        EXPECT_EQ(InkOf(dc(), 101 + o, 51 + o, 120 + o, 79 + o, kRed).count, 19 * 28);
    }
}

TEST_F(KeyboardTest, FullDrawPanelKeysAndCharacterlessKeys) {
    KeyBoardLayout(dc(), 100, 200, 0, 0, 0, kGrey, kShade);
    EXPECT_TRUE(canvas->savePng("/tmp/kelvaran-keyboard.png"));
    ExpectPixels(dc(), {
        // Panel (80, 180)-(665, 425), outlined by the DC's black pen.
        {79, 300, kWhiteI, "left of the panel"},
        {80, 300, kBlackI, "panel outline left"},
        {300, 180, kBlackI, "panel outline top"},
        {664, 300, kBlackI, "panel outline right"},
        {300, 424, kBlackI, "panel outline bottom"},
        {665, 300, kWhiteI, "right of the panel"},
        {300, 425, kWhiteI, "below the panel"},
        {85, 185, kGrey, "panel"},
        {660, 420, kGrey, "panel"},
        // Key "q": face (155, 243)-(176, 273).
        {155, 243, kWhiteI, "q face outline"},
        {156, 244, kGrey, "q face"},
        {175, 272, kWhiteI, "q face outline, last pixel"},
        {176, 250, kShade, "q right slope"},
        {165, 273, kShade, "q bottom slope"},
        {176, 273, kWhiteI, "q crease"},
        {154, 250, kWhiteI, "q left slope"},
        // The space bar: face (259, 372)-(480, 402).
        {259, 372, kWhiteI, "space face outline"},
        {260, 373, kGrey, "space face"},
        {479, 401, kWhiteI, "space face outline, last pixel"},
        {480, 380, kShade, "space right slope"},
        {480, 402, kWhiteI, "space crease"},
        // The last key of row 2 is 43 high: face (599, 243)-(639, 286). Row 3's last key,
        // drawn later, lays its well over the bottom rows of that face.
        {599, 243, kWhiteI, "tall key face outline"},
        {600, 244, kKhaki, "tall key face"},
        {620, 276, kKhaki, "tall key face below a normal key's bottom"},
        {620, 282, kKhaki, "tall key face, last row left"},
        {620, 283, kBlackI, "row 3's well over the tall key"},
        {638, 260, kWhiteI, "tall key face outline right"},
        {639, 260, kShade, "tall key right slope"},
        // Keys without characters, khaki: Backspace, Tab, Caps, Enter, both Shifts, and the
        // four keys beside the space bar.
        {625, 215, kKhaki, "Backspace"},
        {110, 255, kKhaki, "Tab"},
        {110, 300, kKhaki, "Caps"},
        {620, 300, kKhaki, "Enter, row 3"},
        {110, 340, kKhaki, "left Shift"},
        {600, 340, kKhaki, "right Shift"},
        {637, 340, kKhaki, "right Shift, its last face column"},
        {638, 340, kWhiteI, "right Shift face outline"},
        {639, 340, kShade, "right Shift right slope"},
        {110, 385, kKhaki, "row 5, key 1"},
        {215, 385, kKhaki, "row 5, key 2"},
        {510, 385, kKhaki, "row 5, key 4"},
        {610, 385, kKhaki, "row 5, key 5"},
        // The first key of row 1 is an ordinary key.
        {102, 228, kGrey, "grave-accent key face"},
    });
    // The space bar has no label.
    EXPECT_EQ(InkOf(dc(), 260, 373, 479, 401, kGrey).count, 219 * 28);
    // The look-ups leave the last code labelled, and the standing spacing.
    EXPECT_EQ(shiftit, 1);
    EXPECT_EQ(rtchar, '`');
    EXPECT_EQ(wid, 21);
    EXPECT_EQ(cgap, 16);
    EXPECT_EQ(rgap, 13);
    EXPECT_EQ(hgt, 30);
}

TEST_F(KeyboardTest, FullDrawLabelsEveryKeyBlueHighAndBlackLow) {
    KeyBoardLayout(dc(), 100, 200, 0, 0, 0, kGrey, kShade);
    TEXTMETRIC tm{};
    GetTextMetrics(dc(), &tm);
    for (const ExpectedKey& k : kExpectedKeys) {
        if (k.code == ' ') continue;
        SCOPED_TRACE(std::string("label '") + k.code + "'");
        const int x = 100 + k.x, y = 200 + 43 * (k.row - 1);
        // Search the face and its slopes; the well around them is black too.
        const int l = x, t = y, r = x + 28, b = y + 36;
        const Ink mine = InkOf(dc(), l, t, r, b, k.shift ? kBlueI : kBlackI);
        const Ink partner = InkOf(dc(), l, t, r, b, k.shift ? kBlackI : kBlueI);
        EXPECT_GT(mine.count, 0);
        EXPECT_GT(partner.count, 0);
        const Ink& high = k.shift ? mine : partner;
        const Ink& low = k.shift ? partner : mine;
        // Each glyph inside its own cell: high from y + 2, low from y + 13.
        EXPECT_GE(high.top, y + kHighTop);
        EXPECT_LE(high.bottom, y + kHighTop + tm.tmHeight);
        EXPECT_GE(low.top, y + kLowTop);
        EXPECT_LE(low.bottom, y + kLowTop + tm.tmHeight);
        EXPECT_GE(std::min(high.left, low.left), x + 7);
    }
}

TEST_F(KeyboardTest, LightShowsOnlyTheCharacterToType) {
    // "A" is shifted: red face, blue "A" high, no "a".
    KeyBoardLayout(dc(), 100, 200, 0, 0, 0, kGrey, kShade);
    KeyBoardLayout(dc(), 100, 200, 1, 0, 'A', kRed, kShade);
    const int x = 174, y = 286;  // row 3, column 2
    ExpectPixels(dc(), {
        {x, y, kWhiteI, "face outline"},
        {x + 2, y + 2, kRed, "face"},
        {x + 2, y + 27, kRed, "face"},
        {x + 19, y + 27, kRed, "face"},
        {x + 21, y + 10, kShade, "right slope"},
    });
    const Ink blue = InkOf(dc(), x, y, x + 28, y + 36, kBlueI);
    EXPECT_GT(blue.count, 10);
    EXPECT_GE(blue.top, y + kHighTop);
    EXPECT_LT(blue.bottom, y + kLowTop + 4) << "the A sits high";
    EXPECT_EQ(InkOf(dc(), x, y, x + 28, y + 36, kBlackI).count, 0) << "no a on a lit key";
    EXPECT_EQ(shiftit, 1);
    EXPECT_EQ(rtchar, 'a');
    EXPECT_EQ(host->waits, 0) << "lighting does not wait";

    // Lighting the space: the whole 221-wide bar red, and no label to see.
    KeyBoardLayout(dc(), 100, 200, 1, 0, ' ', kRed, kShade);
    EXPECT_EQ(InkOf(dc(), 260, 373, 479, 401, kRed).count, 219 * 28);
    ExpectPixels(dc(), {{480, 380, kShade, "space right slope"}, {259, 372, kWhiteI, "space outline"}});
    EXPECT_TRUE(canvas->savePng("/tmp/kelvaran-keyboard-lit.png"));
}

LRESULT PlainWindow(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(KeyboardTest, PressShowsThePressedLookDuringOneTickThenBothLabels) {
    openWindow(PlainWindow, 800, 600);
    const HDC wdc = GetDC(window);
    const HGDIOBJ old = SelectObject(wdc, font);
    KeyBoardLayout(wdc, 100, 200, 1, 0, 'A', kRed, kShade);  // lit first, as in a lesson

    const int x = 174, y = 286;
    const int32_t pressedAt = ClockTicks();
    KeyBoardLayout(wdc, 100, 200, 1, 1, 'a', kGrey, kShade);
    EXPECT_EQ(host->waits, 0) << "the press does not hold the thread";
    EXPECT_EQ(ClockTicks(), pressedAt);

    // The screen keeps the pressed look over the whole well until the next tick.
    ASSERT_EQ(holds(), 1);
    const Hold& hold = UserWindow(window)->holds[0];
    const RECT held = hold.rc;
    EXPECT_EQ(held.left, x - 9);
    EXPECT_EQ(held.top, y - 3);
    EXPECT_EQ(held.right, x + 21 + 11);
    EXPECT_EQ(held.bottom, y + 30 + 11);
    EXPECT_EQ(hold.until, pressedAt + 1);
    EXPECT_EQ(screenPixel(x + 3, y + 3), PaletteColor(kWhiteI));
    EXPECT_EQ(screenPixel(x, y), PaletteColor(kBlackI)) << "the pressed key sank into the well";
    EXPECT_EQ(screenPixel(x + 5, y + 5), PaletteColor(kGrey));
    int heldBlue = 0;
    for (int py = y; py < y + 36; ++py)
        for (int px = x; px < x + 31; ++px) heldBlue += IsInk(screenPixel(px, py), InkColour::Blue, 0);
    EXPECT_GT(heldBlue, 10) << "both labels while pressed";
    // Beneath it the key is already released.
    EXPECT_EQ(windowPixel(x, y), PaletteColor(kWhiteI));
    ReleaseDC(window, wdc);
    MSG msg;
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);  // the loop comes back: shown
    EXPECT_LE(host->lastPresent.left, x - 9);
    EXPECT_GE(host->lastPresent.right, x + 21 + 11);

    // At the next tick the hold ends and the released key is shown.
    passTicks(1);
    EXPECT_EQ(holds(), 0);
    EXPECT_EQ(screenPixel(x, y), PaletteColor(kWhiteI));

    // Afterwards: released, grey, "A" high in blue and "a" low in black.
    EXPECT_EQ(windowPixel(x, y), PaletteColor(kWhiteI));
    EXPECT_EQ(windowPixel(x + 2, y + 2), PaletteColor(kGrey));
    int red = 0;
    for (int py = y; py < y + 30; ++py)
        for (int px = x; px < x + 21; ++px) red += windowPixel(px, py) == PaletteColor(kRed);
    EXPECT_EQ(red, 0) << "the light is gone";
    const HDC check = GetDC(window);
    SelectObject(check, font);
    const Ink blue = InkOf(check, x, y, x + 28, y + 36, kBlueI);
    const Ink black = InkOf(check, x, y, x + 28, y + 36, kBlackI);
    EXPECT_GT(blue.count, 10);
    EXPECT_GT(black.count, 10);
    EXPECT_LT(blue.top, black.top) << "A above a";
    EXPECT_GE(black.top, y + kLowTop);
    EXPECT_EQ(shiftit, 0);
    EXPECT_EQ(rtchar, 'A');

    SelectObject(check, old);
    ReleaseDC(window, check);
}

TEST_F(KeyboardTest, ShiftKeysLitAndPutBack) {
    CNO = 100;
    RNO = 200;
    KeyBoardLayout(dc(), CNO, RNO, 0, 0, 0, kGrey, kShade);
    struct Step {
        int face;
        const char* name;
    } steps[] = {{kRed, "lit"}, {kKhaki, "put back"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ShiftKeyRedraw(dc(), s.face);
        ExpectPixels(dc(), {
            // Left: face (100, 329)-(176, 359).
            {100, 329, kWhiteI, "left face outline top-left"},
            {101, 330, s.face, "left face"},
            {174, 357, s.face, "left face"},
            {175, 358, kWhiteI, "left face outline bottom-right"},
            {176, 340, kShade, "left right slope"},
            {140, 359, kShade, "left bottom slope"},
            // Right: face (562, 329)-(638, 359), a pixel narrower than the full draw's.
            {562, 329, kWhiteI, "right face outline top-left"},
            {563, 330, s.face, "right face"},
            {636, 357, s.face, "right face"},
            {637, 358, kWhiteI, "right face outline bottom-right"},
            {638, 340, kShade, "right right slope"},
            {644, 340, kShade, "right right slope, outer line"},
            {645, 340, kBlackI, "the well where the wider key's slope was"},
        });
        EXPECT_EQ(InkOf(dc(), 101, 330, 175, 358, s.face).count, 74 * 28) << "no caption";
    }
    EXPECT_TRUE(canvas->savePng("/tmp/kelvaran-keyboard-shift.png"));
}

// The ink a key's labels add to the blank key, in the Devanagari face: the key drawn with its
// labels (both, or the code's own only) on a white canvas, against the same key blank.
struct LabelInk {
    Ink box;
    int x1, y1, x2, y2;                       // the key's face, right and bottom edges out
    std::vector<std::pair<int, int>> pixels;  // where the labels changed the key, from the box's corner
};
LabelInk DevanagariLabelInk(char code, bool both) {
    MemoryCanvas labelled(700, 450), blank(700, 450);
    const HFONT nirvel = FontMaker(17, 0, "Nirvel");
    LabelInk ink{};
    for (MemoryCanvas* c : {&labelled, &blank}) {
        const HGDIOBJ old = SelectObject(c->dc(), nirvel);
        LocationFinder(100, 200, code);
        ink.x1 = cnum, ink.y1 = rnum, ink.x2 = cnum + wid, ink.y2 = rnum + hgt;
        KeyButton(c->dc(), ink.x1, ink.y1, ink.x2, ink.y2, kGrey, kShade, dip, 0, both ? 1 : 0,
                  c == &labelled ? code : 0);
        SelectObject(c->dc(), old);
    }
    DeleteObject(nirvel);
    for (int y = ink.y1 - 10; y < ink.y2 + 15; ++y)
        for (int x = ink.x1 - 15; x < ink.x2 + 15; ++x)
            if (labelled.at(x, y) != blank.at(x, y)) {
                ink.pixels.push_back({x, y});
                ++ink.box.count;
                ink.box.left = std::min(ink.box.left, x), ink.box.right = std::max(ink.box.right, x);
                ink.box.top = std::min(ink.box.top, y), ink.box.bottom = std::max(ink.box.bottom, y);
            }
    for (auto& p : ink.pixels) p.first -= ink.box.left, p.second -= ink.box.top;
    return ink;
}

TEST_F(KeyboardTest, DevanagariLabelsStayOnTheirKeys) {
    // The conjuncts on S and Z are wider than a key, and the signs hang out of their cells.
    for (int code = 33; code <= 126; ++code) {
        SCOPED_TRACE(std::string("key of '") + char(code) + "'");
        const LabelInk ink = DevanagariLabelInk(char(code), true);
        ASSERT_GT(ink.box.count, 0);
        EXPECT_GE(ink.box.left, ink.x1);
        EXPECT_LT(ink.box.right, ink.x2);
        EXPECT_GE(ink.box.top, ink.y1);
        EXPECT_LT(ink.box.bottom, ink.y2);
    }
}

TEST_F(KeyboardTest, DevanagariLabelsAreAsLargeAsTheLatinOnes) {
    // The 17-pixel cell gives the Latin face a 16-pixel em; a Devanagari letter on its key is
    // as tall as the face draws it at that em.
    for (char code : {'k', 'K', 'g', 'v'}) {
        SCOPED_TRACE(std::string("label '") + code + "'");
        const LabelInk ink = DevanagariLabelInk(code, false);
        std::string error;
        const QImage shaped = HbViewNirvel(std::string(1, code), 16, &error);
        ASSERT_FALSE(shaped.isNull()) << error;
        const InkProfile letter = InkProfileOf(shaped, shaped.rect());
        EXPECT_NEAR(ink.box.bottom - ink.box.top, letter.bottom - letter.top, 1);
        EXPECT_NEAR(ink.box.right - ink.box.left, letter.right - letter.left, 1);
    }
}

TEST_F(KeyboardTest, KeysOfASignsSecondCodeAreToldFromItsFirst) {
    // ु, ू and the rakar each have a code placed for ठ and its like; the two labels of a sign
    // must not be one picture, wherever on the key each stands.
    const struct {
        char first, second;
    } pairs[] = {{'\'', ':'}, {'"', 'Y'}, {'|', 'X'}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(1, p.first) + " and " + p.second);
        const LabelInk first = DevanagariLabelInk(p.first, false), second = DevanagariLabelInk(p.second, false);
        std::set<std::pair<int, int>> a(first.pixels.begin(), first.pixels.end());
        std::set<std::pair<int, int>> b(second.pixels.begin(), second.pixels.end());
        int shared = 0;
        for (const auto& px : a) shared += int(b.count(px));
        const int either = int(a.size() + b.size()) - shared;
        EXPECT_LT(shared, either * 2 / 3) << "the same picture: " << shared << " of " << either << " pixels alike";
    }
}

TEST_F(KeyboardTest, CallsThatDrawNothing) {
    KeyBoardLayout(dc(), 100, 200, 0, 0, 0, kGrey, kShade);
    const std::vector<COLORREF> before = Snapshot();
    struct Case {
        int pres, spres;
        char kchar;
        const char* what;
    } cases[] = {
        {2, 0, 'a', "pres 2"},
        {2, 1, 'a', "pres 2, spres 1"},
        {-1, 0, 0, "pres -1"},
        {1, 0, 0, "light the zero that ends a line"},
        {1, 1, 0, "press the zero"},
        {1, 0, '\t', "light a tab"},
        {1, 1, 127, "press delete"},
        {1, 1, char(0xC3), "press a code above 127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBoardLayout(dc(), 100, 200, c.pres, c.spres, c.kchar, kRed, kShade);
        EXPECT_TRUE(Snapshot() == before) << "something was drawn";
        EXPECT_EQ(host->waits, 0);
    }
}

}  // namespace
