// drill_test.cpp - the weak-key drill made from fixture histories in both scripts: only the
// keys reached, the focus share of every line, every word from the list, lines the lesson
// reader cuts where they end; the key times the history keeps.
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "core/globals.h"
#include "lessons/lessons.h"
#include "practice/weakkeys.h"
#include "progress/history.h"
#include "practice/first_history.h"
#include "progress/weakness.h"
#include "support/headless.h"

namespace {

class Drill : public HeadlessTest {
protected:
    // One line of history for slot 0: every code of codes pressed `presses` times with one
    // slip, timed at 200 ms; weak missed `missed` times, typed as instead.
    void history(char script, int rowGroup, const std::string& codes, char weak, char instead,
                 int presses = 60, int missed = 30) {
        HistoryLine line;
        line.script = script;
        line.rowGroup = rowGroup;
        line.level = 1;
        line.variant = 1;
        line.chars = 25;
        std::vector<HistoryKey> keys;
        std::vector<HistorySlip> slips;
        std::vector<HistoryKeyTime> times;
        for (char c : codes) {
            const bool isWeak = c == weak;
            keys.push_back(HistoryKey{(unsigned char)c, presses + (isWeak ? missed : 0), isWeak ? missed : 1});
            times.push_back(HistoryKeyTime{(unsigned char)c, presses / 2, 200});
            slips.push_back(HistorySlip{(unsigned char)c, (unsigned char)(isWeak ? instead : ' '), isWeak ? missed : 1});
        }
        ASSERT_TRUE(HistoryRecordLine(0, line, keys, slips, times));
    }

    // The lines the lesson reader serves from text, twice through the file.
    std::vector<std::string> readerLines(const std::string& text, int passes = 2) {
        {
            std::ofstream out(kDrillFileEnglish, std::ios::binary);
            out << text;
        }
        std::snprintf(LessonFile, sizeof LessonFile, "%s", kDrillFileEnglish);
        std::vector<std::string> lines;
        qdisp = 1;
        size_t used = 0;
        for (int pass = 0; pass < passes; ++pass) {
            used = 0;
            while (used < text.size()) {
                GetFromFile();
                qdisp = 0;
                lines.push_back(questext);
                used += lines.back().size() + (lines.back().back() == ' ' ? 0 : 1);
            }
        }
        return lines;
    }

    static std::vector<std::string> wordsOf(const std::vector<std::string>& lines) {
        std::vector<std::string> words;
        for (const std::string& l : lines) {
            std::istringstream in(l);
            for (std::string w; in >> w;) words.push_back(w);
        }
        return words;
    }
};

struct Case {
    const char* what;
    char script;
    int rowGroup;        // the largest lesson typed
    std::string codes;   // the keys met
    char weak, instead;  // the key missed often, and what was typed in its place
};

TEST_F(Drill, EveryLineHoldsOnlyKeysReachedAndAQuarterFocusInWordsOfTheList) {
    const Case cases[] = {
        {"English, home row", 'e', 1, "asdfghjkl", 'd', 's'},
        {"English, bottom row with home row", 'e', 3, "asdfghjklzxcvbnm", 'n', 'b'},
        {"Devanagari, home row (d is m)", 'n', 1, "asdfghjklASDFGHJKL;", 'd', 's'},
        {"Devanagari, all rows (k is p)", 'n', 4, "asdfghjklqwertyuiopzxcvbnm", 'k', 'j'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HistoryClose();
        std::remove(kHistoryFile);
        history(c.script, c.rowGroup, c.codes, c.weak, c.instead);
        // A drill typed before counts for nothing towards the rows reached.
        history(c.script, kDrillRowGroup, c.codes, c.weak, c.instead, 1, 0);

        std::vector<DrillFocusKey> focus;
        std::string why;
        const std::string text = MakeWeakDrill(0, c.script, 7, &focus, &why);
        ASSERT_FALSE(text.empty()) << why;
        ASSERT_FALSE(focus.empty());
        EXPECT_EQ(focus[0].code, (unsigned char)c.weak);
        EXPECT_EQ(focus[0].confused, (unsigned char)c.instead);
        bool isFocus[256] = {};
        for (const DrillFocusKey& f : focus) isFocus[f.code] = true;

        const std::vector<std::string> twice = readerLines(text);
        ASSERT_EQ(twice.size() % 2, 0u);
        const std::vector<std::string> lines(twice.begin(), twice.begin() + long(twice.size() / 2));
        EXPECT_GE(lines.size(), 15u);
        EXPECT_LE(lines.size(), 20u);
        // The second time through the file the reader starts with 26 bytes as they stand: the
        // first line with its space, then the same lines again.
        EXPECT_EQ(twice[lines.size()], lines[0] + " ");
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(twice[lines.size() + i], lines[i]);

        // The typewriter's rows, spelled out here rather than taken from the key table.
        std::string keys = " asdfghjkl;'ASDFGHJKL:\"";
        if (c.rowGroup == 3) keys += "zxcvbnm,./ZXCVBNM<>?";
        bool reach[256] = {};
        for (char k : keys) reach[(unsigned char)k] = true;
        if (c.rowGroup == 4)
            for (int k = 32; k < 127; ++k) reach[k] = true;
        std::set<std::string> list;
        for (const DrillWord& w : *DrillWords(c.script)) list.insert(w.text);
        EXPECT_EQ(lines[0].size(), 25u);
        for (const std::string& l : lines) {
            SCOPED_TRACE(l);
            EXPECT_GE(l.size(), size_t(kDrillLineLeast));
            EXPECT_LE(l.size(), size_t(kDrillLineMost));
            EXPECT_EQ(l.find("  "), std::string::npos);
            int letters = 0, focusLetters = 0;
            for (char ch : l) {
                EXPECT_TRUE(reach[(unsigned char)ch]) << "code " << int((unsigned char)ch);
                letters += ch != ' ';
                focusLetters += isFocus[(unsigned char)ch];
            }
            EXPECT_GT(focusLetters, 0);
            EXPECT_GE(4 * focusLetters, letters);
        }
        const std::vector<std::string> words = wordsOf(lines);
        int pairs = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_TRUE(list.count(words[i])) << words[i];
            if (i > 0) {
                EXPECT_NE(words[i], words[i - 1]) << "the same word twice in a row";
            }
            pairs += words[i].find(c.weak) != std::string::npos && words[i].find(c.instead) != std::string::npos;
        }
        // The key and the one typed in its place, told apart in the same word, often.
        EXPECT_GE(5 * pairs, int(words.size())) << pairs << " of " << words.size();
    }
}

// A key missed before every one of its presses in a home-row lesson has at least three times
// its lesson share in the drill, in both scripts. (The first Devanagari lesson is a sixth m,
// more than Nepali words allow three times over: its p stands for it.)
TEST_F(Drill, AKeyMissedOftenHasThreeTimesItsLessonShare) {
    const struct {
        const char* lesson;
        char weak, instead;
    } cases[] = {{"kelv1e11.lsn", 'd', 's'}, {"kelv1n11.lsn", 'k', 'l'}};
    for (const auto& c : cases) {
      for (unsigned seed = 1; seed <= 12; ++seed) {
        const char* lesson = c.lesson;
        SCOPED_TRACE(std::string(lesson) + " seed " + std::to_string(seed));
        HistoryClose();
        std::remove(kHistoryFile);
        const char script = lesson[5];
        std::ifstream in(std::string(KELVARAN_BINARY_DIR "/lessons/") + lesson, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(text.size(), 300u);
        // Sixteen lines' worth of the lesson, typed with a wrong key before every weak one.
        const std::string typed = text.substr(0, 400);
        int count[256] = {};
        for (char ch : typed) ++count[(unsigned char)ch];
        const int weak = (unsigned char)c.weak;
        ASSERT_GT(count[weak], 0);
        HistoryLine line;
        line.script = script;
        line.rowGroup = 1;
        std::vector<HistoryKey> keys;
        std::vector<HistoryKeyTime> times;
        for (int k = 32; k < 127; ++k) {
            if (!count[k]) continue;
            keys.push_back(HistoryKey{(unsigned char)k, count[k] * (k == weak ? 2 : 1), k == weak ? count[k] : 0});
            if (k != weak) times.push_back(HistoryKeyTime{(unsigned char)k, count[k], 180});
        }
        ASSERT_TRUE(HistoryRecordLine(0, line, keys, {HistorySlip{(unsigned char)weak, (unsigned char)c.instead, count[weak]}}, times));

        std::string why;
        const std::string drill = MakeWeakDrill(0, script, seed, nullptr, &why);
        ASSERT_FALSE(drill.empty()) << why;
        auto share = [&](const std::string& t) {
            int letters = 0, d = 0;
            for (char ch : t) letters += ch != ' ', d += ch == c.weak;
            return double(d) / letters;
        };
        EXPECT_GE(share(drill), 3 * share(typed)) << share(drill) << " against " << share(typed);
      }
    }
}

TEST_F(Drill, TooLittleHistorySaysHowMuchMoreTypingItNeeds) {
    std::string why;
    EXPECT_TRUE(MakeWeakDrill(0, 'e', 1, nullptr, &why).empty());
    EXPECT_NE(why.find("Type about 10 more lines"), std::string::npos) << why;
    history('e', 1, "asdfjkl", 'd', 's', 10, 5);  // 75 presses
    EXPECT_TRUE(MakeWeakDrill(0, 'e', 1, nullptr, &why).empty());
    EXPECT_NE(why.find("Type about 6 more lines"), std::string::npos) << why;
    EXPECT_TRUE(MakeWeakDrill(0, 'n', 1, nullptr, &why).empty()) << "the other script has its own history";
    EXPECT_TRUE(MakeWeakDrill(-1, 'e', 1, nullptr, &why).empty());
    EXPECT_EQ(why, "Choose a user first.");
}

// The key times: a smoothed figure and a count per slot, script and code, in a table of
// their own that a file of the first schema gains on opening, its lines kept.
TEST_F(Drill, KeyTimesAreSmoothedAndAnOldHistoryGainsTheirTable) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(kHistoryFile, &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           (std::string(kFirstHistorySchema) +
                            "INSERT INTO lines VALUES(1, 0, 0, 'Asha', 'e', 2, 1, 1, 20, 100, 30, 0);").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(HistoryRowGroupReached(0, 'e'), 2);
    EXPECT_TRUE(HistoryKeyTimes(0, 'e').empty());
    HistoryLine line;
    line.script = 'e';
    line.rowGroup = 1;
    auto record = [&](int count, double ms) {
        ASSERT_TRUE(HistoryRecordLine(0, line, {HistoryKey{'a', count, 0}}, {}, {HistoryKeyTime{'a', count, ms}}));
    };
    record(2, 300);  // the first presses: their plain mean
    auto times = HistoryKeyTimes(0, 'e');
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].count, 2);
    EXPECT_DOUBLE_EQ(times[0].ms, 300);
    record(2, 150);  // still few: the mean of all four
    EXPECT_DOUBLE_EQ(HistoryKeyTimes(0, 'e')[0].ms, 225);
    for (int i = 0; i < 20; ++i) record(10, 150);  // many at a new pace: the figure follows it
    times = HistoryKeyTimes(0, 'e');
    EXPECT_EQ(times[0].count, 204);
    EXPECT_NEAR(times[0].ms, 150, 1);
    EXPECT_TRUE(HistoryKeyTimes(0, 'n').empty());
    EXPECT_EQ(HistoryKeyCounts(0, 'e').size(), 1u);
    EXPECT_EQ(HistoryAllLines(0).size(), 23u) << "the old line is kept";

    HistoryClearSlot(0, 0);
    EXPECT_TRUE(HistoryKeyTimes(0, 'e').empty()) << "a reset user's key times go with the rest";
}

TEST_F(Drill, DamagedRowsOfAWordListAreLeftOut) {
    const std::string text = std::string("dad\t1\nsad\t0\n\t1\nbad word\t0\nx\x01y\t0\nlast");
    const std::vector<DrillWord> words = ParseDrillWords(text);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].text, "dad");
    EXPECT_TRUE(words[0].common);
    EXPECT_FALSE(words[1].common);
    EXPECT_EQ(words[2].text, "last");
}

}  // namespace
