// history_lines_test.cpp - what each line of the history holds (its time, its lesson), the
// counts of a line left part-typed, the journal over a long sitting, lines still waiting at
// the end of the run, and looking at Progress without making anything.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "progress/history.h"
#include "progress/progress.h"

namespace {

std::vector<std::string> rows(const char* sql) {
    return HistoryRows(sql, kHistoryFile);
}

class HistoryLines : public TutorTest {
protected:
    // Puts the keys of text in the queue as the window system would, step microseconds
    // apart, and returns the clock reading when the first and the last came.
    std::pair<int32_t, int32_t> queueKeys(const std::string& text, int64_t step) {
        int32_t first = 0, last = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (i > 0) host->now += step;
            if (i == 0) first = ClockTicks();
            last = ClockTicks();
            const char c = text[i];
            PlatformKey(true, WPARAM(c >= 'a' && c <= 'z' ? c - 32 : c), (unsigned char)c);
            PlatformKey(false, WPARAM(c >= 'a' && c <= 'z' ? c - 32 : c), -1);
        }
        return {first, last};
    }
    void startDrill() {
        startFreeTextDrill("abc def");
        ASSERT_EQ(justdoit, 1);
    }
};

// The time stored is the line's own, on the clock the speed is taken by: from its first key
// to its last as they came, not as they were handled, and for a drill not from the drill's
// first key.
TEST_F(HistoryLines, EachLineIsStoredWithItsOwnTimeOnTheSpeedsClock) {
    for (const bool drill : {false, true}) {
        SCOPED_TRACE(drill ? "drill" : "lesson");
        if (drill) {
            HistoryClose();
            std::remove(kHistoryFile);
            startDrill();
        } else {
            command(122);
            startLesson(105);
        }
        std::vector<int32_t> expected;
        for (int line = 0; line < 2; ++line) {
            const std::string text = questext;
            // The first line slowly; its keys handled only after ten seconds of a busy program.
            const auto [first, last] = queueKeys(text, line == 0 ? 150'000 : 40'000);
            expected.push_back(last - first);
            host->now += line == 0 ? 10'000'000 : 0;
            drain();
            ASSERT_NE(std::string(questext), std::string()) << "a next line shown";
            host->now += 3'000'000;  // a pause between the lines
        }
        const std::vector<std::string> got = rows("SELECT ticks, speed FROM lines ORDER BY id");
        ASSERT_EQ(got.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].substr(0, got[i].find('|')), std::to_string(expected[i])) << got[i];
        }
        if (!drill) {
            // The speed shown comes from the same span: 25-character-line arithmetic aside, the
            // characters over (ticks - 1.25) minutes of 1092 ticks, 8 to a word.
            const double ticks = expected[1];
            const double speed = double(lstrlen(questext)) / ((ticks - 1.25) / 1092.0) / 8.0;
            const std::string s = got[1].substr(got[1].find('|') + 1);
            EXPECT_NEAR(std::atof(s.c_str()), speed, 0.5 * speed) << "speed and time of one line agree";
        }
    }
}

// After "Missing Data File" the lesson on screen goes on: its lines are stored under it,
// not under the lesson that could not be found.
TEST_F(HistoryLines, LinesAfterAMissingLessonAreStoredUnderTheLessonTyped) {
    char empty[] = "/tmp/kelvaran-nolessons-XXXXXX";
    ASSERT_TRUE(mkdtemp(empty));
    KernelSetDataFolder(empty);
    for (const char* f : {"kelv1e11.lsn", "kelv2e11.lsn"})
        std::filesystem::copy_file(std::string(KELVARAN_BINARY_DIR "/lessons/") + f, f);
    command(122);
    startLesson(105);
    ASSERT_EQ(justdoit, 1);
    type(std::string(questext));
    command(111);  // the bottom row's first level: not there
    drain();
    ASSERT_FALSE(host->boxes.empty());
    EXPECT_EQ(host->boxes.back().text, "Missing Data File");
    type(std::string(questext));
    EXPECT_EQ(rows("SELECT row_group, level FROM lines ORDER BY id"), (std::vector<std::string>{"1|1", "1|1"}));
    std::filesystem::remove_all(empty);
}

// A line left half-typed by a lesson starting again (a switch of script) or by the end of
// the run keeps its key presses and slips in the counts of the script it was typed in; it
// adds no line.
TEST_F(HistoryLines, APartTypedLineKeepsItsKeyCountsInItsOwnScript) {
    command(122);
    startLesson(105);
    ASSERT_EQ(lanmode, 'e');
    const std::string line = questext;
    const char c = line[0], wrong = char(line[0] + 1);
    type(wrong);
    type(line.substr(0, 3));
    command(123);  // Devanagari: the lesson starts again
    drain();
    ASSERT_EQ(lanmode, 'n');
    const std::string code = std::to_string(int((unsigned char)c));
    EXPECT_EQ(rows(("SELECT expected, wrong FROM keys WHERE script = 'e' AND code = " + code).c_str()),
              std::vector<std::string>{std::to_string(2 + (line[1] == c) + (line[2] == c)) + "|1"});
    EXPECT_EQ(rows("SELECT script, code, typed, count FROM slips"),
              std::vector<std::string>{"e|" + code + "|" + std::to_string(int((unsigned char)wrong)) + "|1"});
    EXPECT_EQ(rows("SELECT count(*) FROM lines"), std::vector<std::string>{"0"});

    const std::string dev = questext;
    type(dev.substr(0, 2));
    command(102);  // Quit
    drain();
    EXPECT_EQ(rows("SELECT sum(expected) FROM keys WHERE script = 'n'"), std::vector<std::string>{"2"});
    EXPECT_EQ(rows("SELECT count(*) FROM lines"), std::vector<std::string>{"0"});
}

// A user reset takes a line they left part-typed with the rest of their counts.
TEST_F(HistoryLines, APartTypedLineOfAUserResetGoesWithTheirCounts) {
    command(122);
    startLesson(105);
    type(std::string(questext).substr(0, 3));
    host->dialogScript = {DialogStep::pick(1001, 0), DialogStep::click(1003), DialogStep::click(1)};
    command(124);  // New User: Reset, then OK
    drain();
    command(105);
    drain();
    if (showinfo == 0) answerUserDialogWithOk(0), command(105), drain();
    ASSERT_EQ(justdoit, 1);
    EXPECT_EQ(rows("SELECT count(*) FROM keys WHERE slot = 0"), std::vector<std::string>{"0"});
}

// One lesson all day: the journal is folded back into the file as it goes, not only at the
// lesson starts, so it stays small.
TEST_F(HistoryLines, TheJournalStaysSmallThroughALongLesson) {
    HistoryOpen(window);
    HistoryLine l;
    l.chars = 25;
    l.speed = 30;
    std::vector<HistoryKey> keys;
    for (unsigned char k = 'a'; k <= 'z'; ++k) keys.push_back(HistoryKey{k, 2, 1});
    const auto journal = [] {
        struct stat st{};
        return stat((std::string(kHistoryFile) + "-wal").c_str(), &st) == 0 ? long(st.st_size) : -1L;
    };
    std::vector<long> sizes;
    for (int i = 0; i < 400; ++i) {
        l.at = 1'700'000'000 + i;
        ASSERT_TRUE(HistoryRecordLine(window, l, keys, {{'a', 's', 1}}));
        if (i == 99 || i == 399) sizes.push_back(journal());
    }
    ASSERT_GT(sizes[0], 0);
    EXPECT_LE(sizes[1], sizes[0] + 64 * 1024) << "bytes of journal after 100 lines, then after 400";
    EXPECT_EQ(rows("SELECT count(*) FROM lines"), std::vector<std::string>{"400"});
}

// Lines that still wait when the program ends are tried again and, while they cannot be
// written, offered with Retry or an end that says how many are lost.
TEST_F(HistoryLines, LinesStillWaitingAtTheEndAreOfferedWithTheirCount) {
    const struct {
        const char* name;
        bool mended;                // the file can be written again before the end
        std::vector<int> answers;   // the learner's buttons at the end
        size_t endBoxes;
        const char* stored;
    } cases[] = {
        {"written at the end", true, {}, 0, "3"},
        {"retry, then given up", false, {IDRETRY, IDCANCEL}, 2, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        command(122);
        startLesson(105);
        type(std::string(questext));
        HistorySetFault("full");
        type(std::string(questext));
        type(std::string(questext));
        ASSERT_EQ(HistoryPending(), 2);
        ASSERT_EQ(host->boxes.size(), 1u) << "told once while typing";
        if (c.mended) HistorySetFault(nullptr);
        host->boxAnswers.assign(c.answers.begin(), c.answers.end());
        command(102);
        drain();
        ASSERT_EQ(host->boxes.size(), 1 + c.endBoxes);
        for (size_t i = 1; i < host->boxes.size(); ++i) {
            EXPECT_EQ(host->boxes[i].type & 0x0F, unsigned(MB_RETRYCANCEL));
            EXPECT_NE(host->boxes[i].text.find("2 lines"), std::string::npos) << host->boxes[i].text;
            EXPECT_NE(host->boxes[i].text.find("disk is full"), std::string::npos) << host->boxes[i].text;
        }
        HistorySetFault(nullptr);
        EXPECT_EQ(rows("SELECT count(*) FROM lines"), std::vector<std::string>{c.stored});
    }
}

// Opening Progress, with or without a user, in a folder with no history yet makes no file.
TEST_F(HistoryLines, LookingAtProgressMakesNoHistoryFile) {
    for (const int slot : {-1, 0}) {
        SCOPED_TRACE(slot);
        iSele1 = int16_t(slot);
        host->dialogScript = {DialogStep::key(VK_DOWN), DialogStep::key(VK_ESCAPE)};
        command(kProgressCommand);
        EXPECT_EQ(host->dialogsShown.back(), "progressdialog");
        EXPECT_NE(access(kHistoryFile, F_OK), 0) << "a history file was made by looking";
    }
    EXPECT_TRUE(host->boxes.empty());
}

// Reading makes no file, but a setting kept before the first lesson makes it.
TEST_F(HistoryLines, ASettingKeptBeforeAnyLessonMakesTheFile) {
    EXPECT_EQ(HistorySettingGet(0, "goal", 7), 7);
    EXPECT_NE(access(kHistoryFile, F_OK), 0) << "made by a look";
    HistorySettingSet(0, "goal", 3);
    HistoryClose();
    EXPECT_EQ(HistorySettingGet(0, "goal", 7), 3);
}

// The wrong-key and accuracy panels belong to the lessons' band; a drill of a free text
// has the free-hand tool bar there instead.
TEST_F(HistoryLines, ThePanelsAreDrawnInLessonsOnly) {
    PlatformResize(1024, 729);  // room for the panels right of the user panel
    drain();
    const COLORREF face = PaletteColor(7);
    command(122);
    startLesson(105);
    type('#');
    drain();
    const RECT r = ProgressPanelRect();
    ASSERT_LT(r.right, 1024);
    EXPECT_EQ(ColorName(windowPixel(r.left + 4, r.top + 4)), ColorName(face)) << "lesson";
    HistoryClose();
    startDrill();
    type('#');
    drain();
    EXPECT_NE(ColorName(windowPixel(r.left + 4, r.top + 4)), ColorName(face)) << "drill";
    EXPECT_NE(ColorName(windowPixel(r.left + 4, r.bottom + 4)), ColorName(face)) << "drill";
}

}  // namespace
