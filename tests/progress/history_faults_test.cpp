// history_faults_test.cpp - a history file that is missing, locked, read-only, full, damaged
// or newer: the lesson goes on, the learner is told once, nothing typed is lost for good.
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "progress/history.h"
#include "progress/progress.h"

namespace {

// Reads the file through a read-only connection of its own, so it sees what has reached the
// database and not what the program still holds in memory. The first column of all rows is joined
// without a separator. A file that cannot be opened gives an empty string and is not created by
// asking; SQL that does not compile gives "(error)".
std::string query(const char* file, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) out = "(error)";
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(st);
    }
    // Closed even when the open failed, since SQLite usually hands back a handle then too; a null
    // one is harmless.
    sqlite3_close(db);
    return out;
}

std::string lineCount() { return query(kHistoryFile, "SELECT count(*) FROM lines"); }

// The exact bytes, for before and after comparisons; a file that cannot be opened reads as empty.
std::string contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Tests here disturb the file or set a fault, type lines through a running lesson, then compare
// the boxes shown, the lines still pending and the rows on disk.
class HistoryFaults : public TutorTest {
protected:
    void SetUp() override {
        TutorTest::SetUp();
        command(122);
        startLesson(105);
    }
    // Types the current line with one wrong key first; the lesson must go on to a new line.
    void typeLine() {
        // A copy, because questext holds the next line once the last key is taken.
        const std::string line = questext;
        // The code after the expected one is surely wrong: for a line starting with 'a' this types
        // 'b', then the whole line from 'a' on.
        type(char(line[0] + 1));
        for (char c : line) type(c);
        EXPECT_EQ(justdoit, 1);
        EXPECT_EQ(di, -1) << "the line was taken and the next one shown";
        ++lines;
    }
    // The file is changed behind the program's back: the next lesson start opens it afresh.
    void restartLesson() {
        HistoryClose();
        command(105);
        drain();
    }
    int lines = 0;
};

TEST_F(HistoryFaults, MissingFileIsMadeAndOneRemovedWhileTypingIsMadeAgain) {
    EXPECT_EQ(access(kHistoryFile, F_OK), 0) << "made at the lesson start, not by the first line's key";
    typeLine();
    EXPECT_TRUE(host->boxes.empty()) << "a first run makes its file without a word";
    EXPECT_EQ(lineCount(), "1");
    // Removed while the program may still have it open. On Unix such a handle goes on working, so
    // writes could succeed into a file that no longer has a name.
    for (const char* end : {"", "-wal", "-shm"}) unlink((std::string(kHistoryFile) + end).c_str());
    typeLine();
    typeLine();
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("removed"), std::string::npos) << host->boxes[0].text;
    // The first line went with the removed file; both typed since are in the new one, including
    // the line that met the loss.
    EXPECT_EQ(lineCount(), "2");
}

TEST_F(HistoryFaults, LockedFileKeepsTheLinesUntilItIsFree) {
    typeLine();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(kHistoryFile, &other), SQLITE_OK);
    // The open transaction keeps other writers out until COMMIT. Its row goes into keys, so the
    // count of lines stays that of the lines typed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO keys VALUES(4, 'e', 1, 1, 0)", nullptr, nullptr, nullptr), SQLITE_OK);
    typeLine();
    typeLine();
    EXPECT_EQ(HistoryPending(), 2);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("in use"), std::string::npos) << host->boxes[0].text;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    typeLine();
    EXPECT_EQ(HistoryPending(), 0);
    // One line before the lock, two held back during it and one after: the write that succeeds
    // brings the pending ones along.
    EXPECT_EQ(lineCount(), "4");
    EXPECT_EQ(host->boxes.size(), 1u);
}

// Faults from below the database: read-only from the start, full after a first line.
TEST_F(HistoryFaults, ReadOnlyOrFullFileKeepsTheLinesUntilItCanBeWritten) {
    const struct {
        const char* fault;
        int goodFirst;  // lines written before the fault
        const char* told;
    } cases[] = {{"readonly", 0, "cannot be written"}, {"full", 1, "disk is full"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        HistoryClose();
        // Each case starts without a file, so the final count is exact.
        for (const char* end : {"", "-wal", "-shm"}) unlink((std::string(kHistoryFile) + end).c_str());
        host->boxes.clear();
        // With no good line first, "readonly" is in force before the file is made again; "full"
        // strikes a file already holding one line.
        for (int i = 0; i < c.goodFirst; ++i) typeLine();
        HistorySetFault(c.fault);
        typeLine();
        typeLine();
        EXPECT_EQ(HistoryPending(), 2);
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_NE(host->boxes[0].text.find(c.told), std::string::npos) << host->boxes[0].text;
        HistorySetFault(nullptr);
        typeLine();
        EXPECT_EQ(HistoryPending(), 0);
        // The two pending lines and the one typed after the fault: 3 for "readonly", 4 for "full".
        EXPECT_EQ(lineCount(), std::to_string(c.goodFirst + 3));
        EXPECT_EQ(host->boxes.size(), 1u);
    }
}

TEST_F(HistoryFaults, DamagedFileIsSetAsideAndANewOneStarted) {
    HistoryClose();
    for (const char* end : {"", "-wal", "-shm"}) unlink((std::string(kHistoryFile) + end).c_str());
    std::string garbage;
    // 6300 bytes without SQLite's header. An empty file would not do, as SQLite takes that for a
    // new database.
    for (int i = 0; i < 300; ++i) garbage += "this is no database; ";
    std::ofstream(kHistoryFile, std::ios::binary) << garbage;
    restartLesson();
    typeLine();
    typeLine();
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("damaged"), std::string::npos) << host->boxes[0].text;
    EXPECT_EQ(contents(std::string(kHistoryFile) + ".damaged"), garbage) << "kept as it was";
    EXPECT_EQ(lineCount(), "2");
}

TEST_F(HistoryFaults, FileOfANewerSchemaIsRefusedAndLeftAlone) {
    HistoryClose();
    for (const char* end : {"", "-wal", "-shm"}) unlink((std::string(kHistoryFile) + end).c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(kHistoryFile, &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE later(x); PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Taken after the close, so the comparison below would catch even a table added or a version
    // number rewritten.
    const std::string before = contents(kHistoryFile);
    restartLesson();
    typeLine();
    typeLine();
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].text.find("newer version"), std::string::npos) << host->boxes[0].text;
    EXPECT_EQ(contents(kHistoryFile), before);
    EXPECT_EQ(query(kHistoryFile, "PRAGMA user_version"), "7");
    EXPECT_EQ(HistoryPending(), 0) << "nothing is kept for a file this run will not write";
    // One deliberate slip in each of the two lines.
    EXPECT_EQ(ProgressLessonWrong(), 2) << "counting goes on";
}

}  // namespace
