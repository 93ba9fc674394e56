// MessageFrame and CursorMaker: the frame's edges and face, the face-only repaint, the font
// left selected, and the caret's place and erasure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "support/headless.h"

namespace {

// Draws into an off-screen canvas and reads pixels, handle counts and globals back, so frame and
// caret drawing are checked without a window. The base fixture owns the canvas and compares the
// GDI object count around each test; the frame tests flood the canvas with a marker colour first,
// so untouched pixels can be told from painted ones. The caret fixture builds on it by selecting a
// large font and filling the global text buffers, because CursorMaker takes its text from globals
// and reports its position in lpointx and lpointy.
constexpr int kBlack = 1, kFace = 7, kShadow = 8, kWhite = 10;
const COLORREF kSentinel = RGB(255, 0, 255);  // not a colour the routines use

// One expected pixel; ExpectPixels turns colo into a colour through PaletteColor, except for 0,
// which stands for the marker.
struct Px {
    int x, y;
    int colo;  // 0: the sentinel, untouched
    const char* what;
};

class FrameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        canvas = std::make_unique<MemoryCanvas>(200, 120);
        // Counted after the canvas exists, so whatever the canvas holds is part of the baseline
        // and only later objects show up as a difference.
        baseline = GdiLiveObjects();
    }
    void TearDown() override {
        // Must run before canvas.reset(), since the baseline was taken with the canvas alive.
        EXPECT_EQ(GdiLiveObjects(), baseline) << "a pen, brush or font outlived its routine";
        canvas.reset();
        HeadlessTest::TearDown();
    }

    void ExpectPixels(const std::vector<Px>& table) const {
        for (const Px& p : table) {
            SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
            const COLORREF want = p.colo ? PaletteColor(p.colo) : kSentinel;
            EXPECT_EQ(canvas->at(p.x, p.y), want) << "got " << ColorName(canvas->at(p.x, p.y));
        }
    }

    // Pixels outside [l, r) x [t, b) that are not the sentinel.
    int ChangedOutside(int l, int t, int r, int b) const {
        // The right and bottom edges are exclusive, so a frame reaching pixel 110 is passed as r =
        // 111. The loop limits repeat the canvas size given in SetUp and have to change with it.
        int n = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                if ((x < l || x >= r || y < t || y >= b) && canvas->at(x, y) != kSentinel) ++n;
        return n;
    }

    std::unique_ptr<MemoryCanvas> canvas;
    int baseline = 0;
};

TEST_F(FrameTest, FullFrameEdgesInsideAThinBlackOutline) {
    canvas->fill(kSentinel);
    MessageFrame(canvas->dc(), 10, 10, 110, 40, "", kFace, kShadow, 1);
    // The outline (9, 9)-(111, 41) bounds everything drawn.
    EXPECT_EQ(ChangedOutside(9, 9, 111, 41), 0);
    // On the bottom and right the shadow shares row 40 and column 110 with the outline, so black
    // is expected there at the corners but shadow at mid-side. The face is inset 3 pixels from the
    // arguments: 10 + 3 = 13, 110 - 3 = 107, 40 - 3 = 37.
    ExpectPixels({
        {9, 9, kBlack, "outline top-left"},
        {110, 9, kBlack, "outline top-right"},
        {9, 40, kBlack, "outline bottom-left"},
        {110, 40, kBlack, "outline bottom-right"},
        {50, 9, kBlack, "outline top"},
        {9, 25, kBlack, "outline left"},
        {8, 25, 0, "outside left"},
        {111, 25, 0, "outside right"},
        // Outer edge: lit top and left, shadowed bottom and right.
        {50, 10, kWhite, "outer top"},
        {10, 25, kWhite, "outer left"},
        {50, 40, kShadow, "outer bottom"},
        {110, 25, kShadow, "outer right"},
        // Band between the edges.
        {50, 11, kFace, "band top"},
        {11, 25, kFace, "band left"},
        {50, 39, kFace, "band bottom"},
        {109, 25, kFace, "band right"},
        // Inner edge 2 pixels in: shadowed top and left, lit bottom and right.
        {50, 12, kShadow, "inner top"},
        {12, 25, kShadow, "inner left"},
        {50, 38, kWhite, "inner bottom"},
        {108, 25, kWhite, "inner right"},
        {50, 37, kWhite, "between the face and the inner bottom"},
        // The face (13, 13)-(107, 37).
        {13, 13, kFace, "face top-left"},
        {106, 36, kFace, "face bottom-right"},
        {60, 25, kFace, "face"},
    });
}

// With makit 0 just the face may change, whether the message is a text, empty or null. Refilling
// the canvas for each case keeps one case's paint from hiding a gap in the next.
TEST_F(FrameTest, FaceOnlyRepaintTouchesNothingOutsideTheFace) {
    struct Case {
        const char* mes;
        bool text;
    } cases[] = {{"Kelvaran", true}, {"", false}, {nullptr, false}};
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so the null case gets a label of
        // its own.
        SCOPED_TRACE(c.mes ? std::string("\"") + c.mes + "\"" : "no text");
        canvas->fill(kSentinel);
        MessageFrame(canvas->dc(), 10, 10, 110, 40, c.mes, kFace, kShadow, 0);
        EXPECT_EQ(ChangedOutside(13, 13, 107, 37), 0);
        ExpectPixels({
            {13, 13, kFace, "face top-left"},
            {106, 36, kFace, "face bottom-right"},
            {12, 13, 0, "left of the face"},
            {13, 12, 0, "above the face"},
            {107, 36, 0, "right of the face"},
            {106, 37, 0, "below the face"},
        });
        // The text: black, from (x1 + 4, y1 + 3).
        int ink = 0, left = 1000, top = 1000;
        for (int y = 13; y < 37; ++y)
            for (int x = 13; x < 107; ++x) {
                const COLORREF p = canvas->at(x, y);
                // Everything that differs from the face colour counts as ink, so left and top end
                // up as the ink's bounding corner. They start at 1000, beyond the canvas, and stay
                // there when nothing is found.
                if (p == PaletteColor(kFace)) continue;
                ++ink;
                left = std::min(left, x);
                top = std::min(top, y);
                // Comparing red with blue instead of demanding pure black lets through the grey
                // shades of smoothed glyph edges.
                EXPECT_EQ(GetRValue(p), GetBValue(p)) << "text is black on the grey face";
            }
        if (c.text) {
            EXPECT_GT(ink, 20);
            // With x1 = 10 the text starts at 14, which leaves face column 13 free of ink.
            EXPECT_GE(left, 14);
            EXPECT_GE(top, 13);
        } else {
            // Zero ink also proves that the fill covered the whole face, because a leftover marker
            // pixel would be counted.
            EXPECT_EQ(ink, 0);
        }
    }
}

TEST_F(FrameTest, LeavesTheStockVariablePitchFontSelected) {
    for (int makit : {1, 0}) {
        SCOPED_TRACE("makit " + std::to_string(makit));
        // A font unlike the stock one is selected first, so the check below can only pass if
        // MessageFrame selected its own.
        const HFONT mine = FontMaker(40, 0, "Times New Roman");
        const HGDIOBJ old = SelectObject(canvas->dc(), mine);
        MessageFrame(canvas->dc(), 10, 10, 110, 40, "Speed : 0 w/m", kFace, kShadow, makit);
        // SelectObject returns the object it replaces, so this one call reveals the font
        // MessageFrame left and puts the old one back. After it, the test's font is out of the
        // context and can be deleted.
        EXPECT_EQ(SelectObject(canvas->dc(), old), GetStockObject(ANSI_VAR_FONT));
        DeleteObject(mine);
    }
    // Both passes drew on the same canvas, full frame first, so the picture shows a complete frame
    // with its face repainted.
    EXPECT_TRUE(canvas->savePng("/tmp/kelvaran-frame.png"));
}

// Supplies a known font and known buffer contents, so that Width, measuring in the same device
// context, predicts where CursorMaker puts the caret.
class CaretTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        font = FontMaker(40, 0, "Times New Roman");
        oldFont = SelectObject(canvas->dc(), font);
        TEXTMETRIC tm{};
        GetTextMetrics(canvas->dc(), &tm);
        // The caret tests expect lpointy one such line height below r, and the bar 7 pixels above
        // lpointy.
        lineHeight = tm.tmHeight + tm.tmExternalLeading;
        // The two buffers begin with different letters, so the measured width tells which one was
        // read.
        std::strcpy(questext, "asdf jkl;");
        std::strcpy(freetext, "jj");
        editoron = 0;
    }
    void TearDown() override {
        // The font was made after the baseline was taken, so it has to be deselected and deleted
        // before the base TearDown compares the counts.
        SelectObject(canvas->dc(), oldFont);
        DeleteObject(font);
        FrameTest::TearDown();
    }

    // GetTextExtent packs width and height into one value; the low word is the width.
    int Width(const char* text, int n) const { return LOWORD(GetTextExtent(canvas->dc(), text, n)); }

    // The black runs on row y, as [start, end) pairs.
    std::vector<std::pair<int, int>> BlackRuns(int y) const {
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < 200; ++x) {
            if (canvas->at(x, y) != PaletteColor(kBlack)) continue;
            // A pixel that touches the end of the last run extends it, otherwise a new run opens:
            // black at 20 to 34 becomes the single pair {20, 35}.
            if (!runs.empty() && runs.back().second == x) ++runs.back().second;
            else runs.push_back({x, x + 1});
        }
        return runs;
    }

    HFONT font = 0;
    HGDIOBJ oldFont = 0;
    int lineHeight = 0;
};

using Runs = std::vector<std::pair<int, int>>;

TEST_F(CaretTest, NoCharactersPutsTheCaretAtTheLineStart) {
    const int c = 20, r = 10, bar = r + lineHeight - 7;
    CursorMaker(canvas->dc(), c, r, 0);
    EXPECT_EQ(lpointx, c);
    EXPECT_EQ(lpointy, r + lineHeight);
    EXPECT_EQ(BlackRuns(bar), (Runs{{c, c + 15}})) << "15 pixels long";
    EXPECT_TRUE(BlackRuns(bar - 1).empty()) << "1 pixel thick";
    EXPECT_TRUE(BlackRuns(bar + 1).empty()) << "1 pixel thick";
}

TEST_F(CaretTest, NextCallOnTheLineErasesTheOldBarAndDrawsTheNew) {
    const int c = 20, r = 10, bar = r + lineHeight - 7;
    const int x3 = Width(questext, 3), x4 = Width(questext, 4);
    // Without a real advance the two bars would coincide and the erase could not be seen.
    ASSERT_GT(x4, x3);
    CursorMaker(canvas->dc(), c, r, 3);
    EXPECT_EQ(BlackRuns(bar), (Runs{{c + x3, c + x3 + 15}}));
    CursorMaker(canvas->dc(), c, r, 4);
    // A bar left at c + x3 would either start this run too early or appear as a second run.
    EXPECT_EQ(BlackRuns(bar), (Runs{{c + x4, c + x4 + 15}})) << "the bar under the fourth character is gone";
    EXPECT_EQ(lpointx, c + x4);
    EXPECT_EQ(lpointy, r + lineHeight);
    // The old bar is erased white, not just covered.
    for (int x = c + x3; x < c + x4; ++x) EXPECT_EQ(canvas->at(x, bar), PaletteColor(kWhite)) << x;
    // An opaque background would paint a box behind the letters in the saved picture.
    SetBkMode(canvas->dc(), TRANSPARENT);
    TextOut(canvas->dc(), c, r, questext, 4);  // the line above the caret, to look at
    EXPECT_TRUE(canvas->savePng("/tmp/kelvaran-caret.png"));
}

TEST_F(CaretTest, EraseUsesTheRememberedOffsetOnTheCurrentLine) {
    // The erase lands on the line of the new call; the editor clears a left-over bar itself.
    const int c = 20, r1 = 0, r2 = 50;
    const int x3 = Width(questext, 3);
    CursorMaker(canvas->dc(), c, r1, 3);
    // The erase aims at c + x3 on the second line, where there is no bar, so the first line keeps
    // its own.
    CursorMaker(canvas->dc(), c, r2, 0);
    EXPECT_EQ(BlackRuns(r1 + lineHeight - 7), (Runs{{c + x3, c + x3 + 15}}));
    EXPECT_EQ(BlackRuns(r2 + lineHeight - 7), (Runs{{c, c + 15}}));
}

TEST_F(CaretTest, MeasuresTheLineBeingTyped) {
    struct Case {
        int editoron, i;
        const char* text;  // the characters in front of the caret
    } cases[] = {
        {0, 2, "as"},
        {1, 2, "jj"},
        {0, -5, ""},  // a count below zero measures nothing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("editoron " + std::to_string(k.editoron) + ", i " + std::to_string(k.i));
        editoron = int16_t(k.editoron);
        CursorMaker(canvas->dc(), 20, 10, k.i);
        // For the count of -5 the expected width is 0, which leaves the caret at column 20.
        EXPECT_EQ(lpointx, 20 + Width(k.text, int(std::strlen(k.text))));
    }
}

TEST_F(CaretTest, CountPastTheBufferMeasuresOnlyTheBuffer) {
    // A full line buffer, then a count far beyond it: only the buffer's own bytes count.
    std::memset(questext, 'm', sizeof questext - 1);
    questext[sizeof questext - 1] = 0;
    CursorMaker(canvas->dc(), 0, 10, int(sizeof questext));
    // Saved because the next call overwrites lpointx.
    const int16_t whole = lpointx;
    CursorMaker(canvas->dc(), 0, 10, 30000);
    EXPECT_EQ(lpointx, whole);
    // A lower bound, because a count of sizeof questext also takes in the terminating zero byte,
    // which may add a width of its own.
    EXPECT_GE(lpointx, Width(questext, int(sizeof questext) - 1));
}

}  // namespace
