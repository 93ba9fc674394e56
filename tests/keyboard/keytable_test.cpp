// LocationFinder and the key table: every code's key, the globals the look-up leaves, and
// the codes that have no key.
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "keyboard/expected_keys.h"
#include "keyboard/keyboard.h"
#include "keyboard/keygrid.h"

namespace {

class LocationFinderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }

    // Junk in every global the look-up writes, so a test sees exactly what it wrote.
    static void Scribble() {
        cnum = rnum = -999;
        shiftit = 7;
        rtchar = '#';
        wid = cgap = rgap = hgt = -1;
    }
};

std::string CodeName(int code) {
    return "code " + std::to_string(code) + (code > 32 && code < 127 ? std::string(" '") + char(code) + "'" : "");
}

TEST_F(LocationFinderTest, EveryCodeFrom32To126FindsItsKey) {
    static_assert(sizeof kExpectedKeys / sizeof kExpectedKeys[0] == 95);
    for (const ExpectedKey& k : kExpectedKeys) {
        SCOPED_TRACE(CodeName(k.code));
        Scribble();
        LocationFinder(100, 200, k.code);
        EXPECT_TRUE(KeyFound());
        EXPECT_EQ(cnum, 100 + k.x);
        EXPECT_EQ(rnum, 200 + 43 * (k.row - 1));
        EXPECT_EQ(shiftit, k.shift);
        EXPECT_EQ(rtchar, k.partner);
        EXPECT_EQ(wid, k.code == ' ' ? 221 : 21);
        EXPECT_EQ(cgap, 16);
        EXPECT_EQ(rgap, 13);
        EXPECT_EQ(hgt, 30);
        // The key is the one named, and a character key of the grid.
        const KeySpot spot = KeyOf(k.code);
        EXPECT_EQ(spot.row, k.row);
        EXPECT_EQ(spot.column, k.column);
        EXPECT_EQ(GridAt(k.row, k.column).x, k.x);
        EXPECT_FALSE(GridAt(k.row, k.column).blank);
    }
}

TEST_F(LocationFinderTest, OriginMovesEveryKeyAlike) {
    struct Case {
        int c1, r1;
        char code;
        int cnum, rnum;
    } cases[] = {
        {100, 200, 'p', 488, 243},   // the example of the layout
        {0, 0, '~', 0, 0},
        {0, 0, ' ', 159, 172},
        {-50, -10, '?', 375, 119},   // an origin off the screen still adds up
        {7, 3, '|', 488, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CodeName(c.code) + " at " + std::to_string(c.c1) + "," + std::to_string(c.r1));
        Scribble();
        LocationFinder(c.c1, c.r1, c.code);
        EXPECT_EQ(cnum, c.cnum);
        EXPECT_EQ(rnum, c.rnum);
    }
}

TEST_F(LocationFinderTest, CodesWithoutAKeyLeaveTheResultsAsTheyWere) {
    // Control codes, delete, and 128..255, which a signed char makes negative.
    const int codes[] = {0, 1, 8, 9, 13, 27, 31, 127, 128, 160, 200, 255};
    for (int code : codes) {
        SCOPED_TRACE(CodeName(code));
        LocationFinder(100, 200, 'A');  // a real key first: row 3, shifted
        wid = cgap = rgap = hgt = -1;
        LocationFinder(100, 200, char(code));
        EXPECT_FALSE(KeyFound());
        EXPECT_EQ(cnum, 174);
        EXPECT_EQ(rnum, 286);
        EXPECT_EQ(shiftit, 1);
        EXPECT_EQ(rtchar, 'a');
        EXPECT_EQ(wid, 21);
        EXPECT_EQ(cgap, 16);
        EXPECT_EQ(rgap, 13);
        EXPECT_EQ(hgt, 30);
        EXPECT_EQ(KeyOf(char(code)).row, 0);
    }
    LocationFinder(100, 200, 'a');
    EXPECT_TRUE(KeyFound()) << "a key found after one that was not";
}

TEST_F(LocationFinderTest, GridRowsAndTheirCharacterlessKeys) {
    struct Row {
        int row, keys;
        const char* blank;  // per column: 'b' carries no character
        int lastX, lastWidth, lastHeight;
    } rows[] = {
        {1, 15, "..............b", 518, 21, 30},
        {2, 14, "b............b", 499, 40, 43},
        {3, 13, "b...........b", 481, 58, 30},
        {4, 12, "b..........b", 462, 77, 30},
        {5, 5, "bb.bb", 498, 41, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        ASSERT_EQ(kRowKeys[r.row], r.keys);
        for (int c = 1; c <= r.keys; ++c) {
            SCOPED_TRACE("column " + std::to_string(c));
            EXPECT_EQ(GridAt(r.row, c).blank, r.blank[c - 1] == 'b');
            if (c > 1) {
                EXPECT_GT(GridAt(r.row, c).x, GridAt(r.row, c - 1).x);
            }
        }
        const GridKey& last = GridAt(r.row, r.keys);
        EXPECT_EQ(last.x, r.lastX);
        EXPECT_EQ(last.width, r.lastWidth);
        EXPECT_EQ(last.height, r.lastHeight);
    }
    // Row 5 spaces its outer keys wider: 0/41, 102/41, the space bar 159/221, 396/41, 498/41.
    const int xs[] = {0, 102, 159, 396, 498}, widths[] = {41, 41, 221, 41, 41};
    for (int c = 1; c <= 5; ++c) {
        SCOPED_TRACE("row 5 column " + std::to_string(c));
        EXPECT_EQ(GridAt(5, c).x, xs[c - 1]);
        EXPECT_EQ(GridAt(5, c).width, widths[c - 1]);
    }
}

}  // namespace
