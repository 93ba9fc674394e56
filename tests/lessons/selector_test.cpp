// selector_test.cpp - Selector: lesson file names, the missing-file report, the one question
// for the user, starting and stopping an exercise.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "draw/kit.h"
#include "lessons/lesson_fixture.h"
#include "lessons/lessons.h"
#include "platform/user/user_private.h"
#include "users/users.h"

namespace {

// Drives Selector on a real window with lesson files and checks what it leaves in the globals, in
// the host's record of beeps, boxes and dialogs, and on the screen. The fixture starts with a
// known user, so a start asks nothing; tests of the question first clear showinfo and queue the
// answers in dialogScript, because the dialog runs inside the select call. State carries over from
// one select to the next within a test, which is how stopping, restarting and changing lessons are
// checked.
constexpr int kUserOk = 1, kUserCancel = 2, kUserListBox = 1001;

class SelectorTest : public LessonTest {
protected:
    void SetUp() override {
        LessonTest::SetUp();
        UsersForgetDialogMemory();
        lstrcpy(UserList[0], "Asha");
        lstrcpy(UserList[1], "Bikram");
        // Only user 1 has speeds, and the two differ, so a test can tell both which user was taken
        // and which script's speed was loaded.
        lstrcpy(Userespeed[1], "27");
        lstrcpy(Usernspeed[1], "14");
    }
    void select(int bret, int rret, char last = 'A') { Selector(bret, rret, window, dc, 0, last); }

    // Whether the window shows, pixel for pixel, what UserPanel draws for the current user.
    bool userPanelShown() {
        // The canvas uses window coordinates, so it must be large enough for the compared area,
        // which runs from (501, 26) to (632, 69) with the fixture's layout.
        MemoryCanvas expected(640, 80);
        UserPanel(expected.dc(), 46);
        for (int y = MTOOLY3 + 23; y <= MTOOLY3 + 66; ++y)
            for (int x = MTOOLX3 - 1; x <= MTOOLX3 + 130; ++x)
                if (windowPixel(x, y) != expected.at(x, y)) return false;
        return true;
    }
    // The area invalidated since the last ValidateRect; a test that checks its edges validates the
    // window first.
    RECT pending() { return UserWindow(window)->update; }
};

TEST_F(SelectorTest, NamesTheLessonFileByVariantScriptGroupAndLevel) {
    struct NameCase {
        char script;
        int free;
        int bret, rret;
        std::set<std::string> names;  // every name a start may pick
        std::vector<const char*> files;  // written in the working directory, in any case
    };
    // Script 'e', group 4 and level 3 give kelv1e43.lsn or kelv2e43.lsn, the first digit being the
    // variant. Where no files are listed, the start uses the installed lessons.
    const NameCase cases[] = {
        {'e', 0, 1, 2, {"kelv1e12.lsn", "kelv2e12.lsn"}, {}},
        {'e', 0, 4, 3, {"kelv1e43.lsn", "kelv2e43.lsn"}, {}},
        {'n', 0, 3, 1, {"kelv1n31.lsn", "kelv2n31.lsn"}, {"kelv1n31.lsn", "KELV2N31.LSN"}},
        // The drill has one text: never a second variant, and found in the case it was
        // written in.
        {'n', 1, 5, 1, {"kelv1n51.lsn"}, {"Kelv1n51.lsn"}},
        {'e', 1, 5, 1, {"kelv1e51.lsn"}, {"Kelv1e51.lsn"}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.script) + " " + std::to_string(c.bret) + std::to_string(c.rret));
        for (const char* f : c.files) writeFile(f, "asdf jkl; asdf jkl;");
        lanmode = c.script;
        freetype = int16_t(c.free);
        std::set<std::string> seen;
        // The variant is drawn at random, so one start proves little. The names from 24 seeds are
        // collected, and the set must match exactly: both variants have to turn up, and no other
        // name may.
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            RandomSeed(seed * 2654435761u);
            select(c.bret, c.rret);
            seen.insert(LessonFile);
            EXPECT_EQ(std::strlen(LessonFile), 12u);
        }
        EXPECT_EQ(seen, c.names);
        EXPECT_TRUE(host->boxes.empty()) << host->boxes.front().text;
        EXPECT_EQ(justdoit, 1);
        EXPECT_GT(std::strlen(questext), 0u);
    }
    EXPECT_TRUE(host->dialogsShown.empty()) << "a user was known";
}

TEST_F(SelectorTest, StopsWhenTheGroupOrTheLevelIsZero) {
    const int stops[][2] = {{0, 0}, {0, 2}, {2, 0}};
    for (const auto& s : stops) {
        SCOPED_TRACE("Selector(" + std::to_string(s[0]) + ", " + std::to_string(s[1]) + ")");
        // Each round starts a running exercise with a lit key, so that the stop has something to
        // undo.
        select(1, 1);
        ASSERT_EQ(justdoit, 1);
        ASSERT_TRUE(keyLit(rechar));
        ValidateRect(window, nullptr);
        letpermin = 88;  // the speed panel was showing a line's speed
        // Wipes x 500 to 642 and y 23 to 73, more than userPanelShown compares, so the later check
        // passes only if the stop draws the panel again.
        RangeErase(dc, MTOOLX3 - 2, MTOOLY3 + 20, MTOOLX3 + 140, MTOOLY3 + 70, 3);

        select(s[0], s[1]);
        EXPECT_EQ(justdoit, 0);
        EXPECT_EQ(litKeys(), 0);
        const RECT r = pending();
        EXPECT_EQ(r.left, 0);
        // The strip runs from 89 to 184 and ends above the keyboard at 194, so the keys must
        // already be unlit on the screen without waiting for a repaint.
        EXPECT_EQ(r.top, TROW);
        EXPECT_EQ(r.right, xsiz);
        EXPECT_EQ(r.bottom, RNO - 10);
        EXPECT_TRUE(userPanelShown()) << "the average is back in the speed panel";
    }
}

// A missing lesson is told; the exercise that runs goes on with its own lesson file, so its
// next line comes, not the same line for ever.
TEST_F(SelectorTest, AMissingFileIsReportedAndTheRunningLessonGoesOn) {
    for (const char* f : {"kelv1e11.lsn", "kelv2e11.lsn"})
        writeFile(f, "aaaa aaaa aaaa aaaa aaaa ssss ssss ssss ssss ssss ");
    select(1, 1);
    type(questext[0]);
    ASSERT_EQ(di, 0);
    const std::string line = questext, running = LessonFile;
    const std::vector<uint32_t> before(UserWindow(window)->framebuffer.px.begin(),
                                       UserWindow(window)->framebuffer.px.end());
    const int16_t oldTem = tem, oldQdisp = qdisp, oldDi = di, oldNtime = ntime;
    const char oldRechar = rechar;

    // No drill file was ever written, so the drill's name finds nothing outside free typing.
    select(5, 1);
    EXPECT_EQ(host->beeps, std::vector<unsigned>{0});
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].text, "Missing Data File");
    EXPECT_EQ(host->boxes[0].caption, "Message");
    EXPECT_EQ(host->boxes[0].type, unsigned(MB_ICONEXCLAMATION | MB_OK));
    EXPECT_EQ(LessonFile, running) << "the lesson that runs keeps its file";
    EXPECT_EQ(justdoit, 1);
    EXPECT_EQ(tem, oldTem);
    EXPECT_EQ(qdisp, oldQdisp);
    EXPECT_EQ(di, oldDi);
    EXPECT_EQ(ntime, oldNtime);
    EXPECT_EQ(rechar, oldRechar);
    EXPECT_EQ(questext, line);
    EXPECT_TRUE(host->dialogsShown.empty());
    // Below the toolbar, which shows the running lesson's buttons pressed again.
    const auto& px = UserWindow(window)->framebuffer.px;
    const size_t fromText = size_t(TROW - 8) * size_t(UserWindow(window)->framebuffer.width);
    EXPECT_TRUE(std::equal(px.begin() + long(fromText), px.end(), before.begin() + long(fromText)))
        << "the running exercise stays on screen as it was";

    // The exercise goes on, and the end of the line brings the lesson's next line.
    for (size_t i = 1; i < line.size(); ++i) type(line[size_t(i)]);
    EXPECT_EQ(di, -1);
    EXPECT_EQ(std::string(questext).substr(0, 4), "ssss") << "not " << line << " again";
    EXPECT_EQ(host->beeps.size(), 1u);

    // With no exercise running, the name is the one asked for, as before.
    select(0, 0);
    select(5, 1);
    EXPECT_STREQ(LessonFile + 5, "e51.lsn");
}

TEST_F(SelectorTest, TheFirstStartAsksForTheUserOnce) {
    showinfo = 0;
    // A value other than the row picked below, so the 1 found afterwards must come from the
    // dialog.
    iSele1 = 10;
    lanmode = 'e';
    host->dialogScript = {DialogStep::pick(kUserListBox, 1), DialogStep::click(kUserOk)};
    select(2, 3);
    EXPECT_EQ(host->dialogsShown, std::vector<std::string>{"listdialog"});
    EXPECT_EQ(iSele1, 1);
    EXPECT_EQ(showinfo, 1);
    EXPECT_EQ(taespeed, 27.0f);
    EXPECT_TRUE(userPanelShown()) << "Bikram with his English average";
    EXPECT_EQ(justdoit, 1);
    EXPECT_EQ(tem, 1);
    EXPECT_TRUE(keyLit(questext[0]));
    snapshot("selector-after-user-chosen");

    // Another lesson, another script: no question.
    lanmode = 'n';
    select(1, 1);
    EXPECT_EQ(host->dialogsShown.size(), 1u);
    EXPECT_EQ(justdoit, 1);
    // Index 5 is the script letter, as in kelv1n11.lsn.
    EXPECT_EQ(LessonFile[5], 'n');
}

TEST_F(SelectorTest, ACancelledFirstQuestionStartsNothingAndRaisesTheButtons) {
    showinfo = 0;
    iSele1 = 10;
    // Row button 2 and level button 8 pressed, the English flag down.
    for (int i = 1; i <= 16; ++i) mstat[i] = 0;
    // One button is down in each of three groups; the cancel must raise the first two and leave
    // button 11 alone.
    mstat[2] = mstat[8] = mstat[11] = 1;
    eachzero[1] = eachzero[2] = eachzero[3] = 0;
    eachzero[4] = eachzero[5] = 1;
    bigbutt = smallbutt = 1;
    ValidateRect(window, nullptr);

    host->dialogScript = {DialogStep::click(kUserCancel)};
    select(2, 2);
    EXPECT_EQ(host->dialogsShown.size(), 1u);
    // The flag stays 0 after a cancel, which is why the second start below asks again.
    EXPECT_EQ(showinfo, 0);
    EXPECT_EQ(justdoit, 0);
    EXPECT_EQ(tem, 0);
    EXPECT_STREQ(questext, "") << "no lesson line was read";
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(mstat[i], i == 11 ? 1 : 0) << "button " << i;
    // The row and level entries return to 1 with their raised buttons, while entry 3 stays 0
    // because button 11 is still down.
    EXPECT_EQ(eachzero[1], 1);
    EXPECT_EQ(eachzero[2], 1);
    EXPECT_EQ(eachzero[3], 0) << "the script flags keep their pressed button";
    EXPECT_EQ(eachzero[4], 1);
    EXPECT_EQ(eachzero[5], 1);
    EXPECT_EQ(bigbutt, 0);
    EXPECT_EQ(smallbutt, 0);
    // A plain stop invalidates only from TROW down; here the raised buttons have to be redrawn as
    // well.
    EXPECT_EQ(pending().top, 0) << "the toolbar is repainted too";
    EXPECT_EQ(pending().bottom, RNO - 10);

    // The next start asks again.
    host->dialogScript = {DialogStep::click(kUserOk)};
    // No row is picked this time, so OK takes the one the dialog opens with, user 0.
    select(2, 2);
    EXPECT_EQ(host->dialogsShown.size(), 2u);
    EXPECT_EQ(iSele1, 0);
    EXPECT_EQ(justdoit, 1);
}

TEST_F(SelectorTest, TheDrillNeverAsksForTheUser) {
    // The same unknown-user state that makes an ordinary lesson ask, with no answer queued.
    showinfo = 0;
    iSele1 = 10;
    freetype = 1;
    writeFile("Kelv1e51.lsn", "my own text to drill");
    select(5, 1);
    EXPECT_TRUE(host->dialogsShown.empty());
    EXPECT_EQ(justdoit, 1);
    // Free typing keeps all 20 characters; an ordinary lesson would cut this line at its last
    // space, index 14.
    EXPECT_STREQ(questext, "my own text to drill");
}

TEST_F(SelectorTest, ANewLessonPutsTheOldLitKeyBack) {
    // Both variants hold the same text, so the random choice between them does not affect the
    // result.
    writeFile("kelv1e11.lsn", "Asdf");
    writeFile("kelv2e11.lsn", "Asdf");
    writeFile("kelv1e12.lsn", "jkl;");
    writeFile("kelv2e12.lsn", "jkl;");
    select(1, 1);
    ASSERT_TRUE(keyLit('A'));
    // The capital lights a Shift key too, so the next lesson has two faces to restore.
    ASSERT_EQ(leftShiftFace(), PaletteColor(2));
    select(1, 2);
    EXPECT_EQ(keyFace('A'), PaletteColor(7));
    EXPECT_EQ(leftShiftFace(), PaletteColor(15));
    EXPECT_EQ(rightShiftFace(), PaletteColor(15));
    EXPECT_TRUE(keyLit('j'));
    // Shift keys are not in this count, hence their separate checks above.
    EXPECT_EQ(litKeys(), 1);
}

TEST_F(SelectorTest, AStartRestartsTheLessonButNotTheUsersAverage) {
    writeFile("kelv1e11.lsn", "asdf");
    writeFile("kelv2e11.lsn", "asdf");
    tespeed = taespeed = 30;
    tentime = 1;
    select(1, 1);
    typeTimed("asdf", 0, 115);
    // The four-byte file has come round again, so these keys begin a second line and leave it
    // unfinished: the restart comes in mid-line.
    typeTimed("as", 200, 2);
    ASSERT_EQ(ntime, 1);
    // Without a speed above zero here, the zero expected after the restart would prove nothing.
    ASSERT_NE(engspeed, 0.0f);
    const float average = taespeed;
    select(1, 1);
    EXPECT_EQ(ntime, 0);
    EXPECT_EQ(engspeed, 0.0f);
    EXPECT_EQ(grabtime, 1);
    EXPECT_EQ(di, -1) << "the new lesson starts at its first character";
    EXPECT_EQ(taespeed, average);
    // The finished line took this from 1 to 2, and the restart must neither reset it nor count
    // again.
    EXPECT_EQ(tentime, 2);
}

}  // namespace
