// file_test.cpp - bare-name files: letter case, the user and lesson folders, safe replacement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>

#include "platform/host.h"
#include "support/headless.h"

namespace {

// Checks how bare file names are resolved to folders on disk, and how a created file replaces the
// old one. Tests lay out files with plain streams, relative to the working directory, and then go
// through OpenFile, _lread, _lwrite and _lclose. Reading the disk directly afterwards shows what
// those calls really did, apart from what they returned. New contents become visible under the
// real name only at a successful _lclose, so several tests look at the disk on both sides of it.
class Files : public HeadlessTest {
protected:
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next call looks for them. The folder must exist already: a failed open is not reported here.
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so comparing with non-empty text also proves that
    // the file exists.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Returns what the name lookup finds, at most 64 bytes from a single read. "<missing>" means
    // the open failed; a failed read gives an empty string instead.
    static std::string readThrough(const char* name) {
        OFSTRUCT of;
        const HFILE f = OpenFile(name, &of, OF_READ);
        if (f == HFILE_ERROR) return "<missing>";
        char buf[64] = {};
        const int n = _lread(f, buf, sizeof buf);
        _lclose(f);
        return std::string(buf, n > 0 ? size_t(n) : 0);
    }
};

TEST_F(Files, NamesMatchWithoutRegardToCaseWorkingDirectoryFirst) {
    std::filesystem::create_directory("data");
    KernelSetDataFolder(workDir + "/data");
    write("Kelv1e51.lsn", "working");
    write("data/KELV1E51.LSN", "installed");
    write("data/kelv1e11.lsn", "lesson");
    // Both folders hold a match in another letter case, so the contents tell which folder was
    // searched first.
    EXPECT_EQ(readThrough("kelv1e51.lsn"), "working");
    EXPECT_EQ(readThrough("Kelv1E11.lsn"), "lesson");
    EXPECT_EQ(readThrough("kelv9e99.lsn"), "<missing>");
}

TEST_F(Files, AUserFolderIsReadFirstAndWrittenAloneTheWorkingDirectoryIsNotUsed) {
    std::filesystem::create_directories("user");
    std::filesystem::create_directories("data");
    KernelSetDataFolder(workDir + "/data");
    KernelSetUserFolder(workDir + "/user");
    write("Kelv1e51.lsn", "working");
    write("kelv1e11.lsn", "working");
    write("user/kelv1E51.lsn", "drill");
    write("data/Kelv1e51.lsn", "installed");
    write("data/Kelv1e11.lsn", "lesson");
    EXPECT_EQ(readThrough("Kelv1e51.lsn"), "drill");
    // The working directory has this name too, but the user folder does not: the search goes from
    // the user folder straight to the data folder.
    EXPECT_EQ(readThrough("Kelv1e11.lsn"), "lesson");

    OFSTRUCT of;
    // The first name matches user/kelv1E51.lsn except for case and replaces it; the second matches
    // nothing and is created as spelled.
    for (const char* name : {"KELV1E51.LSN", "KelvaUsr.lsn"}) {
        SCOPED_TRACE(name);
        const HFILE f = OpenFile(name, &of, OF_CREATE);
        ASSERT_NE(f, HFILE_ERROR);
        EXPECT_EQ(_lwrite(f, "new", 3), 3);
        EXPECT_EQ(_lclose(f), 0);
    }
    EXPECT_EQ(read("user/kelv1E51.lsn"), "new") << "the file keeps its letter case";
    EXPECT_EQ(read("user/KelvaUsr.lsn"), "new");
    EXPECT_EQ(read("Kelv1e51.lsn"), "working");
    EXPECT_FALSE(std::filesystem::exists("KelvaUsr.lsn"));
    int entries = 0;
    // The iterator also lists names starting with a dot, so a forgotten temporary file would raise
    // the count above 2.
    for (auto& e : std::filesystem::directory_iterator("user")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2) << "no temporary files left beside them";
    KernelSetUserFolder("");
}

TEST_F(Files, TheUserFolderIsMadeOnFirstUseOrTheReasonGiven) {
    std::string why;
    EXPECT_TRUE(KernelPrepareUserFolder(workDir + "/a/b/kelvaran", &why)) << why;
    EXPECT_TRUE(std::filesystem::is_directory("a/b/kelvaran"));
    EXPECT_TRUE(KernelPrepareUserFolder(workDir + "/a/b/kelvaran", &why)) << "twice is fine";
    EXPECT_TRUE(std::filesystem::is_empty("a/b/kelvaran")) << "the write probe is gone";

    write("file", "x");
    const struct {
        std::string folder, why;
    } rows[] = {
        {workDir + "/file/kelvaran", workDir + "/file/kelvaran: Not a directory"},
        {workDir + "/file", workDir + "/file: Not a directory"},
        {"", "no home folder: No such file or directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        // Cleared for each row, so that a message left from the row before cannot pass for this
        // one.
        why.clear();
        EXPECT_FALSE(KernelPrepareUserFolder(row.folder, &why));
        EXPECT_EQ(why, row.why);
    }
    if (geteuid() != 0) {  // permissions do not stop root
        std::filesystem::create_directory("locked");
        // The folder exists and can be listed but not written to, so finding it is not enough to
        // accept it.
        std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(KernelPrepareUserFolder(workDir + "/locked", &why));
        EXPECT_EQ(why, workDir + "/locked: Permission denied");
        std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
    }
}

TEST_F(Files, TheDefaultUserFolderFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointers getenv returned. Below, the pointers serve
    // only to tell an unset variable from an empty one.
    const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
    // XDG_DATA_HOME counts only when it is an absolute path; unset, empty or relative, it gives
    // way to .local/share under HOME.
    const struct {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* folder;
    } rows[] = {
        {"/x/data", "/home/u", "/x/data/kelvaran"},
        {nullptr, "/home/u", "/home/u/.local/share/kelvaran"},
        {"", "/home/u", "/home/u/.local/share/kelvaran"},
        {"relative/data", "/home/u", "/home/u/.local/share/kelvaran"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        if (row.xdg) setenv("XDG_DATA_HOME", row.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", row.home, 1);
        EXPECT_EQ(KernelDefaultUserFolder(), row.folder);
    }
    if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", keepHome.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(Files, OnlyBareNamesAreOpened) {
    // A lookup that dropped the folder part of "../secret" would find this file, so the refusal
    // below is a real one.
    write("secret", "x");
    for (const char* name : {"../secret", "/etc/passwd", "a/b", ".", "..", ""}) {
        SCOPED_TRACE(name);
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(name, &of, OF_READ), HFILE_ERROR);
        EXPECT_EQ(OpenFile(name, &of, OF_CREATE), HFILE_ERROR);
    }
}

TEST_F(Files, CreateReplacesTheFileOnlyWhenClosedIntact) {
    write("KelvaUsr.lsn", "old contents");
    OFSTRUCT of;
    // A clean save replaces it (keeping the name's letter case on disk).
    HFILE f = OpenFile("kelvausr.LSN", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "new", 3), 3);
    EXPECT_EQ(read("KelvaUsr.lsn"), "old contents") << "nothing changes before the close";
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(read("KelvaUsr.lsn"), "new");

    // A failed write keeps the previous file and leaves no scraps beside it.
    static int writes;
    // The hook is a lambda without captures, so its counter has to be static; it is zeroed because
    // a static keeps its value if the test is repeated in one process.
    writes = 0;
    // Only "write" operations are counted, and the second fails: "half" goes through, "rest"
    // returns -1.
    KernelSetFaultHook([](const char* op) { return std::string(op) == "write" && ++writes == 2; });
    f = OpenFile("KelvaUsr.lsn", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "half", 4), 4);
    EXPECT_EQ(_lwrite(f, "rest", 4), -1);
    // The earlier write failure is reported again by the close, which then leaves the old contents
    // in place.
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    KernelSetFaultHook(nullptr);
    EXPECT_EQ(read("KelvaUsr.lsn"), "new");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(Files, SeekAndReadBehaveAtTheEdges) {
    write("f.lsn", "abcdef");
    OFSTRUCT of;
    const HFILE f = OpenFile("f.lsn", &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, 2), 6);
    EXPECT_EQ(_llseek(f, 4, 0), 4);
    char buf[8] = {};
    // From position 4 of 6 only two bytes remain, so a request for 8 is cut short without being an
    // error.
    EXPECT_EQ(_lread(f, buf, 8), 2);
    EXPECT_STREQ(buf, "ef");
    EXPECT_EQ(_lread(f, buf, 8), 0) << "at the end";
    EXPECT_EQ(_llseek(f, -10, 0), -1);
    _lclose(f);
    EXPECT_EQ(_lread(f, buf, 1), -1) << "a closed handle reads nothing";
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
}

TEST_F(Files, LeftoversOfCutShortSavesGoAndNothingElseDoes) {
    std::filesystem::create_directory("user");
    KernelSetUserFolder(workDir + "/user");
    write("user/KelvaUsr.lsn", "records");
    for (const char* leftover : {".KelvaUsr.lsn.AbC123", ".kelvausr.lsn.x9Y8z7"}) write(std::string("user/") + leftover, "half");
    // Each name misses the pattern in one way: three characters at the end, seven, no leading dot,
    // a hyphen among the six, another file's name.
    const char* kept[] = {".KelvaUsr.lsn.bak", ".KelvaUsr.lsn.AbC1234", "KelvaUsr.lsn.AbC123", ".KelvaUsr.lsn.Ab-123",
                          ".Kelv1e51.lsn.AbC123"};
    for (const char* other : kept) write(std::string("user/") + other, "not ours to remove");
    // The name fits the pattern, with six letters and digits at the end; it stays because it is a
    // directory.
    std::filesystem::create_directory("user/.KelvaUsr.lsn.dir123");
    write(".KelvaUsr.lsn.AbC123", "in the working directory, not the user folder");
    KernelRemoveLeftovers("KelvaUsr.lsn");
    EXPECT_FALSE(std::filesystem::exists("user/.KelvaUsr.lsn.AbC123"));
    EXPECT_FALSE(std::filesystem::exists("user/.kelvausr.lsn.x9Y8z7"));
    for (const char* other : kept) EXPECT_TRUE(std::filesystem::exists(std::string("user/") + other)) << other;
    EXPECT_TRUE(std::filesystem::exists("user/.KelvaUsr.lsn.dir123"));
    EXPECT_TRUE(std::filesystem::exists(".KelvaUsr.lsn.AbC123"));
    EXPECT_EQ(read("user/KelvaUsr.lsn"), "records");

    // A linked file's saves are made beside its target: their leftovers are found there.
    std::filesystem::create_directory("synced");
    write("synced/mine.lsn", "records");
    write("synced/.mine.lsn.Q1w2E3", "half");
    write("synced/.other.lsn.Q1w2E3", "someone else's");
    // The link and its target differ in name, so the leftover is found only by using the target's
    // own folder and name.
    std::filesystem::create_symlink(workDir + "/synced/mine.lsn", "user/Kelv1e51.lsn");
    KernelRemoveLeftovers("Kelv1e51.lsn");
    EXPECT_FALSE(std::filesystem::exists("synced/.mine.lsn.Q1w2E3"));
    EXPECT_TRUE(std::filesystem::exists("synced/.other.lsn.Q1w2E3"));
    // Spared by the first call as another file's leftover, it goes now: the link's own folder is
    // cleared as well as the target's.
    EXPECT_FALSE(std::filesystem::exists("user/.Kelv1e51.lsn.AbC123"));
}

}  // namespace
