// course_test.cpp - lessons that go on where they were left, the end of a pass and its
// summary, the pass mark, a wrong key shown, and the finger of every key.
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <string>

#include "app/app.h"
#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "draw/kit.h"
#include "draw/messenger.h"
#include "keyboard/keyboard.h"
#include "keyboard/keygrid.h"
#include "lessons/lessons.h"
#include "platform/host.h"
#include "platform/user/dialog_private.h"
#include "practice/first_history.h"
#include "practice/course.h"
#include "progress/history.h"
#include "resources/resources.h"
#include "users/records.h"
#include "users/users.h"

namespace {

// Lines of 24 characters that the reader cuts at the space after them: "<tag><n> xxx...".
std::string lessonText(const std::string& tag, int lines) {
    std::string out;
    for (int n = 1; n <= lines; ++n) {
        if (n > 1) out += ' ';
        out += tag + std::to_string(n) + " " + std::string(24 - tag.size() - 2, char('a' + n));
    }
    return out;
}

class Course : public TutorTest {
protected:
    void SetUp() override {
        TutorTest::SetUp();
        // Both variants of Home Row, Level 1 and 2, in both scripts: tagged by variant and script.
        for (const char* script : {"e", "n"})
            for (int variant = 1; variant <= 2; ++variant)
                for (int level = 1; level <= 2; ++level) {
                    const std::string tag = std::string(script) + std::to_string(variant);
                    std::ofstream(std::string("kelv") + std::to_string(variant) + script + "1" + std::to_string(level) + ".lsn",
                                  std::ios::binary)
                        << lessonText(tag, 6);
                }
        std::strcpy(UserList[0], "Asha");
        std::strcpy(UserList[1], "Bo");
    }

    // A key a tick after the one before, so that lines and passes take time.
    void typeInTime(char c) {
        host->now += 1'000'000 / 18;
        type(c);
    }
    void typeCurrentLine() {
        const std::string line = questext;
        for (char c : line) typeInTime(c);
    }
    // The tag and number of the line shown ("e12": English, variant 1, line 2).
    std::string shown() { return std::string(questext).substr(0, 3); }
    std::string variantTag() { return std::string(questext).substr(0, 2); }

    void chooseUser(int row) {
        host->dialogScript = {DialogStep::pick(1001, row), DialogStep::click(1)};
        command(124);
        drain();
    }
    // Quit, and the tutor started again on the same folder.
    void quitAndStart() {
        command(102);
        drain();
        PlatformReset();
        ResetGlobals();
        CourseReset();
        RegisterResources();
        MouseMessengerForget();
        UsersForgetDialogMemory();
        HistoryClose();
        host = std::make_unique<HeadlessHost>();
        PlatformSetHost(host.get());
        KernelSetDataFolder(KELVARAN_BINARY_DIR "/lessons");
        KernelSetUserFolder("");
        KernelSetUserFolderUsable(true);
        // A fresh window as WinMain makes it, in the same working folder.
        openWindow();
        GetUserInfo();
    }
};

// Two users, two scripts, each left at another line; a quit and a start; each lesson chosen
// again shows the line it was left at, in the text it was left in; a new user starts at 1.
// The history file was written by a program without the course: it gains its tables. A
// changed lesson text starts at its first line.
TEST_F(Course, ALessonChosenAgainGoesOnAtTheLineItWasLeftPerUserAndScript) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(kHistoryFile, &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               kFirstHistorySchema,
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    struct Left {
        int user;
        UINT script;
        int typed;
        std::string tag;  // found when typing began
    } left[] = {{0, 122, 2, ""}, {1, 122, 1, ""}, {0, 123, 3, ""}};
    for (Left& l : left) {
        command(l.script);
        chooseUser(l.user);
        startLesson(105);
        l.tag = variantTag();
        for (int i = 0; i < l.typed; ++i) typeCurrentLine();
        EXPECT_EQ(CourseLine(), l.typed + 1);
    }
    quitAndStart();
    for (const Left& l : left) {
        SCOPED_TRACE(testing::Message() << "user " << l.user << ", script " << l.script);
        command(l.script);
        chooseUser(l.user);
        command(105);
        drain();
        EXPECT_EQ(shown(), l.tag + std::to_string(l.typed + 1)) << "the line after the last one typed";
        EXPECT_EQ(CourseLine(), l.typed + 1);
        EXPECT_EQ(CourseLines(), 6);
    }
    std::strcpy(UserList[2], "Cy");  // a user never seen before
    chooseUser(2);
    ASSERT_EQ(iSele1, 2);
    command(122);
    command(105);
    drain();
    EXPECT_EQ(std::string(questext).substr(2, 1), "1") << "a new user starts at the first line";
    // New texts for the lesson (another version of the lessons): where user 0 was means
    // nothing in them.
    for (const char* name : {"kelv1e11.lsn", "kelv2e11.lsn"}) std::ofstream(name, std::ios::binary) << lessonText("x1", 7);
    chooseUser(0);
    command(105);
    drain();
    EXPECT_EQ(shown(), "x11") << "a changed text starts at its first line";
}

// Start Lesson Over and a Reset in the user dialog both give the first line, and it stays so
// after a quit and a start.
TEST_F(Course, StartOverAndResetGoBackToTheFirstLine) {
    command(122);
    startLesson(105);
    typeCurrentLine();
    typeCurrentLine();
    const std::string tag = variantTag();
    command(kStartOverCommand);
    drain();
    EXPECT_EQ(shown(), tag + "1");
    EXPECT_EQ(CourseLine(), 1);
    typeCurrentLine();
    quitAndStart();
    command(122);
    startLesson(105);
    EXPECT_EQ(shown(), tag + "2") << "the line typed after starting over counts";
    // Reset of the user, confirmed: the place goes with the history.
    host->dialogScript = {DialogStep::pick(1001, 0), DialogStep::click(1003), DialogStep::click(1)};
    command(124);
    drain();
    command(105);
    drain();
    EXPECT_EQ(std::string(questext).substr(2, 1), "1");
}

// A three-line lesson typed to its end opens "Lesson Complete" with its figures; Enter takes
// the suggestion, Escape goes back to the next pass; a goal changed there is kept.
TEST_F(Course, APassEndsWithItsSummaryAndEnterTakesTheSuggestion) {
    for (const char* name : {"kelv1e11.lsn", "kelv2e11.lsn"}) std::ofstream(name, std::ios::binary) << lessonText("e1", 3);
    struct Case {
        const char* what;
        bool slip;          // two wrong keys in the pass
        int goal;           // set before the pass
        int vk;             // the key that ends the window
        std::string lesson;  // the lesson running afterwards (substring of its file name)
        int line;           // and its line
    } cases[] = {
        {"passed, Enter: the next level", false, 1, VK_RETURN, "e12", 1},
        {"a slip, Enter: the weak keys, too few of them typed yet to drill: this lesson goes on", true, 1,
         VK_RETURN, "e11", 1},
        {"Escape: the next pass of this lesson", false, 1, VK_ESCAPE, "e11", 1},
    };
    command(122);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        startLesson(105);
        command(kStartOverCommand);
        SetSpeedGoal(1, k.goal);
        std::string figures, verdict, button, missed;
        host->dialogScript = {DialogStep::see([&](DialogRun& run) {
                                  figures = DialogItem(run, 1202)->text;
                                  missed = DialogItem(run, 1204)->text;
                                  verdict = DialogItem(run, 1207)->text;
                                  button = DialogItem(run, 1)->text;
                              }),
                              DialogStep::key(k.vk)};
        for (int line = 1; line <= 3; ++line) {
            EXPECT_EQ(CourseLine(), line);
            if (k.slip && line == 2) typeInTime('#'), typeInTime('#');  // 2 of 74: 97.3 %
            typeCurrentLine();
        }
        drain();
        EXPECT_TRUE(host->dialogScript.empty()) << "the summary was shown";
        EXPECT_NE(figures.find("Speed: "), std::string::npos) << figures << " / " << verdict << " / " << button;
        EXPECT_NE(figures.find(k.slip ? "Accuracy: 97.2 %" : "Accuracy: 100.0 %"), std::string::npos) << figures;
        EXPECT_EQ(verdict.rfind(k.slip ? "Not passed yet (accuracy)" : "Passed.", 0), 0u) << verdict;
        if (k.slip) {
            EXPECT_NE(missed.find("(2)"), std::string::npos) << missed;
        }
        EXPECT_NE(button.find(k.slip ? "Practise Weak Keys" : "Home Row \xB7 Level 2"), std::string::npos) << button;
        EXPECT_EQ(justdoit, 1);
        EXPECT_NE(std::string(LessonFile).find(k.lesson), std::string::npos) << LessonFile;
        EXPECT_EQ(CourseLine(), k.line);
    }

    // The goal changed in the window: the first Enter shows the verdict against it and keeps
    // it; the second takes the suggestion.
    startLesson(105);
    command(kStartOverCommand);
    SetSpeedGoal(1, 1);
    std::string before, after;
    host->dialogScript = {DialogStep::see([&](DialogRun& run) {
                              before = DialogItem(run, 1207)->text;
                              DialogControl* goal = DialogItem(run, 1206);  // its figure selected
                              goal->selStart = 0;
                              goal->selEnd = int(goal->text.size());
                          }),
                          DialogStep::type(1206, "250"), DialogStep::key(VK_RETURN),
                          DialogStep::see([&](DialogRun& run) { after = DialogItem(run, 1207)->text; }),
                          DialogStep::key(VK_RETURN)};
    for (int line = 1; line <= 3; ++line) typeCurrentLine();
    drain();
    EXPECT_EQ(before.rfind("Passed.", 0), 0u) << before;
    EXPECT_EQ(after.rfind("Not passed yet (speed)", 0), 0u) << before << " / " << after;
    EXPECT_EQ(SpeedGoal(1), 250);
    EXPECT_NE(std::string(LessonFile).find("e11"), std::string::npos) << "not passed: the same lesson";
    // In Devanagari the letters missed are drawn in the face beside their keys.
    for (const char* name : {"kelv1n11.lsn", "kelv2n11.lsn"}) std::ofstream(name, std::ios::binary) << lessonText("n1", 3);
    command(123);
    command(kStartOverCommand);
    bool pictured = false;
    host->dialogScript = {DialogStep::see([&](DialogRun& run) { pictured = DialogItem(run, 1209)->image != 0; }),
                          DialogStep::key(VK_ESCAPE)};
    for (int line = 1; line <= 3; ++line) {
        if (line == 1) typeInTime('#');
        typeCurrentLine();
    }
    drain();
    EXPECT_TRUE(pictured);
    EXPECT_EQ(leakedObjects(), 0) << "the window's picture and fonts are gone with it";
}

TEST(PassMark, EdgesOfTheMarkAndTheLessonSuggested) {
    struct Mark {
        int keys, wrong;
        double speed;
        int goal;
        bool passed;
    } marks[] = {
        {50, 1, 15.0, 15, true},     // 98 % exactly, the goal exactly
        {49, 1, 30.0, 15, false},    // 97.96 %
        {100, 0, 14.99, 15, false},  // just under the goal
        {100, 2, 40.0, 15, true},
        {0, 0, 40.0, 15, false},     // nothing typed
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(testing::Message() << m.keys << " keys, " << m.wrong << " wrong, " << m.speed << " w/m");
        PassCounts p;
        p.keys = m.keys;
        p.wrong = m.wrong;
        EXPECT_EQ(PassMarkMet(PassAccuracy(p), m.speed, m.goal), m.passed);
    }
    PassCounts minute;
    minute.chars = 160;
    minute.ticks = 1092;
    EXPECT_DOUBLE_EQ(PassSpeed(minute), 20.0) << "8 characters a word, 1092 ticks a minute";

    struct Next {
        int row, level;
        bool passed, accuracyShort, weakKeys;
        UINT command;
    } next[] = {
        {1, 1, true, false, false, 106},  {1, 3, true, false, false, 108},
        {3, 2, true, false, true, 113},   {4, 3, true, false, false, kStartOverCommand},
        {2, 2, false, true, true, kWeakKeysCommand}, {2, 2, false, true, false, kStartOverCommand},
        {2, 2, false, false, true, kStartOverCommand},
    };
    for (const Next& n : next) {
        SCOPED_TRACE(testing::Message() << n.row << "/" << n.level << " passed " << n.passed);
        EXPECT_EQ(NextLessonCommand(n.row, n.level, n.passed, n.accuracyShort, n.weakKeys), n.command);
    }
}

// A wrong key: its key flashes in its own colour for one tick over a keyboard already drawn
// normal beneath; the expected letter is marked until typed; afterwards the screen is as if
// the key had never been pressed.
TEST_F(Course, AWrongKeyFlashesItsKeyAndMarksTheLetterAndLeavesNothingBehind) {
    command(122);
    startLesson(105);
    drain();
    passTicks(2);
    const int x1 = CNO - 20, y1 = TROW - 8, x2 = CNO + 565, y2 = RNO + 225;
    const char expected = questext[0], wrong = 'q';
    LocationFinder(CNO, RNO, wrong);
    const int qx = cnum + 10 + 3, qy = rnum + 8 + 3;  // inside the pressed face, clear of its labels
    type(wrong);
    EXPECT_EQ(screenPixel(qx, qy), PaletteColor(kWrongKeyColour)) << "the wrong key, pressed, in its colour";
    EXPECT_EQ(windowPixel(qx, qy), PaletteColor(7)) << "already normal beneath the held look";
    EXPECT_EQ(MarkedIndex(), 0);
    bool mark = false;
    for (int x = TCOL; x < TCOL + 40 && !mark; ++x) mark = windowPixel(x, TROW + 20) == PaletteColor(5);
    EXPECT_TRUE(mark) << "the expected letter's cell is marked";
    passTicks(1);
    EXPECT_EQ(holds(), 0);
    EXPECT_EQ(screenPixel(qx, qy), PaletteColor(7));
    // A second wrong key, then the right one: the mark goes and the first character is typed.
    type('z');
    passTicks(1);
    type(expected);
    passTicks(1);
    EXPECT_EQ(MarkedIndex(), -1);
    // Typed right: no colour of a mistake is left on the keyboard or in the lesson line.
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            const COLORREF c = screenPixel(x, y);
            ASSERT_NE(c, PaletteColor(kWrongKeyColour)) << x << "," << y;
            if (y < TROW + 40) {
                ASSERT_NE(c, PaletteColor(5)) << x << "," << y;
            }
        }
    EXPECT_EQ(leakedObjects(), 0);
}

// Every key of the layout, its finger: English keys by their characters; the Devanagari
// letters sit on the same codes, so each is checked on its key through the face's key map.
TEST(Fingers, EveryKeyHasTheStandardFinger) {
    const struct {
        int finger;
        const char* keys;
    } table[] = {
        {1, "`1qaz~!QAZ"},          {2, "2wsx@WSX"},  {3, "3edc#EDC"},
        {4, "45rtfgvb$%RTFGVB"},    {5, " "},         {6, "67yuhjnm^&YUHJNM"},
        {7, "8ik,*IK<"},            {8, "9ol.(OL>"},  {9, "0-=\\p[];'/)_+|P{}:\"?"},
    };
    int seen = 0;
    for (const auto& row : table)
        for (const char* k = row.keys; *k; ++k, ++seen) {
            SCOPED_TRACE(std::string("key ") + *k);
            EXPECT_EQ(FingerOf(*k), row.finger) << FingerName(FingerOf(*k));
        }
    EXPECT_EQ(seen, 95) << "codes 32 to 126, each once";
    EXPECT_EQ(FingerOf(0), 0);
    EXPECT_EQ(FingerOf('\n'), 0);
    EXPECT_STREQ(FingerName(6), "right index");
    // The Devanagari key map: each code's key is the English key of the same code.
    std::ifstream map(KELVARAN_SOURCE_DIR "/fonts/nirvel-keymap.tsv");
    std::string line;
    int devanagari = 0;
    while (std::getline(map, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.find(' ') < tab) continue;  // sequences
        const int code = std::stoi(line.substr(0, tab));
        EXPECT_EQ(FingerOf(char(code)), FingerOf(line[tab + 1])) << line;
        EXPECT_NE(FingerOf(char(code)), 0) << line;
        ++devanagari;
    }
    EXPECT_EQ(devanagari, 94);
}

// With the colours on, the keyboard in either face shows each character key in its
// finger's colour, the lit key red; the option is kept per user; the help line names the
// finger for the next key.
TEST_F(Course, FingerColoursTintEveryKeyInBothScriptsAndAreKeptPerUser) {
    EXPECT_FALSE(checked(kFingerCommand));
    for (UINT script : {UINT(123), UINT(122)}) {
        SCOPED_TRACE(script);
        command(script);
        startLesson(105);
        if (!FingerColoursOn()) command(kFingerCommand);
        drain();
        passTicks(2);
        EXPECT_TRUE(checked(kFingerCommand));
        for (int code = 33; code <= 126; ++code) {
            LocationFinder(CNO, RNO, char(code));
            const COLORREF face = windowPixel(cnum + 2, rnum + 2);
            const KeySpot key = KeyOf(char(code)), lit = KeyOf(rechar);
            if (key.row == lit.row && key.column == lit.column) EXPECT_EQ(face, PaletteColor(2)) << char(code);
            else EXPECT_EQ(face, FingerColour(FingerOf(char(code)))) << char(code);
        }
        EXPECT_EQ(std::string(FingerHintText()), std::string("Next key: ") + FingerName(FingerOf(rechar)));
    }
    // A keyboard drawn elsewhere (the Progress window's) keeps its own colours.
    MemoryCanvas elsewhere(700, 450);
    const HFONT font = FontMaker(17, 0, FontName);
    const HGDIOBJ old = SelectObject(elsewhere.dc(), font);
    KeyBoardLayout(elsewhere.dc(), 100, 200, 0, 0, 0, 7, 8);
    SelectObject(elsewhere.dc(), old);
    DeleteObject(font);
    EXPECT_EQ(elsewhere.at(155 + 2, 243 + 2), PaletteColor(7)) << "q's face, not tinted";

    chooseUser(1);
    EXPECT_FALSE(FingerColoursOn()) << "the other user has them off";
    chooseUser(0);
    EXPECT_TRUE(FingerColoursOn());
    command(kFingerCommand);
    drain();
    LocationFinder(CNO, RNO, 'q');
    EXPECT_EQ(windowPixel(cnum + 2, rnum + 2), PaletteColor(7)) << "off again: plain faces";
}

// The band names the lesson and the line in the script's words, or a caller's text.
TEST_F(Course, TheBandNamesTheLessonAndTheLine) {
    // A screen of 1024 x 768: room for the band's words right of the flags.
    axsiz = 1024;
    SendMessage(window, WM_SIZE, 0, MAKELONG(1024, 729));
    InvalidateRect(window, nullptr, TRUE);
    drain();
    EXPECT_STREQ(CourseBandText(), "");
    command(122);
    startLesson(106);
    typeCurrentLine();
    EXPECT_STREQ(CourseBandText(), "Home Row \xB7 Level 2 \xB7 line 2 of 6");
    command(123);  // the lesson again in Devanagari: the face's codes for घर पंक्ति, तह २, हरफ १, जम्मा ६
    drain();
    EXPECT_STREQ(CourseBandText(), "3/ k+ls\\t, tx @, x/K !, hd\\df ^");
    CourseBandSetText("Practising: x c v");
    command(kStartOverCommand);
    drain();
    EXPECT_STREQ(CourseBandText(), "Practising: x c v");
    CourseBandSetText(nullptr);
    command(101);
    drain();
    EXPECT_STREQ(CourseBandText(), "") << "no lesson runs";
}

}  // namespace
