// reader_test.cpp - GetFromFile: how a lesson file is cut into lines, started over, and what
// a missing, empty or oversized file gives.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "lessons/lesson_fixture.h"
#include "lessons/lessons.h"

namespace {

class ReaderTest : public LessonTest {
protected:
    void SetUp() override {
        LessonTest::SetUp();
        // Sentinels past the line window: the reader must never write there.
        std::memset(questext, 0, sizeof questext);
        std::memset(questext + 26, '#', 4);
    }
    // questext as the exercise sees it, checking the bytes past the window first.
    std::string line() {
        EXPECT_EQ(std::string(questext + 26, 4), "####") << "written past the line window";
        return std::string(questext, strnlen(questext, 26));
    }
    void setLine(const std::string& s) {
        std::memset(questext, 0, 26);
        std::memcpy(questext, s.data(), s.size());
    }
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

struct Step {
    bool qdisp;
    std::string line;
};

struct ReaderCase {
    const char* name;
    std::optional<std::string> bytes;  // no file at all when empty
    int freetype;
    std::string before;  // questext before the first call
    std::vector<Step> steps;
};

// Bytes 0..25 of a text whose last space in the window lies at index k (no space: k < 0).
std::string spaceAt(int k) {
    std::string s = repeat('a', 26) + repeat('b', 30);
    if (k >= 0) s[size_t(k)] = ' ';
    return s;
}

const std::string kFiftyTwo = repeat('p', 26) + repeat('q', 26);
const std::string kTwentyFour = "abcd efgh ijkl mnop qrst";

const ReaderCase kReaderCases[] = {
    {"last space at 15", spaceAt(15), 0, "",
     {{true, repeat('a', 15)}, {false, repeat('a', 10) + repeat('b', 16)}}},
    {"last space at 25", spaceAt(25), 0, "",
     {{true, repeat('a', 25)}, {false, repeat('b', 26)}}},
    {"last space at 12", spaceAt(12), 0, "",
     {{true, repeat('a', 12)}, {false, repeat('a', 13) + repeat('b', 13)}}},
    {"last space at 11", spaceAt(11), 0, "",
     {{true, repeat('a', 11) + " " + repeat('a', 14)}, {false, repeat('b', 26)}}},
    {"no space", spaceAt(-1), 0, "", {{true, repeat('a', 26)}, {false, repeat('b', 26)}}},
    {"free typing keeps its spaces", spaceAt(15), 1, "",
     {{true, repeat('a', 15) + " " + repeat('a', 10)}, {false, repeat('b', 26)}}},
    {"52 bytes, no spaces", kFiftyTwo, 0, "",
     {{true, repeat('p', 26)},
      {false, repeat('q', 26)},
      {false, repeat('p', 26)},
      {false, repeat('q', 26)},
      {false, repeat('p', 26)}}},
    {"24 bytes, spaces at 4, 9, 14, 19", kTwentyFour, 0, "",
     {{true, "abcd efgh ijkl mnop"}, {false, "qrst"}, {false, kTwentyFour}, {false, kTwentyFour}}},
    {"qdisp starts the file over", spaceAt(15), 0, "",
     {{true, repeat('a', 15)}, {false, repeat('a', 10) + repeat('b', 16)}, {true, repeat('a', 15)}}},
    {"second pass cuts afresh from byte 26", "the quick brown fox jumps over it", 0, "",
     {{true, "the quick brown fox jumps"},
      {false, "over it"},
      {false, "the quick brown fox jumps "},
      {false, "over it"}}},
    {"empty file keeps the last line", std::string(), 0, "asdf jkl;",
     {{true, "asdf jkl;"}, {false, "asdf jkl;"}}},
    {"missing file keeps the last line", std::nullopt, 0, "asdf jkl;",
     {{true, "asdf jkl;"}, {false, "asdf jkl;"}}},
};

TEST_F(ReaderTest, CutsLinesAndStartsOver) {
    for (const ReaderCase& c : kReaderCases) {
        SCOPED_TRACE(c.name);
        ::unlink("test.lsn");
        if (c.bytes) writeFile("test.lsn", *c.bytes);
        freetype = int16_t(c.freetype);
        setLine(c.before);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            qdisp = c.steps[i].qdisp ? 1 : 0;
            GetFromFile();
            EXPECT_EQ(line(), c.steps[i].line);
        }
    }
}

TEST_F(ReaderTest, FindsTheFileInAnyLetterCase) {
    writeFile("KELV1E51.LSN", "typed by hand");
    lstrcpy(LessonFile, "kelv1e51.lsn");
    qdisp = 1;
    GetFromFile();
    EXPECT_EQ(line(), "typed by hand");
}

TEST_F(ReaderTest, ReadsTheInstalledLessonWhenTheWorkingDirectoryHasNone) {
    lstrcpy(LessonFile, "kelv1e11.lsn");
    qdisp = 1;
    GetFromFile();
    EXPECT_GE(line().size(), 12u);
    // A copy in the working directory comes first.
    writeFile("kelv1e11.lsn", "local_copy_of_the_lesson");
    qdisp = 1;
    GetFromFile();
    EXPECT_EQ(line(), "local_copy_of_the_lesson");
}

TEST_F(ReaderTest, AMissingFileSetsThePositionToByte26) {
    setLine("kept");
    qdisp = 1;
    GetFromFile();
    EXPECT_EQ(line(), "kept");
    // The file turns up: the next line is read from byte 26, not from the start.
    writeFile("test.lsn", kFiftyTwo);
    qdisp = 0;
    GetFromFile();
    EXPECT_EQ(line(), repeat('q', 26));
}

TEST_F(ReaderTest, AFileThatCannotBeReadKeepsTheLine) {
    struct FaultCase {
        const char* operation;
        std::string next;  // the line after the fault has passed
    };
    // A failed open is a missing file: the position goes to byte 26. A failed read keeps the
    // place, so that line comes next.
    const FaultCase cases[] = {{"open", repeat('q', 26)}, {"read", repeat('r', 26)}};
    writeFile("test.lsn", repeat('p', 26) + repeat('q', 26) + repeat('r', 26));
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.operation);
        qdisp = 1;
        GetFromFile();
        qdisp = 0;
        GetFromFile();
        ASSERT_EQ(line(), repeat('q', 26));
        setLine("kept");
        static const char* failing;
        failing = c.operation;
        KernelSetFaultHook([](const char* op) { return std::strcmp(op, failing) == 0; });
        GetFromFile();
        KernelSetFaultHook(nullptr);
        EXPECT_EQ(line(), "kept");
        GetFromFile();
        EXPECT_EQ(line(), c.next);
    }
}

TEST_F(ReaderTest, AFileLongerThan32767BytesIsReadAsItsFirst32767) {
    // Lesson text up to the limit, then bytes that must never reach the learner.
    std::string bytes = repeat('x', size_t(kLessonMaxBytes)) + repeat('Z', 8000);
    writeFile("test.lsn", bytes);
    qdisp = 1;
    std::vector<std::string> lines;
    for (int i = 0; i < 1264; ++i) {
        GetFromFile();
        qdisp = 0;
        lines.push_back(line());
        ASSERT_EQ(lines.back().find('Z'), std::string::npos) << "line " << i + 1;
    }
    // 1260 whole lines, the 7 bytes left before the limit, then the file again.
    EXPECT_EQ(lines[1259], repeat('x', 26));
    EXPECT_EQ(lines[1260], repeat('x', 7));
    EXPECT_EQ(lines[1261], repeat('x', 26));
}

TEST_F(ReaderTest, AFileTooLargeForAPositionIsReadFromItsStart) {
    // 3 GiB, sparse: the end lies beyond what a position can hold.
    writeFile("test.lsn", "asdf jkl; asdf jkl; fjfjfj ghgh");
    const int fd = ::open("test.lsn", O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool grown = ::ftruncate(fd, off_t(3) << 30) == 0;
    ::close(fd);
    if (!grown) GTEST_SKIP() << "no room for a sparse 3 GiB file";
    qdisp = 1;
    GetFromFile();
    EXPECT_EQ(line(), "asdf jkl; asdf jkl;");
    qdisp = 0;
    GetFromFile();
    EXPECT_EQ(line(), "fjfjfj ghgh");
}

}  // namespace
