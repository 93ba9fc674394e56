// codec.h - Unicode in and out: Devanagari to the tutor's Nirvel bytes and back, text brought
// in from outside (the clipboard, a file) in either script, and where a line of bytes may break.
//
// Index
//   [codec.cpp]  NirvelEncode, NirvelDecode: the mapping of fonts/nirvel_codec.py, from the
//                tables that script writes at build time
//                ConvertText, ConvertedMessage, ExportText: text from and to other programs
//                BreakBefore, LineLength: lines that never split a syllable
#pragma once

#include <string>
#include <utility>
#include <vector>

// Unicode Devanagari (UTF-8) to bytes. False when any part of it has no code: the lessons'
// rule, nothing left out. Standard spelling typed another way (the eyelash ra, joiners, the
// nukta, ॉ ऑ ळ) is accepted, as the build's codec accepts it.
bool NirvelEncode(const std::string& utf8, std::string* bytes);
// Bytes to Unicode (UTF-8); false for a byte the face has no meaning for.
bool NirvelDecode(const std::string& bytes, std::string* utf8);

// What a text from outside became in one script.
struct Converted {
    std::string bytes;                                         // 32..126 only
    std::vector<std::string> leftOut;                          // characters with no key, once each
    std::vector<std::pair<std::string, std::string>> nearest;  // (as written, as typed), once each
    int leftOutCount = 0;                                      // characters left out in all
};
// Text (UTF-8) in script 'n' (Devanagari through the codec) or 'e' (Latin as it is): runs of
// white space become one space, and the ends are trimmed. What the script has no key for is
// left out; ASCII digits in Devanagari text are typed as Devanagari digits.
Converted ConvertText(const std::string& utf8, char script);
// "3 characters have no key and were left out: ..." and the nearest keys used; empty when the
// text went in whole and as written.
std::string ConvertedMessage(const Converted& c);
// The bytes of script 'n' or 'e' as Unicode (UTF-8) for other programs.
std::string ExportText(const std::string& bytes, char script);

// Whether a line of Nirvel bytes s (n of them) may break before s[i], 0 < i < n: never
// between a sign and its letter, inside a joined cluster or after a short-i sign.
bool BreakBefore(const char* s, int n, int i);
// How many of the n bytes the first line takes, at most width: all of them when they fit;
// else up to the last space within reach (the space stays on the line), else the last
// syllable boundary, else width.
int LineLength(const char* s, int n, int width);
// A space this far into the line or further ends it; nearer the start, a word is split at a
// syllable instead.
constexpr int kWordReach = 12;
