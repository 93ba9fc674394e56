// Checks the English lesson texts in data/lessons. The reader hands every
// byte to the learner to type, so a stray byte, a key the lesson does not
// teach or a misspelt word is a fault in the lesson itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kLessonDir = fs::path(KELVARAN_SOURCE_DIR) / "data" / "lessons";
const char* const kDictionaryPath = "/usr/share/dict/american-english";

// The reader's line window and the first index at which it may cut at a space.
constexpr std::size_t kWindow = 26;
constexpr std::size_t kMinCut = 12;

const std::string kHomeRow = "asdfghjkl;'ASDFGHJKL:\"";
const std::string kTopRows = "qwertyuiop[]QWERTYUIOP{}`1234567890-=\\~!@#$%^&*()_+|";
const std::string kBottomRow = "zxcvbnm,./ZXCVBNM<>?";

struct Lesson {
  int variant;
  int group;  // 1 home, 2 top with home, 3 bottom with home, 4 all rows
  int level;  // 1 key drills, 2 words, 3 sentences
  std::string name;
};

std::vector<Lesson> EnglishLessons() {
  std::vector<Lesson> lessons;
  for (int variant = 1; variant <= 2; ++variant)
    for (int group = 1; group <= 4; ++group)
      for (int level = 1; level <= 3; ++level)
        lessons.push_back({variant, group, level,
                           "kelv" + std::to_string(variant) + "e" + std::to_string(group) +
                               std::to_string(level) + ".lsn"});
  return lessons;
}

// Printable keys a lesson of the group may use; the space is always allowed.
std::string KeysOf(int group) {
  switch (group) {
    case 1: return kHomeRow;
    case 2: return kHomeRow + kTopRows;
    case 3: return kHomeRow + kBottomRow;
    default: {
      std::string all;
      for (int c = 33; c <= 126; ++c) all += static_cast<char>(c);
      return all;
    }
  }
}

std::string PunctuationOf(int group) {
  std::string keys = KeysOf(group), punct;
  std::copy_if(keys.begin(), keys.end(), std::back_inserter(punct),
               [](unsigned char c) { return !std::isalnum(c); });
  return punct;
}

std::string LowerLettersOf(int group) {
  std::string keys = KeysOf(group), letters;
  std::copy_if(keys.begin(), keys.end(), std::back_inserter(letters),
               [](unsigned char c) { return std::islower(c); });
  return letters;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool HasLetter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitAtSpaces(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Lower-cased, so that a capital at the start of a sentence still matches.
const std::optional<std::unordered_set<std::string>>& Dictionary() {
  static const auto words = []() -> std::optional<std::unordered_set<std::string>> {
    std::ifstream in(kDictionaryPath);
    if (!in) return std::nullopt;
    std::unordered_set<std::string> set;
    for (std::string line; std::getline(in, line);) set.insert(Lower(line));
    return set;
  }();
  return words;
}

struct Line {
  std::string text;
  bool cut_at_space;
};

// One pass through the file as the reader cuts it, from byte 0 to the end.
std::vector<Line> FirstPassLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string window = text.substr(pos, kWindow);
    std::size_t space = window.rfind(' ');
    if (space != std::string::npos && space >= kMinCut) {
      lines.push_back({window.substr(0, space), true});
      pos += space + 1;
    } else {
      lines.push_back({window, false});
      pos += kWindow;
    }
  }
  return lines;
}

std::string Text(const Lesson& lesson) { return Read(kLessonDir / lesson.name); }

TEST(EnglishLessons, EveryLessonIsShippedWithAReasonableLength) {
  for (const Lesson& lesson : EnglishLessons()) {
    SCOPED_TRACE(lesson.name);
    const fs::path path = kLessonDir / lesson.name;
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    const auto size = fs::file_size(path);
    EXPECT_GE(size, 600u);
    EXPECT_LE(size, 32767u) << "the reader compares positions as 16-bit numbers";
  }
}

TEST(EnglishLessons, TextUsesOnlyTheKeysOfItsRowGroup) {
  for (const Lesson& lesson : EnglishLessons()) {
    SCOPED_TRACE(lesson.name);
    const std::string text = Text(lesson);
    const std::string keys = KeysOf(lesson.group) + " ";
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (keys.find(static_cast<char>(c)) != std::string::npos) continue;
      // A line break or tab is no layout hint here: the learner would have to type it.
      if (c == '\n' || c == '\r' || c == '\t')
        ADD_FAILURE() << "line break or tab (byte " << int(c) << ") at " << i;
      else if (std::isprint(c))
        ADD_FAILURE() << "'" << text[i] << "' at " << i << " is not on row group " << lesson.group;
      else
        ADD_FAILURE() << "unprintable byte " << int(c) << " at " << i;
    }
  }
}

TEST(EnglishLessons, WordsAreSeparatedBySingleSpaces) {
  for (const Lesson& lesson : EnglishLessons()) {
    SCOPED_TRACE(lesson.name);
    const std::string text = Text(lesson);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
    const std::size_t twice = text.find("  ");
    EXPECT_TRUE(twice == std::string::npos) << "double space at " << twice;
  }
}

TEST(EnglishLessons, TheTwoVariantsOfALessonDiffer) {
  for (const Lesson& lesson : EnglishLessons()) {
    if (lesson.variant != 1) continue;
    Lesson other = lesson;
    other.name[4] = '2';
    SCOPED_TRACE(lesson.name + " / " + other.name);
    EXPECT_TRUE(Text(lesson) != Text(other)) << "both variants hold the same text";
  }
}

// Numbers such as 42, 9:30 or 25% carry no letters and are not looked up.
TEST(EnglishLessons, WordAndSentenceLevelsUseOnlyDictionaryWords) {
  const auto& dictionary = Dictionary();
  if (!dictionary)
    GTEST_SKIP() << kDictionaryPath << " is missing; install the wamerican package";
  for (const Lesson& lesson : EnglishLessons()) {
    if (lesson.level == 1) continue;
    SCOPED_TRACE(lesson.name);
    const std::string punct = PunctuationOf(lesson.group);
    for (const std::string& token : SplitAtSpaces(Text(lesson))) {
      const std::size_t first = token.find_first_not_of(punct);
      if (first == std::string::npos) continue;
      const std::string word = token.substr(first, token.find_last_not_of(punct) - first + 1);
      if (!HasLetter(word)) continue;
      EXPECT_TRUE(dictionary->count(Lower(word))) << "not a dictionary word: \"" << token << "\"";
    }
  }
}

// A drill that leaves out a key never trains that finger's reach.
TEST(EnglishLessons, DrillsCoverEveryLetterKeyAndShift) {
  for (const Lesson& lesson : EnglishLessons()) {
    if (lesson.level != 1) continue;
    SCOPED_TRACE(lesson.name);
    const std::string text = Text(lesson);
    const std::string lower = Lower(text);
    for (char letter : LowerLettersOf(lesson.group))
      EXPECT_TRUE(lower.find(letter) != std::string::npos) << "letter key '" << letter << "' is never drilled";
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); }))
        << "no shifted letter is drilled";
  }
}

// Keys as their unshifted and shifted characters; a group's new keys are the
// ones it adds to the home row, and the home row's own for the home-row group.
struct Key {
  char plain, shifted;
};

std::vector<Key> KeysOfRows(const std::string& rows) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < rows.size() / 2; ++i) keys.push_back({rows[i], rows[rows.size() / 2 + i]});
  return keys;
}

std::vector<Key> NewKeysOf(int group) {
  // The top rows are the top row's keys, then the number row's.
  std::vector<Key> top = KeysOfRows(kTopRows.substr(0, 24));
  const std::vector<Key> numbers = KeysOfRows(kTopRows.substr(24)), home = KeysOfRows(kHomeRow),
                         bottom = KeysOfRows(kBottomRow);
  top.insert(top.end(), numbers.begin(), numbers.end());
  switch (group) {
    case 1: return home;
    case 2: return top;
    case 3: return bottom;
    default: {
      std::vector<Key> all = top;
      all.insert(all.end(), bottom.begin(), bottom.end());
      return all;
    }
  }
}

// A first level types every character it brings in often enough to learn it;
// at the word and sentence levels every letter key a row group adds to the home
// row is practised at least half as often as a home-row key on average.
TEST(EnglishLessons, NewKeysGetTheirPractice) {
  constexpr long kDrilled = 20;
  for (const Lesson& lesson : EnglishLessons()) {
    SCOPED_TRACE(lesson.name);
    const std::string text = Text(lesson);
    const auto count = [&](char c) { return long(std::count(text.begin(), text.end(), c)); };
    if (lesson.level == 1) {
      for (const Key& key : NewKeysOf(lesson.group))
        for (char c : {key.plain, key.shifted})
          EXPECT_GE(count(c), kDrilled) << "'" << c << "' is typed too seldom";
      continue;
    }
    if (lesson.group == 1) continue;
    double home = 0;
    for (const Key& key : KeysOfRows(kHomeRow)) home += count(key.plain) + count(key.shifted);
    home /= KeysOfRows(kHomeRow).size();
    for (const Key& key : NewKeysOf(lesson.group)) {
      if (!std::islower(static_cast<unsigned char>(key.plain))) continue;
      EXPECT_GE(count(key.plain) + count(key.shifted), home / 2)
          << "key '" << key.plain << "' against a home-key mean of " << home;
    }
  }
}

TEST(EnglishLessons, WordLevelIsMostlyLowerCaseAndSentenceLevelIsNot) {
  for (const Lesson& lesson : EnglishLessons()) {
    if (lesson.level == 1) continue;
    SCOPED_TRACE(lesson.name);
    const std::string text = Text(lesson);
    const auto upper = std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); });
    const auto letters = std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
    const std::string punct = PunctuationOf(lesson.group);
    const bool has_punct = text.find_first_of(punct) != std::string::npos;
    if (lesson.level == 2) {
      EXPECT_LE(upper * 10, letters) << upper << " of " << letters << " letters are capitals";
    } else {
      EXPECT_GT(upper, 0) << "sentences without capitals";
      EXPECT_TRUE(has_punct) << "sentences without punctuation";
    }
  }
}

// Every line the reader shows should end between words, never inside one.
TEST(EnglishLessons, ReaderLinesHoldWholeWordsAndNoneIsAStub) {
  for (const Lesson& lesson : EnglishLessons()) {
    SCOPED_TRACE(lesson.name);
    const std::string text = Text(lesson);
    ASSERT_GT(text.size(), kWindow);
    const std::vector<Line> lines = FirstPassLines(text);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_TRUE(lines[i].cut_at_space) << "line " << i << " ends inside a word: \"" << lines[i].text << "\"";
    // A stub of a last line is over before the typing has a pace, and its
    // speed says little.
    EXPECT_GE(lines.back().text.size(), kMinCut) << "last line: \"" << lines.back().text << "\"";
    // After the end the reader starts over with the first 26 bytes uncut, so
    // the 26th must be the space after a word for that line to stay whole.
    EXPECT_EQ(text[kWindow - 1], ' ') << "restart line: \"" << text.substr(0, kWindow) << "\"";
  }
}

// A name is written with its capital wherever it stands: a learner copies what a
// lesson shows, and "dallas" teaches a fault. Words that are also common nouns
// or verbs in lower case (java, may, march) are not listed.
TEST(EnglishLessons, NamesAreCapitalised) {
  const std::vector<std::string> names = {
      "dallas", "alaska", "max",   "sal",    "hal",   "ada",    "sasha",  "nan",   "hank",
      "hans",   "val",    "vlad",  "alva",   "dan",   "jack",   "sam",    "zoe",   "vera",
      "vivian", "julia",  "peter", "ruth",   "jude",  "judy",   "jeff",   "sophie", "rosie",
      "kate",   "lucy",   "quentin", "boston", "monday", "friday", "july",  "gaza",  "mazda",
      "kazan",  "balzac", "havana", "alabama", "kansas"};
  for (const Lesson& lesson : EnglishLessons()) {
    SCOPED_TRACE(lesson.name);
    const std::string text = Text(lesson);
    for (std::size_t i = 0; i < text.size();) {
      if (!std::isalpha(static_cast<unsigned char>(text[i]))) { ++i; continue; }
      std::size_t j = i;
      while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
      const std::string word = text.substr(i, j - i);
      if (std::islower(static_cast<unsigned char>(word[0])) &&
          std::find(names.begin(), names.end(), word) != names.end())
        ADD_FAILURE() << "the name \"" << word << "\" in lower case at " << i;
      i = j;
    }
  }
}

// A drill that types the same word or pair of words over and over ("Zzz zZ Zzz zZ
// ...") teaches nothing after the third time; real words go between the repeats.
TEST(EnglishLessons, DrillsRepeatNoUnitBackToBackMoreThanThreeTimes) {
  constexpr std::size_t kMaxRepeats = 3;
  for (const Lesson& lesson : EnglishLessons()) {
    if (lesson.level != 1) continue;
    SCOPED_TRACE(lesson.name);
    const std::vector<std::string> tokens = SplitAtSpaces(Text(lesson));
    for (std::size_t unit = 1; unit <= 2; ++unit) {
      for (std::size_t i = 0; i + unit <= tokens.size();) {
        std::size_t repeats = 1;
        while (i + (repeats + 1) * unit <= tokens.size() &&
               std::equal(tokens.begin() + i, tokens.begin() + i + unit,
                          tokens.begin() + i + repeats * unit))
          ++repeats;
        if (repeats > kMaxRepeats) {
          ADD_FAILURE() << "\"" << tokens[i] << (unit > 1 ? " " + tokens[i + 1] : "") << "\" "
                        << repeats << " times in a row at token " << i;
          i += repeats * unit;
        } else {
          ++i;
        }
      }
    }
  }
}

}  // namespace
