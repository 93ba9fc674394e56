// weakness.h - how weak each key of a learner is, from the history: errors and slowness.
//
// A key's weakness is the time a right press of it costs the learner against a typical key:
// its smoothed key time over the learner's median key time, times (1 + k x its error rate)
// over (1 + k x the learner's mean rate), each error counting as k key times (retyping,
// the beep, the lost rhythm). The error rate is shrunk towards the learner's mean while the
// key has few presses, and the slowness towards 1 while it has few timed presses, so one
// slip in two presses is not a weak key. 1 is a typical key; above it, weaker.
#pragma once

#include <vector>

// What the history holds of one code of a slot and script.
struct KeyRecord {
    unsigned char code = 0;
    int presses = 0, wrong = 0;  // presses while it was expected, wrong ones
    int timed = 0;               // presses timed from the key before
    double ms = 0;               // their smoothed time
    unsigned char confused = 0;  // the code most often typed in its place; 0: none
};

struct KeyWeakness {
    unsigned char code = 0;
    double weakness = 1;   // 1: a typical key
    double errorRate = 0;  // shrunk towards the learner's mean
    double slowness = 1;   // shrunk towards 1
    int presses = 0;
    unsigned char confused = 0;
};

constexpr int kMetPresses = 20;       // presses in a script before a key counts as met
constexpr int kMostFocus = 3;         // keys a drill practises at most
constexpr double kWeakAbove = 1.15;   // weaker than a typical key by this much: a weak key

// Every key of the records, weakest first (ties: more presses, then the lower code).
std::vector<KeyWeakness> RankWeakKeys(const std::vector<KeyRecord>& keys);
// The keys a drill practises: up to kMostFocus met keys (kMetPresses) that usable allows
// (indexed by code; null: all but the space), weakest first. A key is taken when it is weak
// (kWeakAbove) and stands out as the first one does; with no weak key, the weakest met one.
std::vector<KeyWeakness> ChooseFocus(const std::vector<KeyRecord>& keys, const bool* usable);

// What the Progress window says the next drill practises, told by whoever makes the drill
// before the window opens: its keys, weakest first, or a short note why there is none.
void ProgressNextDrill(const std::vector<unsigned char>& keys, const char* note);
const std::vector<unsigned char>& ProgressNextDrillKeys();
const char* ProgressNextDrillNote();
// [keynames.cpp] The Devanagari letter a code types, in UTF-8 (a sign on a dotted circle);
// null for a code with none.
const char* DevanagariKeyName(unsigned char code);

// The command the Progress window's "Practise These Keys" button sends its owner.
constexpr unsigned kPractiseTheseKeysCommand = 130;

// The records of a slot and script from the history (counts, key times, what was typed
// instead); empty when there is no history.
std::vector<KeyRecord> HistoryKeyRecords(int slot, char script);
