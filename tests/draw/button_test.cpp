// button_test.cpp - picture buttons and the toolbar groups.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "core/globals.h"
#include "draw/button.h"
#include "support/headless.h"

namespace {

// The drawing routines take palette numbers while the canvas gives back colours, so the tests
// compare against these. kFace and kShade must stay in step with the 7 and 8 passed as face and
// shade in the calls below.
const COLORREF kBlack = PaletteColor(1);
const COLORREF kFace = PaletteColor(7);
const COLORREF kShade = PaletteColor(8);
const COLORREF kWhite = PaletteColor(10);

// A toolbar group as the window lays it out (all with dip 2).
struct Group {
    // stat is the group's number, its index in eachzero; stval and enval are its first and last
    // button, both included. sty 1 lays the buttons out in a row, 0 in a stack.
    int stat, stval, enval, tc, tr, wd, hg, sty;
};
// Entry 0 is blank so that a group's number is also its index here.
const Group kGroup[6] = {
    {},
    {1, 1, 6, 3, 3, 64, 64, 1},     // rows, game, free typing
    {2, 7, 9, 417, 3, 80, 18, 0},   // levels, stacked
    {3, 10, 11, 502, 3, 55, 20, 1}, // script flags
    {4, 12, 14, 3, 3, 80, 20, 1},   // free typing
    {5, 15, 16, 3, 3, 80, 20, 1},   // game
};

// Draws on a 640 x 360 memory canvas and checks after each test that no drawing object was left
// over. draw, click and push all go through MouseButtonManager: mak 1 draws the whole group, mak 0
// with justpush 0 is a click at (x, y), and mak 0 with justpush k pushes button k.
class Toolbar : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Group 1's grey bar runs from x 3 to 3 + axsiz, so 640 carries it past the right edge of
        // the canvas.
        axsiz = 640;
        canvas = std::make_unique<MemoryCanvas>(640, 360);
        // The count is taken after the canvas exists and compared before it is released, so
        // whatever the canvas itself holds is on both sides of the comparison.
        baseline = leakedObjects();
    }
    void TearDown() override {
        EXPECT_EQ(leakedObjects(), baseline) << "a pen, brush or bitmap outlived its routine";
        canvas.reset();
        HeadlessTest::TearDown();
    }

    HDC dc() const { return canvas->dc(); }

    int draw(const Group& g, int tc, int tr) {
        return MouseButtonManager(0, dc(), tc, tr, g.wd, g.hg, g.sty, 2, 7, 8, 1, 0, 0, 0,
                                  g.stval, g.enval, g.stat);
    }
    int draw(const Group& g) { return draw(g, g.tc, g.tr); }
    int click(const Group& g, int x, int y) {
        return MouseButtonManager(0, dc(), g.tc, g.tr, g.wd, g.hg, g.sty, 2, 7, 8, 0, x, y, 0,
                                  g.stval, g.enval, g.stat);
    }
    int push(const Group& g, int k) {
        return MouseButtonManager(0, dc(), g.tc, g.tr, g.wd, g.hg, g.sty, 2, 7, 8, 0, 0, 0, k,
                                  g.stval, g.enval, g.stat);
    }

    // Puts button k of the group down (0: none), keeping the group's flag in step.
    static void setDown(const Group& g, int k) {
        // Both have to change together: mstat holds the state of each button, and eachzero is 1
        // exactly when none of the group is down.
        for (int i = g.stval; i <= g.enval; ++i) mstat[i] = i == k ? 1 : 0;
        eachzero[g.stat] = k ? 0 : 1;
    }
    // The one button of the group that is down, 0 for none, -1 for more than one.
    static int downIn(const Group& g) {
        int found = 0;
        // A second button that is down turns the result into -1, and since -1 is not zero a third
        // one keeps it there.
        for (int i = g.stval; i <= g.enval; ++i)
            if (mstat[i] == 1) found = found ? -1 : i;
        return found;
    }
    // What the screen shows for button k: just inside its left edge the face is grey when
    // it is up and the dark slope shows when it is pushed in.
    bool looksDown(const Group& g, int k) const {
        // Along the layout the position comes from mxcor or mycor, so the group must have been
        // drawn first; across it, the group's own tc or tr is used. A group drawn elsewhere
        // therefore needs a Group with the moved corner.
        const int x = g.sty == 1 ? mxcor[k] : g.tc;
        const int y = g.sty == 1 ? g.tr : mycor[k];
        // With dip 2 and a face starting at x 3, this reads x 4: face when raised, but the last
        // dark column when sunken, where the face starts at 5. Any other colour means the button
        // is not where it was recorded.
        const COLORREF c = canvas->at(x + 1, y + g.hg / 2);
        EXPECT_TRUE(c == kFace || c == kShade) << "button " << k << ": " << ColorName(c);
        return c == kShade;
    }

    std::unique_ptr<MemoryCanvas> canvas;
    int baseline = 0;
};

// A picture with a different colour at every pixel, to see exactly where it lands.
QImage Pattern(int w, int h) {
    // The colours differ only up to 64 x 64: 63 * 4 is 252, while 64 * 4 is 256, which qRgb cuts
    // to 0 so that the colours repeat.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 4, y * 4, 77));
    return img;
}

struct Pixel {
    int x, y;
    COLORREF want;
};

// Goes on after a mismatch, so one run shows every wrong pixel, each with its place and both
// colours by name.
void ExpectPixels(const MemoryCanvas& c, const std::vector<Pixel>& px) {
    for (const Pixel& p : px) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(ColorName(c.at(p.x, p.y)), ColorName(p.want));
    }
}

// ---------------------------------------------------------------------------------------
// MouseButton

TEST_F(Toolbar, ThreeLooksOfAPlainButton) {
    // A 64 x 64 button at (3, 3) with dip 2 and no picture: well (0, 0)-(70, 70).
    struct Look {
        const char* name;
        int pres;
        std::vector<Pixel> px;
    };
    // Across the middle row, the raised button has its frame line at 0, light slope at 1 and 2,
    // face from 3 to 66, dark slope from 67 to 69 and line at 70. Sunken, the dark part covers 1
    // to 4 and the face 5 to 69. Without shadow sides the face reaches 67 and the right slope is
    // light.
    const Look looks[] = {
        {"raised", 0,
         {{0, 0, kBlack}, {70, 70, kBlack}, {0, 35, kBlack}, {35, 70, kBlack},
          {1, 35, kWhite}, {2, 35, kWhite}, {3, 35, kFace}, {35, 1, kWhite}, {35, 3, kFace},
          {35, 35, kFace}, {66, 35, kFace}, {67, 35, kShade}, {69, 35, kShade},
          {35, 66, kFace}, {35, 67, kShade}, {35, 69, kShade}, {68, 1, kWhite},
          {69, 1, kShade}, {67, 67, kFace}, {68, 68, kWhite}, {69, 69, kWhite}}},
        {"sunken", 1,
         {{0, 0, kBlack}, {1, 1, kShade}, {1, 35, kShade}, {4, 35, kShade}, {5, 35, kFace},
          {35, 4, kShade}, {35, 5, kFace}, {69, 35, kFace}, {35, 69, kFace},
          {69, 69, kFace}, {70, 35, kBlack}, {35, 70, kBlack}, {69, 1, kShade},
          {70, 1, kBlack}, {70, 70, kShade}, {3, 70, kShade}}},
        {"raised without shadow sides", 2,
         {{0, 0, kBlack}, {70, 70, kBlack}, {1, 35, kWhite}, {35, 1, kWhite},
          {67, 35, kFace}, {35, 67, kFace}, {68, 35, kWhite}, {69, 35, kWhite},
          {35, 69, kWhite}, {68, 68, kWhite}}},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        // Wiped each time, so that pixels left by the look before cannot pass for this one's.
        canvas->fill(kWhite);
        // The face is given by its corners, with right and bottom just past it: 67 is 3 + 64. The
        // frame line lies dip + 1 pixels outside, at 0 and 70.
        MouseButton(0, dc(), 3, 3, 67, 67, 7, 8, 2, 0, 0, l.pres, "nosuchpicture");
        ExpectPixels(*canvas, l.px);
    }
}

TEST_F(Toolbar, PictureIsCopiedUnscaledTwoPixelsInsideTheFace) {
    SetTestPicture("toolpattern", Pattern(64, 64));
    struct Case {
        const char* name;
        int pres, faceLeft;  // the sunken face moves dip pixels right and down
    } cases[] = {{"raised", 0, 3}, {"sunken", 1, 5}, {"shadowless", 2, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        canvas->fill(kWhite);
        MouseButton(0, dc(), 3, 3, 67, 67, 7, 8, 2, 0, 0, k.pres, "toolpattern");
        // Raised, the picture starts at 3 + 2 = 5 and its 61 columns end at 65, so the check at
        // org + 61 reads 66, the last face column. Sunken, it starts at 7 and ends at 67.
        const int org = k.faceLeft + 2;
        // Mismatches are counted and reported once, as a shifted picture could otherwise print up
        // to 3,721 failures.
        int wrong = 0;
        for (int dy = 0; dy < 61; ++dy)
            for (int dx = 0; dx < 61; ++dx)
                if (canvas->at(org + dx, org + dy) != RGB(dx * 4, dy * 4, 77)) ++wrong;
        EXPECT_EQ(wrong, 0) << "picture pixels out of place";
        // The block is 3 pixels narrower than the face span: the picture's last three
        // columns and rows are not shown, and the face shows beside and below it.
        EXPECT_EQ(ColorName(canvas->at(org + 61, org + 30)), ColorName(kFace));
        EXPECT_EQ(ColorName(canvas->at(org + 30, org + 61)), ColorName(kFace));
        EXPECT_EQ(ColorName(canvas->at(org - 1, org + 30)), ColorName(kFace));
        EXPECT_EQ(ColorName(canvas->at(org + 30, org - 1)), ColorName(kFace));
    }
}

TEST_F(Toolbar, FrameLargerThanThePictureShowsOnlyThePicturesOwnPixels) {
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(qRgb(255, 0, 0));
    SetTestPicture("toolsmall", small);
    // A picture frame as the splash uses it: dip 5, much larger than the picture.
    MouseButton(0, dc(), 20, 20, 220, 140, 7, 8, 5, 0, 0, 0, "toolsmall");
    // The picture was filled with pure red, and the check relies on palette entry 2 being that
    // same colour. It starts at 20 + 2 = 22, so its 20 columns end at 41 and its 10 rows at 31;
    // the pixels at 42 and 32 must already be face.
    const COLORREF red = PaletteColor(2);
    ExpectPixels(*canvas, {{22, 22, red}, {41, 22, red}, {22, 31, red}, {41, 31, red},
                           {42, 22, kFace}, {22, 32, kFace}, {42, 32, kFace},
                           {150, 100, kFace}, {21, 21, kFace}});
}

TEST_F(Toolbar, MissingPictureLeavesThePlainFace) {
    const char* names[] = {"nosuchpicture", " ", "", nullptr, "bmap99", "../bmap1"};
    for (const char* name : names) {
        // A std::string must not be built from a null pointer, so that case gets its label
        // separately.
        SCOPED_TRACE(name ? std::string("\"") + name + "\"" : std::string("null"));
        canvas->fill(kWhite);
        // The face is black here on a canvas just filled white, so any of its 110 x 70 pixels left
        // unpainted is counted. With dip 5 the frame line falls at 10 - 5 - 1 = 4.
        MouseButton(0, dc(), 10, 10, 120, 80, 1, 8, 5, 0, 0, 0, name);
        int notFace = 0;
        for (int y = 10; y < 80; ++y)
            for (int x = 10; x < 120; ++x) notFace += canvas->at(x, y) != kBlack;
        EXPECT_EQ(notFace, 0);
        ExpectPixels(*canvas, {{4, 4, kBlack}, {5, 40, kWhite}, {122, 40, kShade}});
    }
}

// ---------------------------------------------------------------------------------------
// MouseButtonManager: drawing

TEST_F(Toolbar, GroupsAreLaidOutWhereTheirButtonsAreRecorded) {
    // The step from one button to the next is its size plus twice the dip plus 1, which lets
    // neighbours share a frame line: 64 + 4 + 1 = 69 gives 3, 72, 141, and the stacked 18 + 4 + 1
    // = 23 gives 3, 26, 49.
    struct Case {
        int group;
        std::vector<int> xs, ys;  // of the group's buttons in order
    } cases[] = {
        {1, {3, 72, 141, 210, 279, 348}, {3, 3, 3, 3, 3, 3}},
        {2, {417, 417, 417}, {3, 26, 49}},
        {3, {502, 562}, {3, 3}},
        {4, {3, 88, 173}, {3, 3, 3}},
        {5, {3, 88}, {3, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "group " << k.group);
        const Group& g = kGroup[k.group];
        // Drawing hits no button, and the manager reports that as one past the last number, 7 for
        // group 1.
        EXPECT_EQ(draw(g), g.enval + 1);
        for (int i = g.stval; i <= g.enval; ++i) {
            SCOPED_TRACE(testing::Message() << "button " << i);
            // mxcor and mycor are indexed by button number, the expected lists from 0.
            EXPECT_EQ(mxcor[i], k.xs[size_t(i - g.stval)]);
            EXPECT_EQ(mycor[i], k.ys[size_t(i - g.stval)]);
        }
    }
}

TEST_F(Toolbar, GroupOneHasItsBarAndWells) {
    // Only mstat is set, without eachzero: the look of a drawn button is expected to follow mstat.
    mstat[1] = 1;
    draw(kGroup[1]);
    ExpectPixels(*canvas, {
                              // the well of button 1: (0, 0)-(70, 70)
                              {0, 0, kBlack}, {0, 70, kBlack}, {70, 0, kBlack},
                              {70, 70, kBlack}, {0, 35, kBlack},
                              // the grey bar (3, 0)-(3 + axsiz, 71) beyond the last button
                              {420, 0, kBlack}, {420, 1, kFace}, {500, 35, kFace},
                              {639, 69, kFace}, {420, 70, kBlack}, {420, 71, kWhite},
                              // the last well ends at 348 + 64 + 2 + 1
                              {414, 35, kShade}, {415, 35, kBlack}, {416, 35, kFace},
                          });
    EXPECT_TRUE(looksDown(kGroup[1], 1));
    for (int k = 2; k <= 6; ++k) EXPECT_FALSE(looksDown(kGroup[1], k)) << k;
}

TEST_F(Toolbar, StackedGroupHasNoBar) {
    draw(kGroup[2]);
    // The frame line is at 417 - 3 = 414. The white points on both sides of the stack are bare
    // canvas, which a bar like group 1's would have covered.
    ExpectPixels(*canvas, {{414, 0, kBlack}, {417, 10, kFace}, {600, 10, kWhite},
                           {600, 40, kWhite}, {3, 10, kWhite}});
}

TEST_F(Toolbar, EveryGroupInBothStates) {
    // Up along the top, every button down below: the picture to look at.
    struct Place {
        int group, tc, tr, down;
    } places[] = {
        {1, 3, 3, 0},     {2, 417, 3, 0},   {3, 502, 3, 0},   {1, 3, 90, 1},
        {2, 417, 90, 1},  {3, 502, 90, 1},  {4, 3, 190, 0},   {5, 3, 225, 0},
        {4, 3, 260, 1},   {5, 3, 295, 1},
    };
    // Group 1 has to come before groups 2 and 3 in the same row, because its bar reaches across
    // their places and would paint over them.
    for (const Place& p : places) {
        const Group& g = kGroup[p.group];
        // Having all buttons down at once breaks the radio rule, but a plain draw shows mstat as
        // it finds it.
        for (int i = g.stval; i <= g.enval; ++i) mstat[i] = int16_t(p.down);
        draw(g, p.tc, p.tr);
        // Checked before the next place is drawn, since drawing the same group again overwrites
        // its recorded positions.
        for (int i = g.stval; i <= g.enval; ++i)
            EXPECT_EQ(looksDown({g.stat, g.stval, g.enval, p.tc, p.tr, g.wd, g.hg, g.sty}, i),
                      p.down == 1)
                << "button " << i;
    }
    // The test also fails if this picture cannot be written.
    EXPECT_TRUE(canvas->savePng("/tmp/kelvaran-toolbar.png"));
}

// Groups 4 and 5 start at the same corner as group 1, so they are moved down to 100 and 140 to
// keep all five visible together.
TEST_F(Toolbar, ButtonsShowTheirOwnPictures) {
    // Each button shows "bmap" + its number; where a picture is bundled, its pixels appear.
    for (int n = 1; n <= 5; ++n) draw(kGroup[n], kGroup[n].tc, n == 4 ? 100 : n == 5 ? 140 : 3);
    for (int n = 1; n <= 5; ++n) {
        const Group& g = kGroup[n];
        for (int k = g.stval; k <= g.enval; ++k) {
            SCOPED_TRACE(testing::Message() << "bmap" << k);
            const std::string name = "bmap" + std::to_string(k);
            const HBITMAP pic = LoadBitmap(0, name.c_str());
            if (!pic) {
                ADD_FAILURE() << name << " is not bundled";
                continue;
            }
            const HDC mem = CreateCompatibleDC(0);
            const HGDIOBJ old = SelectObject(mem, pic);
            // The shown block is the button's size less 3 each way, 61 x 61 for group 1 and 77 x
            // 15 for the levels. The offset of 2 fits raised buttons only; a sunken one has its
            // picture dip pixels further right and down.
            int wrong = 0;
            for (int dy = 0; dy < g.hg - 3; ++dy)
                for (int dx = 0; dx < g.wd - 3; ++dx)
                    if (canvas->at(mxcor[k] + 2 + dx, mycor[k] + 2 + dy) != GetPixel(mem, dx, dy))
                        ++wrong;
            EXPECT_EQ(wrong, 0);
            // The order matters: a bitmap still selected into a device context cannot be deleted,
            // and a leftover object would fail the count in TearDown.
            SelectObject(mem, old);
            DeleteDC(mem);
            DeleteObject(pic);
        }
    }
}

// ---------------------------------------------------------------------------------------
// MouseButtonManager: clicks and pushes

TEST_F(Toolbar, HitRangesMeetWithoutGaps) {
    draw(kGroup[1]);
    draw(kGroup[2]);
    // Each button owns the span from 2 pixels before its face to 2 after it: button 1 has 1 to 69,
    // button 2 has 70 to 138. inBand tells whether the point lies within the group's thickness, y
    // 1 to 69 for group 1 and x 415 to 499 for group 2; a point can be in the band and still miss
    // every button.
    struct Case {
        int group, x, y;
        int want;  // the button hit, 0 for none
        bool inBand;
    } cases[] = {
        {1, 1, 40, 1, true},     {1, 69, 40, 1, true},   {1, 70, 40, 2, true},
        {1, 100, 40, 2, true},   {1, 138, 40, 2, true},  {1, 139, 40, 3, true},
        {1, 345, 40, 5, true},   {1, 346, 40, 6, true},  {1, 414, 40, 6, true},
        {1, 415, 40, 0, true},   {1, 0, 40, 0, true},    {1, 100, 1, 2, true},
        {1, 100, 69, 2, true},   {1, 100, 70, 0, false}, {1, 100, 0, 0, false},
        {2, 450, 1, 7, true},    {2, 450, 23, 7, true},  {2, 450, 24, 8, true},
        {2, 450, 47, 9, true},   {2, 450, 69, 9, true},  {2, 450, 70, 0, true},
        {2, 415, 30, 8, true},   {2, 499, 30, 8, true},  {2, 414, 30, 0, false},
        {2, 500, 30, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "group " << k.group << " at (" << k.x << ", " << k.y << ")");
        const Group& g = kGroup[k.group];
        // Emptied for every case, since a click on a button that is already down lifts it and
        // downIn would then give 0.
        setDown(g, 0);
        paryo = 0;
        const int got = click(g, k.x, k.y);
        EXPECT_EQ(downIn(g), k.want);
        EXPECT_EQ(paryo, k.want ? 1 : 0);
        EXPECT_EQ(eachzero[g.stat], k.want ? 0 : 1);
        // Outside the band the result means nothing; callers look at paryo first.
        if (k.inBand) {
            // A hit returns the button's number, a miss within the band one past the last.
            EXPECT_EQ(got, k.want ? k.want : g.enval + 1);
        }
    }
}

// A click toggles its button and sets paryo; a push only ever puts its button down and leaves
// paryo at 0. Either way the group's other button is lifted. The click that lifts 3 still returns
// 3, so the result alone does not tell whether the button is now down.
TEST_F(Toolbar, GroupsBehaveAsRadioButtonsThatCanBeEmptied) {
    struct Step {
        const char* what;
        int group, x, y, justpush;  // a click at (x, y), or a push when justpush is not 0
        int result, down, paryo;    // down: the button down afterwards, 0 for none
    } steps[] = {
        {"push 1 into the empty group", 1, 0, 0, 1, 1, 1, 0},
        {"click 3 while 1 is down", 1, 170, 40, 0, 3, 3, 1},
        {"click 3 again lifts it", 1, 170, 40, 0, 3, 0, 1},
        {"click 6 into the empty group", 1, 400, 10, 0, 6, 6, 1},
        {"click beside the group", 1, 415, 40, 0, 7, 6, 0},
        {"push 2 lifts 6", 1, 0, 0, 2, 2, 2, 0},
        {"push 2 again changes nothing", 1, 0, 0, 2, 2, 2, 0},
        {"push 8 into levels", 2, 0, 0, 8, 8, 8, 0},
        {"push 8 again changes nothing", 2, 0, 0, 8, 8, 8, 0},
        {"click 9 below 8", 2, 450, 60, 0, 9, 9, 1},
        {"push 3 is not a level", 2, 0, 0, 3, 10, 9, 0},
        {"click 11 beside the flag 10", 3, 600, 10, 0, 11, 11, 1},
        {"push 10 swaps the flags", 3, 0, 0, 10, 10, 10, 0},
    };
    // The steps run on from one another, so the groups are emptied and drawn once here and not
    // between steps. looksDown also needs the pixels and positions this leaves.
    for (int n = 1; n <= 3; ++n) {
        setDown(kGroup[n], 0);
        draw(kGroup[n]);
    }
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const Group& g = kGroup[s.group];
        paryo = 0;
        EXPECT_EQ(MouseButtonManager(0, dc(), g.tc, g.tr, g.wd, g.hg, g.sty, 2, 7, 8, 0, s.x,
                                     s.y, s.justpush, g.stval, g.enval, g.stat),
                  s.result);
        EXPECT_EQ(downIn(g), s.down);
        EXPECT_EQ(eachzero[g.stat], s.down ? 0 : 1);
        EXPECT_EQ(paryo, s.paryo);
        // What shows on the screen follows the state at once.
        for (int i = g.stval; i <= g.enval; ++i) EXPECT_EQ(looksDown(g, i), i == s.down) << i;
    }
}

TEST_F(Toolbar, PushingTheButtonThatIsDownDrawsNothing) {
    const Group& g = kGroup[2];
    // Set before drawing, so that 8 is already shown pushed in and the push has nothing to change.
    setDown(g, 8);
    draw(g);
    // A mark on the face of 8: a redraw would paint over it.
    SetPixel(dc(), 430, 35, PaletteColor(3));
    EXPECT_EQ(push(g, 8), 8);
    EXPECT_EQ(ColorName(canvas->at(430, 35)), ColorName(PaletteColor(3)));
    EXPECT_EQ(downIn(g), 8);
}

TEST_F(Toolbar, ClickOutsideTheBandChangesNothing) {
    const Group& g = kGroup[1];
    setDown(g, 2);
    draw(g);
    SetPixel(dc(), 100, 40, PaletteColor(3));
    paryo = 0;
    // y 70 is the first row below the band. The result is not checked, as it has no meaning there.
    click(g, 100, 70);
    EXPECT_EQ(paryo, 0);
    EXPECT_EQ(downIn(g), 2);
    EXPECT_EQ(eachzero[1], 0);
    EXPECT_EQ(ColorName(canvas->at(100, 40)), ColorName(PaletteColor(3)));
}

TEST_F(Toolbar, GroupMarkedDownWithNoneDownLiftsNothing) {
    // Against the invariant: the group says a button is down but none is.
    const Group& g = kGroup[1];
    draw(g);
    setDown(g, 0);
    // Must follow setDown, which has just set the flag to 1 for an empty group.
    eachzero[1] = 0;
    struct Case {
        const char* what;
        int x, y, justpush, want;
    } cases[] = {{"click 2", 100, 40, 0, 2}, {"push 4", 0, 0, 4, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The case before left its button down, so the contradictory state is built again.
        // Afterwards just the requested button may be down, which puts mstat and eachzero back in
        // agreement.
        setDown(g, 0);
        eachzero[1] = 0;
        EXPECT_EQ(MouseButtonManager(0, dc(), g.tc, g.tr, g.wd, g.hg, g.sty, 2, 7, 8, 0, k.x,
                                     k.y, k.justpush, g.stval, g.enval, g.stat),
                  k.want);
        EXPECT_EQ(downIn(g), k.want);
        EXPECT_EQ(eachzero[1], 0);
    }
}

TEST_F(Toolbar, NumbersOutsideTheTablesAreRefused) {
    // Button numbers run 1..16 and groups 1..5; nothing is read or written outside them.
    struct Case {
        const char* what;
        int stval, enval, stat;
    } cases[] = {{"group 0", 1, 6, 0}, {"group 6", 1, 6, 6}, {"button 0", 0, 3, 1},
                 {"button 17", 15, 17, 5}, {"reversed", 6, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both drawing and clicking must refuse. The click at (30, 30) would land on the first
        // button if the numbers were accepted.
        for (int mak : {1, 0}) {
            paryo = 0;
            // A refusal looks like a miss, enval + 1 whatever enval is: 18 for button 17, and 2
            // for the reversed range.
            EXPECT_EQ(MouseButtonManager(0, dc(), 3, 3, 64, 64, 1, 2, 7, 8, mak, 30, 30, 0,
                                         k.stval, k.enval, k.stat),
                      k.enval + 1);
            EXPECT_EQ(paryo, 0);
        }
    }
    // This point is inside the first 64 x 64 face at (3, 3), so it would no longer be white if any
    // of the calls had drawn.
    EXPECT_EQ(ColorName(canvas->at(30, 30)), ColorName(kWhite));
}

}  // namespace
