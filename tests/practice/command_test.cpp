// command_test.cpp - "Practise Weak Keys" in the whole tutor: a home-row lesson typed with a
// wrong key before every d, the drill started from the menu and its first line typed, in
// both scripts; the menu item, the user asked first, too little history, the Progress
// window's button.
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "keyboard/keyboard.h"
#include "platform/user/dialog_private.h"
#include "platform/user/user_private.h"
#include "practice/weakkeys.h"
#include "progress/history.h"
#include "progress/progress.h"
#include "progress/weakness.h"
#include "draw/messenger.h"

namespace {

std::string ReadAll(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Practise : public TutorTest {
protected:
    void typeInTime(char c) {
        host->now += 1'000'000 / 6;  // a key every 0.17 s
        type(c);
    }
    // Types lines of the running lesson, a wrong key (s) before every d.
    void typeLines(int lines) {
        for (int n = 0; n < lines; ++n) {
            const std::string line = questext;
            for (char c : line) {
                if (c == 'd') typeInTime('s');
                typeInTime(c);
            }
        }
    }
    bool litRed(char c) {
        LocationFinder(CNO, RNO, c);
        return windowPixel(cnum + wid / 2, rnum + 4) == PaletteColor(2);
    }
};

TEST_F(Practise, AKeyMissedInAHomeRowLessonIsDrilledFromTheMenuInBothScripts) {
    for (char script : {'e', 'n'}) {
        SCOPED_TRACE(script);
        command(script == 'e' ? 122 : 123);
        startLesson(105);
        ASSERT_EQ(justdoit, 1);
        typeLines(16);
        EXPECT_EQ(PractiseBandText(), nullptr) << "no drill runs yet";

        command(kPractiseCommand);
        drain();
        ASSERT_TRUE(host->boxes.empty()) << host->boxes[0].text;
        const char* file = script == 'e' ? "Kelv1e61.lsn" : "Kelv1n61.lsn";
        const std::string text = ReadAll(file);
        ASSERT_FALSE(text.empty());
        EXPECT_STRCASEEQ(LessonFile, file);
        ASSERT_EQ(justdoit, 1);

        // Only home-row keys, every word a word of the list, d a quarter of the letters.
        const std::string homeRow = " asdfghjkl;'ASDFGHJKL:\"";
        std::set<std::string> list;
        for (const DrillWord& w : *DrillWords(script)) list.insert(w.text);
        int letters = 0, d = 0;
        for (char c : text) {
            EXPECT_NE(homeRow.find(c), std::string::npos) << "code " << int(c);
            letters += c != ' ';
            d += c == 'd';
        }
        EXPECT_GE(4 * d, letters);
        std::istringstream words(text);
        for (std::string w; words >> w;) EXPECT_TRUE(list.count(w)) << w;

        // It runs as a lesson: its first line shown, the first key lit, the keys named.
        EXPECT_EQ(std::string(questext), text.substr(0, 25));
        EXPECT_EQ(rechar, text[0]);
        EXPECT_TRUE(litRed(text[0]));
        ASSERT_NE(PractiseBandText(), nullptr);
        EXPECT_STREQ(PractiseBandText(), "Practising: d");
        EXPECT_EQ(eachzero[1], 1) << "the row buttons are up: the drill is no row's lesson";

        // Its first line typed: in the history as row group 6, and the next line follows.
        const std::string first = questext;
        for (char c : first) typeInTime(c);
        const std::vector<HistoryLine> lines = HistoryLatestLines(0, script, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rowGroup, kDrillRowGroup);
        EXPECT_EQ(lines[0].variant, 1);
        EXPECT_EQ(lines[0].chars, 25);
        EXPECT_GE(lines[0].speed, 0) << "timed like a lesson line";
        EXPECT_EQ(std::string(questext), text.substr(26, std::string(questext).size()));

        // Another lesson ends it, and the band with it.
        command(105);
        drain();
        EXPECT_EQ(PractiseBandText(), nullptr);
    }
}

TEST_F(Practise, AScriptSwitchDrillsTheNewScriptsWeakKeysOrEndsTheDrill) {
    startLesson(105);  // Devanagari
    typeLines(16);
    command(122);
    startLesson(105);
    typeLines(16);
    command(kPractiseCommand);
    drain();
    ASSERT_STRCASEEQ(LessonFile, "Kelv1e61.lsn");
    command(123);  // to Devanagari, which has its history: its own drill
    drain();
    EXPECT_STRCASEEQ(LessonFile, "Kelv1n61.lsn");
    EXPECT_EQ(justdoit, 1);
    EXPECT_STREQ(PractiseBandText(), "Practising: d");
    EXPECT_TRUE(host->boxes.empty());

    // The same by the flag buttons.
    click(mxcor[11] + 10, mycor[11] + 10);
    drain();
    EXPECT_EQ(lanmode, 'e');
    EXPECT_STRCASEEQ(LessonFile, "Kelv1e61.lsn");
    EXPECT_EQ(justdoit, 1);
    click(mxcor[10] + 10, mycor[10] + 10);
    drain();
    EXPECT_STRCASEEQ(LessonFile, "Kelv1n61.lsn");

    // Another user with no history: the switch ends the drill, saying why.
    iSele1 = 1;
    command(122);
    drain();
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("Too little typing"), std::string::npos);
    EXPECT_EQ(justdoit, 0);
    EXPECT_EQ(PractiseBandText(), nullptr);
}

TEST_F(Practise, MenuItemEndsTheLessonsMenuAndFollowsTheModes) {
    const std::vector<MenuItem>& lessons = (*UserMenu(GetMenu(window)))[1].items;
    ASSERT_GE(lessons.size(), 2u);
    EXPECT_EQ(lessons.back().text, "Practise &Weak Keys");
    EXPECT_EQ(lessons.back().id, kPractiseCommand);
    EXPECT_TRUE(lessons[lessons.size() - 2].separator);
    size_t freeTextDrill = 0;
    while (freeTextDrill < lessons.size() && lessons[freeTextDrill].id != 120) ++freeTextDrill;
    EXPECT_LT(freeTextDrill, lessons.size() - 2) << "after the free-hand items";
    EXPECT_STREQ(HelpText(kPractiseCommand), "Drill the keys you miss and type slowly");
    EXPECT_FALSE(grayed(kPractiseCommand));
    command(121);
    EXPECT_TRUE(grayed(kPractiseCommand)) << "not in free-hand mode";
    command(118);
    EXPECT_FALSE(grayed(kPractiseCommand));
    command(119);
    EXPECT_TRUE(grayed(kPractiseCommand)) << "not in game mode";
    command(119);
    EXPECT_FALSE(grayed(kPractiseCommand));
}

TEST_F(Practise, WithNoUserTheDialogComesFirstAndTooLittleHistoryStartsNothing) {
    // No user yet: the user dialog first; cancelled, nothing happens.
    answerUserDialogWithCancel();
    command(kPractiseCommand);
    drain();
    ASSERT_EQ(host->dialogsShown.size(), 1u);
    EXPECT_EQ(host->dialogsShown[0], "listdialog");
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(showinfo, 0);

    // A user with a few lines only: told how much more typing it needs; nothing starts, and a
    // lesson that ran goes on.
    command(122);
    startLesson(105);
    typeLines(2);
    const std::string line = questext;
    command(kPractiseCommand);
    drain();
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("Too little typing"), std::string::npos) << host->boxes[0].text;
    EXPECT_NE(host->boxes[0].text.find("more lines"), std::string::npos) << host->boxes[0].text;
    EXPECT_EQ(justdoit, 1);
    EXPECT_EQ(std::string(questext), line);
    EXPECT_EQ(ReadAll("Kelv1e61.lsn"), "");
}

TEST_F(Practise, ProgressWindowNamesTheKeysAndItsButtonStartsTheDrill) {
    command(122);
    startLesson(105);
    typeLines(16);
    host->dialogScript = {DialogStep::click(1106)};
    command(kProgressCommand);
    drain();
    EXPECT_EQ(ProgressNextDrillKeys(), std::vector<unsigned char>{'d'});
    EXPECT_STRCASEEQ(LessonFile, "Kelv1e61.lsn");
    EXPECT_EQ(justdoit, 1);
    EXPECT_STREQ(PractiseBandText(), "Practising: d");

    // From free-hand mode the button says where the drill runs, and starts nothing.
    command(121);
    host->dialogScript = {DialogStep::click(1106)};
    command(kProgressCommand);
    drain();
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("go back to the lessons"), std::string::npos);
    EXPECT_EQ(justdoit, 0);
    EXPECT_EQ(freetype, 1);
}

}  // namespace

namespace {

// The Progress window lists Devanagari keys by their letters, held against the face's key map.
TEST_F(Practise, DevanagariKeysAreListedByTheirLetters) {
    std::ifstream map(KELVARAN_SOURCE_DIR "/fonts/nirvel-keymap.tsv");
    int checked = 0;
    for (std::string row; std::getline(map, row);) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream cols(row);
        std::string code, key, text, kind;
        std::getline(cols, code, '\t');
        std::getline(cols, key, '\t');
        std::getline(cols, text, '\t');
        std::getline(cols, kind, '\t');
        if (code.find(' ') != std::string::npos) continue;  // a letter typed as several codes
        const std::string name = (kind == "base" ? "" : "\u25cc") + text;
        ASSERT_NE(DevanagariKeyName((unsigned char)std::stoi(code)), nullptr) << code;
        EXPECT_EQ(DevanagariKeyName((unsigned char)std::stoi(code)), name) << code;
        ++checked;
    }
    EXPECT_EQ(checked, 126 - 33 + 1) << "every code has its line in the map";

    startLesson(105);  // Devanagari, the script the tutor starts in
    typeLines(10);
    std::vector<std::string> rows;
    host->dialogScript = {DialogStep::see([&](DialogRun& run) { rows = DialogItem(run, 1103)->rows; }),
                          DialogStep::key(VK_ESCAPE)};
    command(kProgressCommand);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].rfind("Key \u092e: ", 0), 0u) << rows[0] << " (m, the key missed)";
}

}  // namespace
