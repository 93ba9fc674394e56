// panel_test.cpp - the user panel: where its two frames lie and what they say.
#include "draw/frame.h"
#include "users/users_fixture.h"

namespace {

// Draws the user panel on memory canvases and checks it in two ways. Frame positions are tested by
// the colour of single points. Texts are tested by drawing the expected MessageFrame calls on a
// second canvas and counting the pixels that differ, so the wording, the place and the colours
// must all agree. SetUp puts the panel at 502,3 and selects user 2, and the tests then change the
// globals that the panel reads before they draw.
class UserPanelTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        MTOOLX3 = 502;
        MTOOLY3 = 3;
        setUser(2, "Chitra", "10.4", "22.6");
        iSele1 = 2;
        showinfo = 1;
    }
    // Pixels of a that differ from b inside (l, t)-(r, b).
    static int differences(const MemoryCanvas& a, const MemoryCanvas& b, int l, int t, int r, int bot) {
        int n = 0;
        for (int y = t; y < bot; ++y)
            for (int x = l; x < r; ++x) n += a.at(x, y) != b.at(x, y);
        return n;
    }
};

TEST_F(UserPanelTest, FramesLieUnderTheScriptFlagsWithTheNameBottomOfTheCaller) {
    const COLORREF black = PaletteColor(1), white = PaletteColor(10), face = PaletteColor(7),
                   shadow = PaletteColor(8);
    // The bottom edge is MTOOLY3 plus nameBottom: 3 + 46 = 49, or 3 + 44 = 47. The point at y = 47
    // tells the two apart, while the speed frame stays where it is.
    const struct {
        int nameBottom;
        COLORREF at47;  // the name frame's shaded bottom edge (47) or its inner lit edge (49 - 2)
    } rows[] = {{46, white}, {44, shadow}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nameBottom);
        MemoryCanvas c(700, 100);
        UserPanel(c.dc(), row.nameBottom);
        const struct {
            int x, y;
            COLORREF want;
        } points[] = {
            {500, 25, white}, {501, 26, black}, {502, 27, white}, {632, 26, black}, {633, 26, white},
            {505, 40, face},  {620, 40, face}, {510, 47, row.at47},
            {501, 48, black}, {632, 69, black}, {633, 70, white}, {500, 60, white},  // the speed frame
            {505, 60, face},
        };
        for (const auto& p : points)
            EXPECT_EQ(ColorName(c.at(p.x, p.y)), ColorName(p.want)) << "at " << p.x << "," << p.y;
        // Checked while the canvas is still alive; its own bitmap is not counted.
        EXPECT_EQ(leakedObjects(), 0);
    }
}

TEST_F(UserPanelTest, TheTextsAreTheNameAndTheSpeedOfTheMoment) {
    // With 'e' the average is taespeed, 22.6, shown as 23; with 'n' it is tanspeed, 10.4, shown as
    // 10. The last row sets letpermin as well, yet shows the average because lineSpeed is false.
    const struct {
        const char* what;
        char lanmode;
        float letpermin;
        bool whole;  // UserPanel, else UserSpeedPanel
        bool lineSpeed;
        const char* speedText;
    } rows[] = {
        {"English average 22.6", 'e', 0, true, false, "Avg.speed : 23 w/m"},
        {"after a switch to Devanagari", 'n', 0, true, false, "Avg.speed : 10 w/m"},
        {"a line just typed", 'e', 18.88f, false, true, "Speed : 19 w/m"},
        {"the speed panel alone, outside an exercise", 'e', 18.88f, false, false, "Avg.speed : 23 w/m"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        lanmode = row.lanmode;
        letpermin = row.letpermin;
        tanspeed = 10.4f;
        taespeed = 22.6f;
        MemoryCanvas got(700, 100), want(700, 100);
        if (row.whole) {
            UserPanel(got.dc(), 46);
            MessageFrame(want.dc(), 502, 27, 632, 49, "Chitra", 7, 8, 1);
        } else {
            // No name frame is drawn on the expected canvas here, so a name drawn by the speed
            // panel would count as a difference.
            UserSpeedPanel(got.dc(), row.lineSpeed);
        }
        MessageFrame(want.dc(), 502, 49, 632, 69, row.speedText, 7, 8, 1);
        EXPECT_EQ(differences(got, want, 0, 0, 700, 100), 0);
        EXPECT_EQ(leakedObjects(), 0);
    }
}

TEST_F(UserPanelTest, ANewUserWithNoSpeedsSeesZero) {
    setUser(0, "UserName1", "0", "0");
    iSele1 = 0;
    tanspeed = taespeed = 0;
    MemoryCanvas got(700, 100), want(700, 100);
    UserPanel(got.dc(), 46);
    MessageFrame(want.dc(), 502, 27, 632, 49, "UserName1", 7, 8, 1);
    MessageFrame(want.dc(), 502, 49, 632, 69, "Avg.speed : 0 w/m", 7, 8, 1);
    EXPECT_EQ(differences(got, want, 0, 0, 700, 100), 0);
}

TEST_F(UserPanelTest, NothingIsDrawnBeforeAUserIsIdentified) {
    // Either condition is enough by itself: showinfo at 0, or iSele1 at 10, which is no index of
    // the five users.
    const struct {
        int showinfo, user;
    } rows[] = {{0, 10}, {0, 2}, {1, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.showinfo) + " " + std::to_string(row.user));
        showinfo = int16_t(row.showinfo);
        iSele1 = int16_t(row.user);
        // The blank canvas gets nothing but the white both start with, so one stray pixel from
        // either call fails the test.
        MemoryCanvas got(700, 100), blank(700, 100);
        UserPanel(got.dc(), 44);
        UserSpeedPanel(got.dc(), true);
        EXPECT_EQ(differences(got, blank, 0, 0, 700, 100), 0);
    }
}

TEST_F(UserPanelTest, AHugeAverageFromADamagedFileIsCutToTheBuffer) {
    // "3e38" is a valid speed text: the figure has 39 digits, more than the 55-character
    // line can hold with its words.
    taespeed = 3e38f;
    lanmode = 'e';
    MemoryCanvas got(700, 100);
    UserPanel(got.dc(), 46);
    // The black point on the speed frame's edge shows that the panel was still drawn and not given
    // up.
    EXPECT_EQ(ColorName(got.at(501, 48)), ColorName(PaletteColor(1)));
    EXPECT_EQ(leakedObjects(), 0);
}

}  // namespace
