// window_test.cpp - the main window: layout, painting by mode, key routing, commands, menus,
// toolbar clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "core/globals.h"
#include "platform/host.h"
#include "app/tutor_fixture.h"

namespace {

// Tests the main window as a user meets it: commands, clicks and keys go in through TutorTest, and
// the outcome is read from the global mode flags, the menu, the files written and the window's
// pixels. The layout test alone needs no window and calls OnSize directly. Repaints are queued, so
// tests call drain before sampling what a repaint should draw. Dialog answers must be queued
// before the command that asks for them, and table tests often carry the state of one row into the
// next.
constexpr COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(192, 192, 192), kBlue = RGB(0, 0, 255);

TEST(Layout, AnchorsFollowTheScreenWidthAndTheClientHeight) {
    // At 800 wide the columns move by half of the extra 160, so CNO goes from 42 to 122. At 561
    // high RNO, TROW and EROW move down by the extra 120: 194 becomes 314. MTOOLY1 stays at 3 on
    // the taller client but goes negative when the height falls to 400.
    struct Case {
        int axsiz, width, height;
        int CNO, RNO, TCOL, TROW, MTOOLY1, ECOL, EROW;
    } cases[] = {
        {640, 640, 441, 42, 194, 82, 89, 3, 82, 39},
        {800, 800, 561, 122, 314, 162, 209, 3, 162, 159},
        {640, 640, 400, 42, 153, 82, 48, -29, 82, -2},
        {640, 320, 441, 42, 194, 82, 89, 3, 82, 39},  // narrower: the keyboard stays put
        {640, 0, 0, 42, -246, 82, -351, -428, 82, -401},  // minimized
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height);
        ResetGlobals();
        // The screen width must be set before OnSize, because the columns follow it and not the
        // client width: the 320-wide case expects the same columns as 640.
        axsiz = int16_t(k.axsiz);
        OnSize(k.width, k.height);
        EXPECT_EQ(xsiz, k.width);
        EXPECT_EQ(ysiz, k.height);
        EXPECT_EQ(CNO, k.CNO);
        EXPECT_EQ(RNO, k.RNO);
        EXPECT_EQ(TCOL, k.TCOL);
        EXPECT_EQ(TROW, k.TROW);
        EXPECT_EQ(MTOOLY1, k.MTOOLY1);
        EXPECT_EQ(MTOOLY2, k.MTOOLY1);
        EXPECT_EQ(MTOOLY3, k.MTOOLY1);
        EXPECT_EQ(MTOOLY4, k.MTOOLY1);
        EXPECT_EQ(MTOOLY5, 3) << "the game buttons stay at the top";
        EXPECT_EQ(MTOOLX2, 417);
        EXPECT_EQ(MTOOLX3, 502);
        EXPECT_EQ(ECOL, k.ECOL);
        EXPECT_EQ(EROW, k.EROW);
    }
}

class Window : public TutorTest {};

TEST_F(Window, EachModePaintsOnlyItsOwnScreen) {
    // Sample points: keyboard panel, status bar face, row button 1 face below the
    // free-hand bar, the user panel, the playing field.
    const int kbX = CNO - 10, kbY = RNO - 10;
    const int statusX = 300, statusY = ysiz - 10;
    const int rowX = 4, rowY = MTOOLY1 + 50;  // the face beside row button 1's picture
    // Set directly, without the dialog, so that the user panel has a user to show in lesson mode.
    showinfo = 1;
    iSele1 = 0;
    std::strcpy(UserList[0], "Asha");
    struct Case {
        const char* mode;
        int gameon, freetype;
        COLORREF keyboard, status, rowButton, userPanel;
    } cases[] = {
        {"lessons", 0, 0, kGrey, kGrey, kGrey, kGrey},
        {"free hand", 0, 1, kGrey, kGrey, kWhite, kWhite},
        {"game", 1, 0, kBlue, kBlue, kBlue, kBlue},  // the playing field covers it all
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        // The flags are written directly instead of through commands, so what is tested is the
        // painting alone and not the mode switch.
        gameon = int16_t(k.gameon);
        freetype = int16_t(k.freetype);
        InvalidateRect(window, nullptr, TRUE);
        drain();
        EXPECT_EQ(windowPixel(kbX, kbY), k.keyboard) << ColorName(windowPixel(kbX, kbY));
        EXPECT_EQ(windowPixel(statusX, statusY), k.status);
        EXPECT_EQ(windowPixel(rowX, rowY), k.rowButton);
        EXPECT_EQ(windowPixel(MTOOLX3 + 120, MTOOLY3 + 35), k.userPanel);
        EXPECT_EQ(leakedObjects(), 0);
    }
}

TEST_F(Window, CharactersGoToTheConsumerOfTheMode) {
    // Game mode without a game: ignored, and Backspace and Shift do not flash.
    command(119);
    drain();
    // Lets any press still held run out, so that holds() counts just the keys sent below.
    passTicks(1);
    SendMessage(window, WM_KEYDOWN, VK_BACK, 1);
    SendMessage(window, WM_KEYDOWN, VK_SHIFT, 1);
    type("abc");
    EXPECT_EQ(holds(), 0);
    EXPECT_TRUE(host->beeps.empty());
    command(119);
    drain();

    // Lesson mode, idle: the flashes show for one tick each (Backspace, both Shift keys),
    // without holding the thread; characters go nowhere.
    passTicks(1);
    const int waits = host->waits;
    SendMessage(window, WM_KEYDOWN, VK_BACK, 1);
    SendMessage(window, WM_KEYDOWN, VK_SHIFT, 1);
    SendMessage(window, WM_KEYDOWN, VK_LEFT, 1);  // no character, no flash
    // One hold for Backspace and two for Shift, which flashes both of its keys; the arrow key adds
    // none.
    EXPECT_EQ(holds(), 3);
    EXPECT_EQ(host->waits, waits);
    passTicks(1);
    EXPECT_EQ(holds(), 0);
    type("xyz");
    EXPECT_TRUE(host->beeps.empty());

    // Free-hand mode, neither editing nor drilling: ignored too.
    command(121);
    drain();
    type("qwe");
    EXPECT_TRUE(host->beeps.empty());
    EXPECT_EQ(justdoit, 0);
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Window, ModeChangesSetTheFlagsAndTheMenu) {
    const std::set<UINT> lessonGrayed = {104, 118, 120, 123};
    // Lessons Mode stays enabled in the game: a way back that the menu names.
    const std::set<UINT> inGame = {103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 120, 121, 122, 123, 124};
    EXPECT_EQ(grayedItems(), lessonGrayed);
    EXPECT_FALSE(checked(119));
    // Every step starts from the state the one before it left, so the rows cannot be reordered.
    // The same id does different things by mode: 101 ends editing in free-hand mode, and in the
    // game it starts a game the first time and stops it the second. 119 goes into the game and out
    // again.
    struct Step {
        const char* what;
        UINT command;
        int gameon, startgame, freetype, editoron, justdoit;
        std::set<UINT> grayed;
        bool gameChecked;
    } steps[] = {
        {"free-hand mode", 121, 0, 0, 1, 0, 0, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 121, 123, 124}, false},
        {"typing", 104, 0, 0, 1, 1, 0, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 121, 123, 124}, false},
        {"start refresh ends editing", 101, 0, 0, 1, 0, 0, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 121, 123, 124}, false},
        {"lessons mode", 118, 0, 0, 0, 0, 0, lessonGrayed, false},
        {"English script", 122, 0, 0, 0, 0, 0, {104, 118, 120, 122}, false},
        {"game time", 119, 1, 0, 0, 0, 0, inGame, true},
        {"new game", 101, 1, 1, 0, 0, 0, inGame, true},
        {"stop game", 101, 1, 0, 0, 0, 0, inGame, true},
        // Leaving the game enables English and grays Devanagari whatever the script.
        {"leave the game", 119, 0, 0, 0, 0, 0, lessonGrayed, false},
        {"English again", 122, 0, 0, 0, 0, 0, {104, 118, 120, 122}, false},
        {"Devanagari", 123, 0, 0, 0, 0, 0, lessonGrayed, false},
        {"game time from free-hand mode", 121, 0, 0, 1, 0, 0, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 121, 123, 124}, false},
        {"", 119, 1, 0, 0, 0, 0, inGame, true},
        {"a game running", 101, 1, 1, 0, 0, 0, inGame, true},
        {"lessons mode leaves the game", 118, 0, 0, 0, 0, 0, lessonGrayed, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        command(s.command);
        drain();
        EXPECT_EQ(gameon, s.gameon);
        EXPECT_EQ(startgame, s.startgame);
        EXPECT_EQ(freetype, s.freetype);
        EXPECT_EQ(editoron, s.editoron);
        EXPECT_EQ(justdoit, s.justdoit);
        EXPECT_EQ(grayedItems(), s.grayed);
        EXPECT_EQ(checked(119), s.gameChecked);
        EXPECT_EQ(mstat[10] + mstat[11], 1) << "exactly one script flag pressed";
        EXPECT_EQ(leakedObjects(), 0);
    }
    EXPECT_EQ(lanmode, 'n');
    EXPECT_STREQ(FontName, "Nirvel");
}

TEST_F(Window, StartRefreshTwiceInGameModeStartsThenStopsAGame) {
    command(119);
    drain();
    command(101);
    EXPECT_EQ(startgame, 1);
    EXPECT_EQ(mstat[15], 1);
    EXPECT_EQ(lenti, -1);
    command(101);
    drain();
    EXPECT_EQ(startgame, 0);
    EXPECT_EQ(mstat[15], 0);
    EXPECT_EQ(eachzero[5], 1);
    EXPECT_EQ(numb, 0);
}

TEST_F(Window, ScriptSwitchReplacesAChosenFaceAndStartsNoLessonWithoutALevel) {
    // One answer is queued for two openings of the font dialog; the second finds none and counts
    // as cancelled.
    host->fontAnswers = {"DejaVu Sans"};
    command(103);
    EXPECT_STREQ(FontName, "DejaVu Sans");
    command(103);  // cancelled: unchanged, repainted all the same
    EXPECT_STREQ(FontName, "DejaVu Sans");
    EXPECT_EQ(host->fontDialogs, 2);
    // A lesson needs both a row and a level. With the row alone pressed, the script switch below
    // has nothing to start.
    click(3 + 20, MTOOLY1 + 20);  // row button 1 only
    EXPECT_EQ(mstat[1], 1);
    command(122);
    EXPECT_STREQ(FontName, "Times New Roman");
    EXPECT_EQ(lanmode, 'e');
    EXPECT_EQ(justdoit, 0);
    EXPECT_TRUE(host->dialogsShown.empty()) << "no lesson, so no user asked for";
}

TEST_F(Window, FreeHandTypingWhileEditingDoesNothing) {
    command(121);
    command(104);
    drain();
    EXPECT_EQ(editoron, 1);
    // The queue was emptied just above, so any message the peek below finds would come from this
    // command.
    command(104);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE)) << "not even a repaint";
}

TEST_F(Window, RowAndLevelStartTheLessonOnTheSecondClickInEitherOrder) {
    const int level2X = 417 + 20, level2Y = MTOOLY2 + 23 + 5, homeX = 3 + 20, homeY = MTOOLY1 + 20;
    struct Order {
        const char* what;
        int firstX, firstY, secondX, secondY;
    } orders[] = {
        {"level, then row", level2X, level2Y, homeX, homeY},
        {"row, then level", homeX, homeY, level2X, level2Y},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.what);
        // Needed in the first round only: the user chosen there is kept, and the second order is
        // not asked again.
        if (showinfo == 0) answerUserDialogWithOk();
        click(o.firstX, o.firstY);
        EXPECT_EQ(smallbutt + bigbutt, 1);
        EXPECT_EQ(justdoit, 0);
        click(o.secondX, o.secondY);
        EXPECT_EQ(smallbutt, 1);
        EXPECT_EQ(smallret, 2);
        EXPECT_EQ(bigbutt, 1);
        EXPECT_EQ(bigret, 1);
        EXPECT_EQ(justdoit, 1);
        // The first five characters are skipped because the digit at index 4 is the lesson's
        // variant, which may be 1 or 2. In "n12.lsn" the letter is the script, 1 the row group and
        // 2 the level.
        EXPECT_EQ(std::string(LessonFile).substr(5), "n12.lsn");
        EXPECT_EQ(showinfo, 1);
        drain();
        // Clicking the pressed row button stops it again, and clears the text area.
        click(homeX, homeY);
        EXPECT_EQ(justdoit, 0);
        EXPECT_EQ(bigbutt, 0);
        drain();
        // Counts the pixels that are not white in a 400 x 80 area from the text anchor; one
        // leftover pixel is enough to fail.
        int ink = 0;
        for (int y = TROW; y < TROW + 80; ++y)
            for (int x = TCOL; x < TCOL + 400; ++x) ink += windowPixel(x, y) != kWhite;
        EXPECT_EQ(ink, 0) << "the lesson lines are gone";
        click(level2X, level2Y);  // the level comes up too: the next order starts afresh
        EXPECT_EQ(smallbutt, 0);
    }
}

// The whole command-to-lesson table: each Level item of each row group opens its own lesson
// and presses its own row and level, and only those.
TEST_F(Window, EveryLevelItemOfEveryRowOpensItsOwnLesson) {
    for (UINT id = 105; id <= 116; ++id) {
        // Three levels per row group: command 110 is 5 past the first, so 5 / 3 + 1 = 2 is its row
        // group and 5 % 3 + 1 = 3 its level.
        const int b = int(id - 105) / 3 + 1, s = int(id - 105) % 3 + 1;
        SCOPED_TRACE(testing::Message() << "command " << id << ": row group " << b << ", level " << s);
        startLesson(id);
        EXPECT_TRUE(host->boxes.empty());
        EXPECT_EQ(justdoit, 1);
        EXPECT_EQ(LessonFile[6] - '0', b) << LessonFile;
        EXPECT_EQ(LessonFile[7] - '0', s) << LessonFile;
        EXPECT_EQ(bigret, b);
        EXPECT_EQ(smallret, s);
        // Level buttons follow the row buttons, so level s is button s + 6; level 3 is button 9.
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(mstat[k], k == b || k == s + 6) << "button " << k;
    }
}

// A lesson whose file is missing, asked for while another runs: the one that runs goes on
// with its own lines, its buttons pressed again, and a script switch restarts it.
TEST_F(Window, AMissingLessonLeavesTheRunningOneGoingAndPressed) {
    // With no installed lessons to be found, the files written below into the working folder are
    // the ones that exist.
    KernelSetDataFolder(workDir + "/nothing-installed");
    // Both variants are written, as either may be picked, and both scripts, as the test switches
    // to English later. Row 1, level 1 is thus the one lesson present.
    for (const char* f : {"kelv1n11.lsn", "kelv2n11.lsn", "kelv1e11.lsn", "kelv2e11.lsn"}) {
        std::FILE* out = std::fopen(f, "w");
        ASSERT_NE(out, nullptr);
        std::fputs("aaaa aaaa aaaa aaaa aaaa ssss ssss ssss ssss ssss ", out);
        std::fclose(out);
    }
    for (const bool byMenu : {true, false}) {  // asks for bottom row, level 1 (missing)
        SCOPED_TRACE(byMenu ? "from the menu" : "from the toolbar");
        startLesson(105);
        ASSERT_EQ(justdoit, 1);
        // Copies, since both globals are buffers that a new lesson or a new line overwrites.
        const std::string running = LessonFile, line = questext;
        host->boxes.clear();
        // Command 111 is row group 3, level 1. On the toolbar level 1 is already down from the
        // running lesson, so a click on the third row button alone asks for the same lesson.
        if (byMenu) command(111);
        else click(141 + 20, MTOOLY1 + 20);
        drain();
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_EQ(host->boxes[0].text, "Missing Data File");
        EXPECT_EQ(LessonFile, running);
        EXPECT_EQ(justdoit, 1);
        EXPECT_EQ(mstat[1], 1) << "the running lesson's row is pressed";
        EXPECT_EQ(mstat[3], 0) << "not the missing lesson's";
        EXPECT_EQ(mstat[7], 1);
        EXPECT_EQ(bigret, 1);
        EXPECT_EQ(smallret, 1);
        // Typing the full line completes it, which shows that the lesson still takes keys after
        // the failed request.
        type(line);
        EXPECT_NE(questext, line) << "the lesson's next line, not the same one again";
        command(122);  // the script switch restarts the lesson that runs, in English
        EXPECT_EQ(std::string(LessonFile).substr(5), "e11.lsn");
        command(123);
        drain();
    }
}

TEST_F(Window, NewUserStopsTheExerciseAndRaisesTheLessonButtons) {
    // Cancel comes first, while user 0 from startLesson is still the chosen one; OK then picks row
    // 1, so the two outcomes can be told apart by iSele1.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        startLesson(106);
        ASSERT_EQ(justdoit, 1);
        EXPECT_EQ(mstat[1], 1);
        EXPECT_EQ(mstat[8], 1);
        if (ok) answerUserDialogWithOk(1);
        else answerUserDialogWithCancel();
        command(124);
        EXPECT_EQ(iSele1, ok ? 1 : 0);
        EXPECT_EQ(justdoit, 0);
        EXPECT_EQ(mstat[1], 0);
        EXPECT_EQ(mstat[8], 0);
        EXPECT_EQ(bigbutt + smallbutt, 0);
        EXPECT_EQ(mstat[10], 1) << "the script flag stays";
        drain();
    }
}

TEST_F(Window, FreeHandToolsByMouse) {
    command(121);
    drain();
    const int typing = 3 + 20, drilling = 88 + 20, close = 173 + 20;
    // The steps run on from one another. Where text is null nothing is being typed or drilled, and
    // keys typed then, such as the "d" after editing has ended, must go nowhere.
    struct Step {
        const char* what;
        int x;             // the tool clicked
        const char* keys;  // typed after the click
        int editoron, justdoit, freetype;
        int pressed;       // the tool down afterwards, 0 for none
        const char* text;  // the first character of the text being typed, or of the drill line
    } steps[] = {
        {"Typing", typing, "abc", 1, 0, 1, 12, "a"},
        {"the pressed Typing tool ends editing", typing, "d", 0, 0, 1, 0, nullptr},
        {"Typing again: a new text", typing, "my words", 1, 0, 1, 12, "m"},
        {"Drilling drills it", drilling, "", 0, 1, 1, 13, "m"},
        {"Typing while drilling starts a new text", typing, "x", 1, 0, 1, 12, "x"},
        {"Drilling the new text", drilling, "", 0, 1, 1, 13, "x"},
        {"the pressed Drilling tool ends the drill", drilling, "", 0, 0, 1, 0, nullptr},
        {"Close", close, "", 0, 0, 0, 0, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        click(s.x, MTOOLY4 + 10);
        type(s.keys);
        EXPECT_EQ(editoron, s.editoron);
        EXPECT_EQ(justdoit, s.justdoit);
        EXPECT_EQ(freetype, s.freetype);
        // A pressed value of 0 matches none of the buttons 12 to 14, so all three must then be up.
        for (int k = 12; k <= 14; ++k) EXPECT_EQ(mstat[k], k == s.pressed ? 1 : 0) << "tool " << k;
        EXPECT_EQ(eachzero[4], s.pressed == 0 ? 1 : 0);
        if (s.text && s.editoron == 1) {
            // An ASSERT, because the next line reads through the pointer.
            ASSERT_NE(start, nullptr) << "the typed characters reach the editor";
            EXPECT_EQ(start->inget[0], s.text[0]);
        }
        if (s.text && s.justdoit == 1) {
            EXPECT_EQ(questext[0], s.text[0]) << "the drill runs on the text";
        }
        EXPECT_EQ(paryo, 0);
        drain();
    }
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Window, FlagClicksAlwaysLeaveOneFlagPressed) {
    // The cases follow on from the opening state, Devanagari pressed. A click on either flag
    // changes the script, so clicking the pressed flag raises it and presses the other one,
    // instead of leaving both up.
    struct Case {
        const char* what;
        int x;
        char lanmode;
        int pressed;
    } cases[] = {
        {"the pressed Devanagari flag", 502 + 20, 'e', 11},
        {"the raised Devanagari flag", 502 + 20, 'n', 10},
        {"the raised English flag", 562 + 20, 'e', 11},
        {"the pressed English flag", 562 + 20, 'n', 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        click(k.x, MTOOLY3 + 10);
        EXPECT_EQ(lanmode, k.lanmode);
        EXPECT_EQ(mstat[k.pressed], 1);
        EXPECT_EQ(mstat[10] + mstat[11], 1);
        // The menu item of the script in use is the grayed one: 122 for English, 123 for
        // Devanagari.
        EXPECT_EQ(grayed(k.lanmode == 'e' ? 122 : 123), true);
        EXPECT_EQ(paryo, 0);
    }
}

TEST_F(Window, InFreeHandModeAFlagSwitchesTheScriptOnly) {
    // A user is chosen, so if the panel is absent at the end it is the mode that keeps it away.
    showinfo = 1;
    iSele1 = 0;
    command(121);
    drain();
    click(562 + 20, MTOOLY3 + 10);
    EXPECT_EQ(lanmode, 'e');
    EXPECT_EQ(justdoit, 0);
    drain();
    EXPECT_EQ(windowPixel(MTOOLX3 + 120, MTOOLY3 + 35), kWhite) << "no user panel";
}

TEST_F(Window, InGameModeOnlyTheGameButtonsReact) {
    command(119);
    drain();
    click(3 + 20, 3 + 10);  // New
    EXPECT_EQ(startgame, 1);
    click(502 + 20, MTOOLY3 + 10);  // where a flag would be
    EXPECT_EQ(mstat[10], 1);
    EXPECT_EQ(lanmode, 'n');
    click(3 + 20, 3 + 10);  // the pressed New button: stop, repaint from 30 down
    EXPECT_EQ(startgame, 0);
    EXPECT_EQ(lt.top, 30);
    EXPECT_EQ(lt.bottom, ysiz - 21);
    // No help line in game mode: the field stays blue where the status bar would be
    // (between the archers, whose feet reach into it).
    hover(3 + 20, MTOOLY1 + 20);
    hover(88 + 20, 3 + 10);
    int drawn = 0;
    for (int y = ysiz - 21; y < ysiz - 1; ++y)
        for (int x = 110; x < axsiz - 110; ++x) drawn += windowPixel(x, y) != kBlue;
    EXPECT_EQ(drawn, 0);
    click(88 + 20, 3 + 10);  // Close
    EXPECT_EQ(gameon, 0);
    EXPECT_FALSE(checked(119));
}

TEST_F(Window, QuitSavesAndEndsTheProgram) {
    std::strcpy(UserList[2], "Maya");
    command(102);
    EXPECT_FALSE(host->windowAlive);
    MSG m;
    // Quit must be the very next message, since nothing is drained between the command and this
    // peek.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 0u);
    FILE* f = std::fopen("KelvaUsr.lsn", "rb");
    ASSERT_NE(f, nullptr);
    char buf[200];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(n, 165u);
    // A user's record takes 33 bytes, 165 / 5, so the name of user 2 starts at 2 * 33 = 66.
    EXPECT_STREQ(buf + 66, "Maya");
    EXPECT_GE(host->helpCloses, 2) << "help closed by Quit and by the destruction";
}

// The window manager's close (WM_CLOSE, then the destruction) saves the records as Quit does.
TEST_F(Window, AWindowCloseSavesTheRecords) {
    std::strcpy(UserList[3], "Tara");
    std::strcpy(Userespeed[3], "41");
    PlatformClose();
    drain();
    EXPECT_FALSE(host->windowAlive);
    FILE* f = std::fopen("KelvaUsr.lsn", "rb");
    ASSERT_NE(f, nullptr) << "nothing saved";
    char buf[200];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(n, 165u);
    EXPECT_STREQ(buf + 99, "Tara");
    // User 3 starts at 3 * 33 = 99, and the English speed lies 23 bytes into the record, at 122.
    EXPECT_STREQ(buf + 99 + 23, "41");
}

TEST_F(Window, OnlyTheInstalledHelpIsShownNeverOneInTheUserOrWorkingFolder) {
    std::FILE* planted = std::fopen("kelvaran.hlp", "w");  // the working (and here the user) folder
    ASSERT_NE(planted, nullptr);
    std::fputs("<a href='file:///etc/hostname'>x</a>", planted);
    std::fclose(planted);
    command(117);
    ASSERT_EQ(host->helpShown.size(), 1u);
    // The whole path is compared, because the planted file has the same name and a check of the
    // name alone could not tell them apart.
    EXPECT_EQ(host->helpShown[0], KernelDataFolder() + "/kelvaran.hlp");
    KernelSetDataFolder(workDir + "/nothing-installed");
    command(117);
    EXPECT_EQ(host->helpShown.size(), 1u) << "the planted file does not stand in for a missing help";
    EXPECT_EQ(host->boxes.size(), 1u);
}

TEST_F(Window, HelpOpensAndAMissingHelpFileSaysSo) {
    command(117);
    ASSERT_EQ(host->helpShown.size(), 1u);
    EXPECT_NE(host->helpShown[0].find("kelvaran.hlp"), std::string::npos);
    KernelSetDataFolder(workDir);  // no help file anywhere now
    command(117);
    EXPECT_EQ(host->helpShown.size(), 1u);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("kelvaran.hlp"), std::string::npos);
}

}  // namespace

namespace {

// Answers true for the operation named "write" and false for others, so a file can still be opened
// while writing to it fails.
bool failWrites(const char* op) { return std::string(op) == "write"; }

TEST_F(Window, ATextThatCannotBeSavedStaysInTheEditor) {
    command(121);
    command(104);
    drain();
    type("my own words");
    // Set after the typing, so that the failure strikes when the text is saved on leaving the
    // editor.
    KernelSetFaultHook(failWrites);
    command(118);  // back to the lessons: the drill file cannot be written
    EXPECT_EQ(freetype, 1);
    EXPECT_EQ(editoron, 1);
    EXPECT_EQ(newfile, 0) << "the text is kept";
    EXPECT_FALSE(host->boxes.empty());
    command(120);  // the drill cannot have it either
    EXPECT_EQ(editoron, 1);
    EXPECT_EQ(justdoit, 0);
    // The hook stays in force until it is taken away, and the drill below needs its file written.
    KernelSetFaultHook(nullptr);
    command(120);  // now it can
    EXPECT_EQ(editoron, 0);
    EXPECT_EQ(justdoit, 1);
    EXPECT_EQ(std::string(questext).substr(0, 12), "my own words");
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
// with the typed text fails in both cases.
std::string fileText(const char* name) {
    std::string out;
    if (FILE* f = std::fopen(name, "rb")) {
        char buf[256];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

TEST_F(Window, AToolClickWhoseTextCannotBeSavedPutsTheToolsBack) {
    struct Case {
        const char* tool;
        int x;
    } cases[] = {{"Drilling", 88 + 20}, {"Close", 173 + 20}};
    // Each round has to end in lesson mode, since the 121 at its start enters free-hand mode
    // afresh. Close gets there by itself; after Drilling the 118 further down does it.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool);
        command(121);
        drain();
        click(3 + 20, MTOOLY4 + 10);  // Typing
        drain();
        type("my own words");
        KernelSetFaultHook(failWrites);
        // Cleared so that a box found after the click can only be about that click.
        host->boxes.clear();
        click(k.x, MTOOLY4 + 10);
        EXPECT_FALSE(host->boxes.empty()) << "the failure is told";
        EXPECT_EQ(freetype, 1);
        EXPECT_EQ(editoron, 1);
        EXPECT_EQ(justdoit, 0);
        // As after the menu's way: Typing pressed, the other tools up, on screen too.
        EXPECT_EQ(mstat[12], 1);
        EXPECT_EQ(mstat[13], 0);
        EXPECT_EQ(mstat[14], 0);
        EXPECT_EQ(eachzero[4], 0);
        // The pixel just outside a tool's upper left corner tells its look: the shadow colour when
        // pressed, white when raised.
        const COLORREF shadow = PaletteColor(8), white = RGB(255, 255, 255);
        EXPECT_EQ(windowPixel(3 - 1, MTOOLY4 - 1), shadow) << "Typing drawn pushed in";
        EXPECT_EQ(windowPixel(88 - 1, MTOOLY4 - 1), white) << "Drilling drawn standing out";
        EXPECT_EQ(windowPixel(173 - 1, MTOOLY4 - 1), white) << "Close drawn standing out";
        drain();

        // The same click once the file can be written does what it says, with the text.
        KernelSetFaultHook(nullptr);
        click(k.x, MTOOLY4 + 10);
        EXPECT_EQ(editoron, 0);
        EXPECT_EQ(fileText("Kelv1e51.lsn"), "my own words");
        if (std::string(k.tool) == "Drilling") {
            EXPECT_EQ(justdoit, 1);
            EXPECT_EQ(std::string(questext).substr(0, 12), "my own words");
            command(118);
        }
        EXPECT_EQ(freetype, 0);
        drain();
        // Without the removal, the text saved by the first tool could satisfy the file check of
        // the second.
        std::remove("Kelv1e51.lsn");
        std::remove("Kelv1n51.lsn");
    }
    EXPECT_EQ(leakedObjects(), 0);
}

}  // namespace
