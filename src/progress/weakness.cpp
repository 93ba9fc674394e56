// weakness.cpp - the weakness figure of every key and the choice of the keys to practise.
#include "progress/weakness.h"

#include <algorithm>
#include <string>

#include "progress/history.h"

namespace {

constexpr double kErrorKeyTimes = 10;   // an error costs about ten key times
constexpr double kRatePrior = 20;       // presses' worth of the learner's mean rate
constexpr double kTimePrior = 20;       // timed presses' worth of a typical key time
constexpr int kMedianTimed = 5;         // timed presses before a key's time counts for the median
constexpr double kStandOut = 1.0 / 3;   // a later focus key: this share of the first's excess

// Returns 0 when no key has enough timed presses; RankWeakKeys takes that as no median and leaves
// each slowness at 1.
double medianTime(const std::vector<KeyRecord>& keys) {
    std::vector<double> ms;
    for (const KeyRecord& k : keys)
        if (k.timed >= kMedianTimed && k.ms > 0) ms.push_back(k.ms);
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
}

std::vector<unsigned char> nextKeys;
std::string nextNote;

}  // namespace

// Replaces both values at once. The reference and the pointer the two getters return look into
// this state, so a pointer from ProgressNextDrillNote must not be kept across another call.
void ProgressNextDrill(const std::vector<unsigned char>& keys, const char* note) {
    nextKeys = keys;
    nextNote = note ? note : "";
}
const std::vector<unsigned char>& ProgressNextDrillKeys() { return nextKeys; }
const char* ProgressNextDrillNote() { return nextNote.c_str(); }

std::vector<KeyWeakness> RankWeakKeys(const std::vector<KeyRecord>& keys) {
    long presses = 0, wrong = 0;
    for (const KeyRecord& k : keys) {
        presses += std::max(0, k.presses);
        wrong += std::max(0, k.wrong);
    }
    const double mean = presses > 0 ? double(wrong) / double(presses) : 0;
    const double median = medianTime(keys);
    std::vector<KeyWeakness> out;
    out.reserve(keys.size());
    for (const KeyRecord& k : keys) {
        KeyWeakness w;
        w.code = k.code;
        w.presses = k.presses;
        w.confused = k.confused;
        // With a mean of 0.05, 4 wrong in 20 presses give (4 + 1) / (20 + 20) = 0.125, not 0.2. A
        // key without presses gets exactly the mean, and the prior keeps the divisor above zero.
        w.errorRate = (std::max(0, k.wrong) + kRatePrior * mean) / (std::max(0, k.presses) + kRatePrior);
        // A key at twice the median over 20 timed presses gets (20 * 2 + 20) / 40 = 1.5.
        if (median > 0 && k.timed > 0 && k.ms > 0)
            w.slowness = (k.timed * (k.ms / median) + kTimePrior) / (k.timed + kTimePrior);
        // At slowness 1, the rate 0.125 against a mean of 0.05 gives 2.25 / 1.5 = 1.5.
        w.weakness = w.slowness * (1 + kErrorKeyTimes * w.errorRate) / (1 + kErrorKeyTimes * mean);
        out.push_back(w);
    }
    std::sort(out.begin(), out.end(), [](const KeyWeakness& a, const KeyWeakness& b) {
        if (a.weakness != b.weakness) return a.weakness > b.weakness;
        if (a.presses != b.presses) return a.presses > b.presses;
        return a.code < b.code;
    });
    return out;
}

std::vector<KeyWeakness> ChooseFocus(const std::vector<KeyRecord>& keys, const bool* usable) {
    std::vector<KeyWeakness> focus;
    for (const KeyWeakness& w : RankWeakKeys(keys)) {
        // Skipped rather than ending the loop: a key with few presses can rank ahead of met ones.
        if (w.presses < kMetPresses) continue;
        if (usable ? !usable[w.code] : w.code == ' ') continue;
        if (focus.empty()) {
            focus.push_back(w);
            continue;
        }
        // A first key at 1.9 has an excess of 0.9, so later ones need 1.3; after a first at 1.3
        // the share asks only 1.1 and kWeakAbove decides. The ranking descends, so the first
        // failure ends the search.
        const double first = focus.front().weakness - 1;
        if (w.weakness < kWeakAbove || w.weakness - 1 < kStandOut * first) break;
        focus.push_back(w);
        if (int(focus.size()) == kMostFocus) break;
    }
    return focus;
}

std::vector<KeyRecord> HistoryKeyRecords(int slot, char script) {
    std::vector<KeyRecord> out;
    const std::vector<HistoryKeyTime> times = HistoryKeyTimes(slot, script);
    for (const HistoryKey& k : HistoryKeyCounts(slot, script)) {
        KeyRecord r;
        r.code = k.code;
        r.presses = k.expected;
        r.wrong = k.wrong;
        // A code without times keeps timed at 0, which ranks it on errors alone.
        for (const HistoryKeyTime& t : times)
            if (t.code == k.code) r.timed = t.count, r.ms = t.ms;
        if (k.wrong > 0) {
            const std::vector<HistorySlip> most = HistoryTypedInstead(slot, script, k.code, 1);
            if (!most.empty()) r.confused = most.front().typed;
        }
        out.push_back(r);
    }
    return out;
}
