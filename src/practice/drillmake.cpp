// drillmake.cpp - the weak-key drill's lines: real words full of the focus keys.
//
// Every word of the drill holds a focus key; words that hold a focus key and the key typed in
// its place come often, so that the two are told apart. Words dense in focus keys and words
// of the lessons are preferred. A line is kept only when the focus keys make a quarter of its
// letters. Lines are made so that the lesson reader's cut (26 bytes, back to the last space)
// falls where each line ends: the first line is a full 25, and each line after a shorter one
// starts with a word long enough to reach past the reader's window.
#include <algorithm>
#include <random>

#include "practice/weakkeys.h"

namespace {

constexpr int kWindow = kDrillLineMost + 1;  // the reader's window
constexpr int kTries = 80;                   // attempts at one line
constexpr double kPairShare = 0.35;          // words with the key and the one typed in its place
constexpr double kFocusShare = 0.25;         // of a line's letters
constexpr size_t kEnoughWords = 12;          // a focus key's dense words, to drill it on them alone

struct Pool {
    std::vector<int> word;   // indices into the list, by length
    std::vector<int> len;
    std::vector<double> cum; // running sum of the weights
    bool empty() const { return word.empty(); }
};

void finish(Pool& p, const std::vector<double>& weight) {
    std::vector<size_t> order(p.word.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p.len[a] < p.len[b]; });
    Pool sorted;
    double sum = 0;
    for (size_t i : order) {
        sorted.word.push_back(p.word[i]);
        sorted.len.push_back(p.len[i]);
        sum += weight[size_t(p.word[i])];
        sorted.cum.push_back(sum);
    }
    p = std::move(sorted);
}

// A word of length lo..hi from the pool, by weight, other than avoid; one the drill has used
// already is taken again less often, the more it was used. -1 when none.
int pick(const Pool& p, int lo, int hi, int avoid, const std::vector<int>& used, std::mt19937& rng) {
    if (lo > hi) return -1;
    const size_t a = size_t(std::lower_bound(p.len.begin(), p.len.end(), lo) - p.len.begin());
    const size_t b = size_t(std::upper_bound(p.len.begin(), p.len.end(), hi) - p.len.begin());
    if (a >= b) return -1;
    const double base = a > 0 ? p.cum[a - 1] : 0, top = p.cum[b - 1];
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const double at = std::uniform_real_distribution<double>(base, top)(rng);
        size_t i = size_t(std::upper_bound(p.cum.begin() + long(a), p.cum.begin() + long(b), at) - p.cum.begin());
        if (i >= b) i = b - 1;
        const int w = p.word[i];
        if (w == avoid) {
            if (b - a == 1) return -1;
            continue;
        }
        const int n = used[size_t(w)];
        if (attempt + 1 < kAttempts && n > 0 && std::uniform_int_distribution<int>(0, n + 1)(rng) > 1) continue;
        return w;
    }
    return -1;
}

bool hasLength(const Pool& p, int n) { return std::binary_search(p.len.begin(), p.len.end(), n); }

}  // namespace

std::vector<std::string> MakeDrillLines(const std::vector<DrillWord>& words, const DrillPlan& plan) {
    std::vector<std::string> lines;
    if (plan.focus.empty()) return lines;
    bool isFocus[256] = {};
    for (const DrillFocusKey& f : plan.focus) isFocus[f.code] = true;

    // The words the drill may use, their focus letters and weights. A key's words are those
    // a quarter focus or more when it has enough of them, so that any choice keeps the share;
    // words without a focus key only fill the end of a line no focus word fits.
    const size_t nFocus = plan.focus.size();
    std::vector<Pool> single(nFocus), pair(nFocus), denseSingle(nFocus), densePair(nFocus);
    Pool filler;
    std::vector<double> weight(words.size(), 0);
    std::vector<int> focusIn(words.size(), 0);
    for (size_t w = 0; w < words.size(); ++w) {
        const std::string& t = words[w].text;
        const int n = int(t.size());
        if (n < 2 || n > kDrillLineMost) continue;
        bool ok = true, has[256] = {};
        int focusLetters = 0;
        for (char ch : t) {
            const unsigned char c = (unsigned char)ch;
            if (c == ' ' || !plan.allowed[c]) {
                ok = false;
                break;
            }
            has[c] = true;
            if (isFocus[c]) ++focusLetters;
        }
        if (!ok) continue;
        if (focusLetters == 0) {
            weight[w] = words[w].common ? 4 : 1;
            filler.word.push_back(int(w));
            filler.len.push_back(n);
            continue;
        }
        const double density = double(focusLetters) / n;
        weight[w] = density * density * (words[w].common ? 12 : 1);
        focusIn[w] = focusLetters;
        const bool dense = density >= kFocusShare;
        for (size_t f = 0; f < nFocus; ++f) {
            if (!has[plan.focus[f].code]) continue;
            const unsigned char other = plan.focus[f].confused;
            const bool both = other && other != plan.focus[f].code && has[other];
            for (Pool* p : {&single[f], dense ? &denseSingle[f] : nullptr, both ? &pair[f] : nullptr,
                            both && dense ? &densePair[f] : nullptr}) {
                if (!p) continue;
                p->word.push_back(int(w));
                p->len.push_back(n);
            }
        }
    }
    for (size_t f = 0; f < nFocus; ++f) {
        if (denseSingle[f].word.size() >= kEnoughWords) single[f] = std::move(denseSingle[f]);
        if (densePair[f].word.size() >= kEnoughWords / 4) pair[f] = std::move(densePair[f]);
    }
    finish(filler, weight);
    std::vector<double> keyWeight;
    for (size_t f = 0; f < nFocus; ++f) {
        finish(single[f], weight);
        finish(pair[f], weight);
        keyWeight.push_back(single[f].empty() ? 0 : std::max(plan.focus[f].weakness - 1, 0.25));
    }
    if (std::all_of(keyWeight.begin(), keyWeight.end(), [](double k) { return k == 0; })) return lines;

    std::mt19937 rng(plan.seed);
    std::discrete_distribution<size_t> whichKey(keyWeight.begin(), keyWeight.end());
    std::bernoulli_distribution pairNow(kPairShare), exactNow(0.6);
    int last = -1;   // the word before, across lines too
    std::vector<int> used(words.size(), 0);
    int need = 0;    // the first word's least length, so that the reader's cut falls before it
    for (int line = 0; line < kDrillLines; ++line) {
        std::vector<int> best;
        for (int attempt = 0; attempt < kTries && best.empty(); ++attempt) {
            const int target = line == 0 ? kDrillLineMost
                                         : std::uniform_int_distribution<int>(kDrillLineLeast + 1, kDrillLineMost)(rng);
            std::vector<int> chosen;
            int length = 0, focusLetters = 0, letters = 0, prev = last;
            for (;;) {
                const int room = target - length - (chosen.empty() ? 0 : 1);
                int lo = chosen.empty() ? std::max(2, need) : 2;
                if (room < lo) break;
                const size_t f = whichKey(rng);
                const Pool& p = !pair[f].empty() && pairNow(rng) ? pair[f] : single[f];
                int hi = room;
                if (room <= 12 && hasLength(p, room) && exactNow(rng)) lo = room;
                int w = pick(p, lo, hi, prev, used, rng);
                if (w < 0 && &p != &single[f]) w = pick(single[f], lo, hi, prev, used, rng);
                if (w < 0) w = pick(filler, lo, hi, prev, used, rng);
                if (w < 0) break;
                chosen.push_back(w);
                length += int(words[size_t(w)].text.size()) + (chosen.size() > 1 ? 1 : 0);
                letters += int(words[size_t(w)].text.size());
                focusLetters += focusIn[size_t(w)];
                prev = w;
            }
            if (chosen.empty()) continue;
            const bool full = line == 0 ? length == kDrillLineMost : length >= kDrillLineLeast;
            // Late attempts take any line the reader cuts at its end.
            const bool fits = full || (attempt >= kTries / 2 && line > 0 && length > kWindow / 2);
            if (fits && focusLetters >= kFocusShare * letters) best = chosen;
        }
        if (best.empty()) break;
        std::string text;
        for (int w : best) {
            ++used[size_t(w)];
            if (!text.empty()) text += ' ';
            text += words[size_t(w)].text;
        }
        need = kDrillLineMost - int(text.size());
        last = best.back();
        lines.push_back(text);
    }
    return lines;
}

std::string DrillFileText(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + ' ';
    return out;
}
