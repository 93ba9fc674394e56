// No lesson, in either script, holds a word a teacher would strike in front of a class:
// profanity, and the stumps a subtitle word list leaves behind. The list is kept here so
// an edit of a lesson cannot bring one back unnoticed.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kLessonDir = fs::path(KELVARAN_SOURCE_DIR) / "data" / "lessons";

// Matched whole-word; the English ones without regard to case.
const std::set<std::string> kStruckEnglish = {
    "fuck", "fucking", "fucked", "fucker", "shit", "shitty", "bitch", "bitches", "cunt",
    "bastard", "asshole", "arse", "whore", "slut", "porn", "retard", "retarded", "damn",
    "goddamn", "crap", "piss", "pissed", "dick", "cock", "tits", "sexy", "nigger", "fag",
    "faggot", "kill", "killed", "killing", "gun", "drunk", "beer", "liquor",
    // subtitle stumps: halves of contractions and interjections, not words a lesson teaches
    "don", "haven", "huh", "uh", "um", "em", "ya", "gonna", "wanna", "gotta", "yeah", "okay",
    "hey", "whoa", "oops",
};

// Nepali words a teacher would strike, in Unicode as the lesson sources hold them.
const std::set<std::string> kStruckNepali = {
    "मुजी", "रण्डी", "रन्डी", "साला", "साली", "कुकुरको छोरा", "चिक", "चिकने", "माचिक्ने",
    "भालुको", "हरामी", "गधा", "लाडो", "पुती", "बेश्या", "रक्सी", "बन्दुक",
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// English words: runs of letters (an apostrophe ends a word, so "Don't" gives "don").
// Only a stump that stands alone is struck: "Don't" is kept by looking at what follows.
std::vector<std::string> StruckEnglishIn(const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size();) {
    if (!std::isalpha(static_cast<unsigned char>(text[i]))) { ++i; continue; }
    std::size_t j = i;
    std::string word;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[j++])));
    const bool contraction = j < text.size() && text[j] == '\'';
    if (kStruckEnglish.count(word) && !contraction) found.push_back(word);
    i = j;
  }
  return found;
}

// Nepali words: separated by spaces and punctuation; a struck phrase is looked for whole.
std::vector<std::string> StruckNepaliIn(const std::string& text) {
  std::vector<std::string> found;
  std::string spaced = " ";
  for (char c : text) spaced += (c == '\n' || c == '\r' || c == '\t' || c == '.' || c == ',' ||
                                 c == '?' || c == '!') ? ' ' : c;
  spaced += ' ';
  // the danda ends a word too
  for (std::size_t p; (p = spaced.find("।")) != std::string::npos;) spaced.replace(p, 3, " ");
  for (const auto& word : kStruckNepali)
    if (spaced.find(" " + word + " ") != std::string::npos) found.push_back(word);
  return found;
}

TEST(StrikeList, NoLessonHoldsAStruckWord) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kLessonDir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("kelv", 0) != 0) continue;
    const std::string text = ReadAll(entry.path());
    const auto found = entry.path().extension() == ".txt" ? StruckNepaliIn(text)
                                                          : StruckEnglishIn(text);
    ++files;
    for (const auto& word : found) ADD_FAILURE() << name << " holds \"" << word << "\"";
  }
  EXPECT_EQ(files, 48) << "every lesson of both scripts is read";
}

// The matcher itself: whole words, any case, contractions kept, phrases found whole.
TEST(StrikeList, MatchesWholeWordsOnly) {
  struct Row { std::string text; std::vector<std::string> struck; };
  const std::vector<Row> rows = {
      {"kik k,k fucking kik", {"fucking"}},
      {"Kk Fucking Ll", {"fucking"}},
      {"F' Don Gg", {"don"}},
      {"Don't rush", {}},
      {"Shellfish scrap crape", {}},
      {"Huh? uh", {"huh", "uh"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(StruckEnglishIn(row.text), row.struck);
  }
  EXPECT_EQ(StruckNepaliIn("ऊ साला हो।"), std::vector<std::string>{"साला"});
  EXPECT_TRUE(StruckNepaliIn("सालाखाना सालमा").empty());
}

}  // namespace
