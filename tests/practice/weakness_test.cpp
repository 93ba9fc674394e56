// weakness_test.cpp - the weakness figure and the choice of the keys a drill practises, as
// tables of small learners: few presses, slow but right keys, confusion pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/weakness.h"

namespace {

// A learner's record of one code: presses, wrong, timed presses and their smoothed time,
// the code typed in its place most often.
KeyRecord K(char code, int presses, int wrong, int timed = 0, double ms = 0, char confused = 0) {
    KeyRecord r;
    r.code = (unsigned char)code;
    r.presses = presses;
    r.wrong = wrong;
    r.timed = timed;
    r.ms = ms;
    r.confused = (unsigned char)confused;
    return r;
}

// A steady typist's other keys: 200 presses each, 2 wrong, 180 timed at 200 ms.
std::vector<KeyRecord> Steady(const std::string& codes) {
    std::vector<KeyRecord> out;
    for (char c : codes) out.push_back(K(c, 200, 2, 180, 200));
    return out;
}

std::vector<KeyRecord> With(std::vector<KeyRecord> keys, const std::vector<KeyRecord>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

std::string Codes(const std::vector<KeyWeakness>& w) {
    std::string s;
    for (const KeyWeakness& k : w) s += char(k.code);
    return s;
}

struct FocusCase {
    const char* what;
    std::vector<KeyRecord> keys;
    std::string focus;      // expected, weakest first
    std::string confused;   // the confusion key of each, '-' for none
};

TEST(Weakness, FocusIsTheKeysThatStandOut) {
    const FocusCase cases[] = {
        {"one slip in two presses is not a weak key; a key missed often among many is",
         With(Steady("asfjkl"), {K('g', 2, 1, 1, 200, 'h'), K('d', 60, 15, 40, 210, 's')}), "d", "s"},
        {"a key missed 10 times in 12 is not met yet: nothing stands out, the weakest met key is taken",
         With(Steady("asdfjkl"), {K('g', 12, 10, 2, 200, 'h')}), "a", "-"},
        {"slow but right: twice the median time, never missed",
         With(Steady("asdfjkl"), {K('h', 150, 0, 140, 420)}), "h", "-"},
        {"slow with few timed presses counts for little",
         With(Steady("asdfjkl"), {K('h', 150, 0, 2, 600), K('g', 100, 12, 90, 200, 'f')}), "g", "f"},
        {"three weak keys, each with the key typed in its place",
         With(Steady("afjl"), {K('d', 100, 30, 60, 220, 's'), K('k', 100, 25, 70, 230, 'j'),
                               K('s', 100, 20, 70, 200, 'a')}), "dks", "sja"},
        {"no more than three",
         With(Steady("afjl"), {K('d', 100, 30, 60, 200, 's'), K('k', 100, 28, 70, 200, 'j'),
                               K('s', 100, 26, 70, 200, 'a'), K('g', 100, 24, 70, 200, 'h')}), "dks", "sja"},
        {"a key far weaker than the next keeps the drill to itself",
         With(Steady("afjl"), {K('d', 100, 50, 0, 0, 's'), K('k', 200, 6, 180, 215)}), "d", "s"},
        {"the space is never a focus key",
         With(Steady("asdfjkl"), {K(' ', 400, 80, 300, 300, 'a'), K('k', 100, 20, 70, 200, 'j')}), "k", "j"},
    };
    for (const FocusCase& c : cases) {
        const std::vector<KeyWeakness> focus = ChooseFocus(c.keys, nullptr);
        EXPECT_EQ(Codes(focus), c.focus) << c.what;
        std::string confused;
        for (const KeyWeakness& k : focus) confused += k.confused ? char(k.confused) : '-';
        EXPECT_EQ(confused, c.confused) << c.what;
    }
}

TEST(Weakness, FigureRanksErrorsAgainstTheLearnersOwnMeanAndSpeedAgainstTheirMedian) {
    // One slip in two presses ranks below a key missed 10 times in 50, whose raw rate is less.
    auto rank = RankWeakKeys(With(Steady("asfjkl"), {K('g', 2, 1), K('d', 50, 10)}));
    EXPECT_EQ(rank[0].code, 'd');
    EXPECT_EQ(rank[1].code, 'g');

    // A typical key is 1; for a learner who misses everything alike, every key is.
    for (const KeyWeakness& k : RankWeakKeys(Steady("asdf"))) EXPECT_NEAR(k.weakness, 1.0, 1e-9);
    // Twice as slow and never wrong: about twice as weak, a little less for the few wrong
    // keys it does not share with the learner's mean.
    rank = RankWeakKeys(With(Steady("asdfjkl"), {K('h', 1000, 0, 1000, 400)}));
    EXPECT_EQ(rank[0].code, 'h');
    EXPECT_GT(rank[0].weakness, 1.8);
    EXPECT_LT(rank[0].weakness, 2.0);
    EXPECT_NEAR(rank[0].slowness, 2.0, 0.03);

    // Nothing typed: nothing to rank, nothing to practise; untimed keys are of typical speed.
    EXPECT_TRUE(RankWeakKeys({}).empty());
    EXPECT_TRUE(ChooseFocus({K('a', 10, 3)}, nullptr).empty());
    rank = RankWeakKeys({K('a', 100, 0), K('s', 100, 10)});
    EXPECT_EQ(rank[0].code, 's');
    EXPECT_DOUBLE_EQ(rank[1].slowness, 1.0);
}

TEST(Weakness, OnlyUsableKeysAreChosen) {
    bool usable[256] = {};
    usable['k'] = true;  // say the drill's words cannot hold d
    const std::vector<KeyRecord> keys =
        With(Steady("afjl"), {K('d', 100, 40, 60, 220, 's'), K('k', 100, 10, 70, 200, 'j')});
    EXPECT_EQ(Codes(ChooseFocus(keys, nullptr)), "d");
    EXPECT_EQ(Codes(ChooseFocus(keys, usable)), "k");
}

}  // namespace
