// records_test.cpp - the user records file: layout, damaged files, safe saving.
#include <unistd.h>

#include <cerrno>
#include <random>

#include "users/users_fixture.h"

namespace {

using Records = UsersTest;

// Fills every user array with a byte that no file gives, so a test sees what loading wrote.
void Scribble() {
    // sizeof covers each whole array, terminators included, so no zero is left anywhere. A field
    // that loading skips then has no end, and ExpectFieldsEnd fails on it.
    std::memset(UserList, 'x', sizeof UserList);
    std::memset(Usernspeed, 'x', sizeof Usernspeed);
    std::memset(Userespeed, 'x', sizeof Userespeed);
    std::memset(TUserList, 'x', sizeof TUserList);
    std::memset(TUsernspeed, 'x', sizeof TUsernspeed);
    std::memset(TUserespeed, 'x', sizeof TUserespeed);
}

// Every text ends inside its own field.
void ExpectFieldsEnd() {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("user " + std::to_string(i));
        // strnlen returns its bound when it meets no zero, so a result below 13 proves that the
        // terminator lies inside the field. Plain strlen would run on into the next field instead
        // of reporting the fault.
        EXPECT_LT(strnlen(UserList[i], 13), 13u);
        EXPECT_LT(strnlen(Usernspeed[i], 10), 10u);
        EXPECT_LT(strnlen(Userespeed[i], 10), 10u);
        // The T arrays are the copies that Cancel in the user dialog goes back to, so a load has
        // to leave them equal to the live ones.
        EXPECT_STREQ(TUserList[i], UserList[i]);
        EXPECT_STREQ(TUsernspeed[i], Usernspeed[i]);
        EXPECT_STREQ(TUserespeed[i], Userespeed[i]);
    }
}

TEST_F(Records, MissingFileGivesFiveEmptyUsersAndSavesFieldsThatAllStartWithZero) {
    Scribble();
    GetUserInfo();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(UserList[i], "");
        EXPECT_STREQ(Usernspeed[i], "");
        EXPECT_STREQ(Userespeed[i], "");
        EXPECT_STREQ(TUserList[i], "");
    }
    EXPECT_FALSE(exists("KelvaUsr.lsn")) << "loading writes nothing";

    SaveUserInfo();
    const std::string bytes = readFile("KelvaUsr.lsn");
    ASSERT_EQ(bytes.size(), 165u);
    // A record is 33 bytes: the name at 0 with 13 bytes, then the two speeds at 13 and 23 with 10
    // bytes each, and five records make 165. The last field checked starts at 33 * 4 + 23 = 155.
    for (int i = 0; i < 5; ++i)
        for (int at : {0, 13, 23}) EXPECT_EQ(bytes[size_t(33 * i + at)], 0) << "record " << i << " +" << at;
}

// The field texts are built with explicit lengths because a std::string made from a bare literal
// stops at its first zero. Where a digit follows the zero the literal is split, since "\05" would
// be read as a single octal escape.
TEST_F(Records, FieldsLoadUpToTheirZeroAndTheBytesAfterItComeBackOnSave) {
    // Bytes after each zero are leftovers of longer earlier texts; they must survive a
    // load and a save unchanged.
    const std::string file = RecordsFile({
        {std::string("Asha\0ndrakan\0", 13), std::string("27\0" "5.5\0\0\0\0\0", 10), std::string("31\0\0\0\0\0\0\0\0", 10)},
        {std::string("Bikram\0\0\0\0\0\0\0", 13), std::string("0\0" "99\0\0\0\0\0\0", 10), std::string("35\0\0\0\0\0\0\0\0", 10)},
        {std::string("\0ld name\0\0\0\0\0", 13), std::string("\0" "12\0\0\0\0\0\0\0", 10), std::string("\0\0\0\0\0\0\0\0\0\0", 10)},
        {std::string("UserName4\0\0\0\0", 13), std::string("0\0\0\0\0\0\0\0\0\0", 10), std::string("0\0\0\0\0\0\0\0\0\0", 10)},
        {std::string("123456789012\0", 13), std::string("9999\0" "6789\0", 10), std::string("5\0\0\0\0\0\0\0\0\0", 10)},
    });
    writeFile("KelvaUsr.lsn", file);
    GetUserInfo();

    const struct { const char *name, *nspeed, *espeed; } want[5] = {
        {"Asha", "27", "31"}, {"Bikram", "0", "35"}, {"", "", ""}, {"UserName4", "0", "0"},
        {"123456789012", "9999", "5"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(UserList[i], want[i].name);
        EXPECT_STREQ(Usernspeed[i], want[i].nspeed);
        EXPECT_STREQ(Userespeed[i], want[i].espeed);
    }
    ExpectFieldsEnd();
    EXPECT_EQ(std::strlen(Usernspeed[0]), 2u) << "the digits 2 and 7 and a zero: a two-character text";

    SaveUserInfo();
    EXPECT_EQ(readFile("KelvaUsr.lsn"), file) << "saving without changes gives the same 165 bytes";
    // The arrays are overwritten again so that the second load has to take the texts from the
    // saved file and cannot pass on what was still in memory.
    Scribble();
    GetUserInfo();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(UserList[i], want[i].name);
        EXPECT_STREQ(Usernspeed[i], want[i].nspeed);
        EXPECT_STREQ(Userespeed[i], want[i].espeed);
    }
}

// Each row is loaded over scribbled arrays and then saved. Fields beyond the end of a short file
// must come out empty, bytes beyond 165 must change nothing, and a field filled to its last byte
// gives up that byte for the terminator.
TEST_F(Records, DamagedFilesLoadWhatTheyHoldAndSaveAs165Bytes) {
    const std::string good = RecordsFile({{"Asha", "27", "31"}, {"Bikram", "12", "35"},
                                          {"Chitra", "8", "9"}, {"Dev", "40", "41"},
                                          {"Esha", "50", "51"}});
    std::string noZeros = good;
    // All 13 bytes are letters, so the name loads as the first 12, "ABCDEFGHIJKL", and the M gives
    // way to the zero.
    noZeros.replace(0, 13, "ABCDEFGHIJKLM");           // a name of 13 letters
    // Ten digits fill the speed field, so nine survive: "0000001234" loads as "000000123".
    noZeros.replace(13, 10, "0000001234");             // speeds with no room for a zero
    // Offset 33 * 4 + 23 = 155 is the second speed of user 4, the last field of the file, where a
    // text with no end would run past the record data.
    noZeros.replace(33 * 4 + 23, 10, "0000009876");
    // This keeps 47 bytes: all of user 0, user 1's name and the first digit of "12". User 1
    // therefore loads with the speed "1", and what follows is empty.
    std::string cutInSpeed = good.substr(0, 33 + 13 + 1);  // ends one byte into user 1's speed

    const struct {
        const char* what;
        std::string bytes;
        std::string names[5], nspeeds[5], espeeds[5];
    } rows[] = {
        {"0 bytes", "", {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}},
        {"164 bytes", good.substr(0, 164), {"Asha", "Bikram", "Chitra", "Dev", "Esha"},
         {"27", "12", "8", "40", "50"}, {"31", "35", "9", "41", "51"}},
        {"166 bytes", good + "Z", {"Asha", "Bikram", "Chitra", "Dev", "Esha"},
         {"27", "12", "8", "40", "50"}, {"31", "35", "9", "41", "51"}},
        {"10,000 bytes", good + std::string(10000 - 165, 'Q'), {"Asha", "Bikram", "Chitra", "Dev", "Esha"},
         {"27", "12", "8", "40", "50"}, {"31", "35", "9", "41", "51"}},
        {"cut inside a speed", cutInSpeed, {"Asha", "Bikram", "", "", ""}, {"27", "1", "", "", ""},
         {"31", "", "", "", ""}},
        {"fields with no zero", noZeros, {"ABCDEFGHIJKL", "Bikram", "Chitra", "Dev", "Esha"},
         {"000000123", "12", "8", "40", "50"}, {"31", "35", "9", "41", "000000987"}},
        {"all 0xFF", std::string(165, '\xFF'),
         {std::string(12, '\xFF'), std::string(12, '\xFF'), std::string(12, '\xFF'), std::string(12, '\xFF'), std::string(12, '\xFF')},
         {std::string(9, '\xFF'), std::string(9, '\xFF'), std::string(9, '\xFF'), std::string(9, '\xFF'), std::string(9, '\xFF')},
         {std::string(9, '\xFF'), std::string(9, '\xFF'), std::string(9, '\xFF'), std::string(9, '\xFF'), std::string(9, '\xFF')}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile("KelvaUsr.lsn", row.bytes);
        Scribble();
        GetUserInfo();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(UserList[i], row.names[i]);
            EXPECT_EQ(Usernspeed[i], row.nspeeds[i]);
            EXPECT_EQ(Userespeed[i], row.espeeds[i]);
        }
        ExpectFieldsEnd();
        SaveUserInfo();
        // The size is checked for each row because a save has to bring short and overlong files
        // alike back to five full records.
        EXPECT_EQ(readFile("KelvaUsr.lsn").size(), 165u);
    }
}

TEST_F(Records, RandomFilesNeverLeaveATextWithoutItsEnd) {
    // A short randomised run; fuzz/ holds the long one.
    std::mt19937 gen(20261222);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Sizes from 0 to 400 fall on both sides of the 165 bytes of a proper file, so empty, cut
        // and overlong files all turn up.
        const size_t size = std::uniform_int_distribution<size_t>(0, 400)(gen);
        std::string bytes(size, 0);
        const int zeros = std::uniform_int_distribution<int>(0, 3)(gen);  // some files are mostly zeros
        // The draw from 0 to 9 forces a zero byte when it is below zeros: with zeros at 3, that is
        // three bytes in ten. The other bytes are raw generator output and can be zero as well.
        for (char& b : bytes)
            b = std::uniform_int_distribution<int>(0, 9)(gen) < zeros ? 0 : char(gen());
        writeFile("KelvaUsr.lsn", bytes);
        Scribble();
        GetUserInfo();
        ExpectFieldsEnd();
        // Each text is the start of its field in the file, and nothing from outside it.
        for (int i = 0; i < 5; ++i) {
            // Gives the part of a field that the file really holds. The check on at matters
            // because substr throws when it starts past the end; a field that begins there counts
            // as empty and so matches only an empty text.
            const auto field = [&](size_t at, size_t len) {
                return at < bytes.size() ? bytes.substr(at, std::min(len, bytes.size() - at)) : std::string();
            };
            // The loaded text must be a prefix of its field. If the file ends before the text
            // does, compare sees a shorter left side and returns non-zero, so invented characters
            // are caught as well.
            EXPECT_EQ(field(size_t(33 * i), 12).compare(0, std::strlen(UserList[i]), UserList[i]), 0);
            EXPECT_EQ(field(size_t(33 * i + 13), 10).compare(0, std::strlen(Usernspeed[i]), Usernspeed[i]), 0);
            EXPECT_EQ(field(size_t(33 * i + 23), 10).compare(0, std::strlen(Userespeed[i]), Userespeed[i]), 0);
        }
        SaveUserInfo();
        ASSERT_EQ(readFile("KelvaUsr.lsn").size(), 165u);
        // A failed EXPECT does not leave the loop, so this stops at the first bad round and keeps
        // its trace from being buried under later ones.
        if (::testing::Test::HasFailure()) break;
    }
}

// File operations fail from the nth call of one kind on.
const char* failingOp = nullptr;
// Matching calls that may still succeed. It keeps falling below zero once failures begin, so it
// has to be set again before each use of the hook.
int failAfter = 0;
// Operations of another kind pass without touching the count. With failAfter at 7, the first seven
// matching calls see 7 down to 1 and succeed; the eighth sees 0 and fails, as do those after it.
// failingOp must be set before the hook is installed, because strcmp reads it at once.
bool FailNth(const char* op) {
    if (std::strcmp(op, failingOp) != 0) return false;
    return failAfter-- <= 0;
}

// Each row breaks the save at a different point: before anything is written, at the first, eighth
// or fifteenth write, and at the close. Fifteen is five users times three fields, so the row with
// 14 lets all but the last of that many writes succeed. At each point the old bytes must still be
// in place.
TEST_F(Records, AFailedSaveLeavesTheOldFileAsItWas) {
    const std::string old = RecordsFile({{"Asha", "27", "31"}, {"Bikram", "12", "35"}});
    const struct {
        const char* op;
        int after;  // calls of that kind that succeed first
    } rows[] = {{"open", 0}, {"write", 0}, {"write", 7}, {"write", 14}, {"close", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.op) + " after " + std::to_string(row.after));
        writeFile("KelvaUsr.lsn", old);
        GetUserInfo();
        std::strcpy(UserList[0], "Changed");
        failingOp = row.op;
        failAfter = row.after;
        // The hook is in force for the save alone. Left on, it would also break the GetUserInfo
        // that starts the next round.
        KernelSetFaultHook(FailNth);
        SaveUserInfo();
        KernelSetFaultHook(nullptr);
        EXPECT_EQ(readFile("KelvaUsr.lsn"), old);
        EXPECT_EQ(strayFiles(), 0) << "no half-written file is left beside it";
    }
    // "Changed" is still in memory from the last round and the hook is off, so this shows that an
    // earlier failure does not block later saves.
    SaveUserInfo();
    EXPECT_EQ(readFile("KelvaUsr.lsn").substr(0, 8), std::string("Changed\0", 8)) << "a later save goes through";
}

TEST_F(Records, AFileThatCannotBeReadLoadsNothing) {
    writeFile("KelvaUsr.lsn", RecordsFile({{"Asha", "27", "31"}}));
    for (const char* op : {"open", "seek", "read"}) {
        SCOPED_TRACE(op);
        failingOp = op;
        failAfter = 0;
        KernelSetFaultHook(FailNth);
        // With the arrays full of 'x', the empty strings below prove that a failed load clears
        // them and does not just leave them alone.
        Scribble();
        GetUserInfo();
        KernelSetFaultHook(nullptr);
        EXPECT_STREQ(UserList[0], "");
        EXPECT_STREQ(Usernspeed[0], "");
        ExpectFieldsEnd();
    }
}

// The open fails the first `failOpens` times, then works (a disk that comes back).
int failOpens = 0;
// The count falls only on opens, because && stops at the first false side. With failOpens at 2,
// the first two opens fail and the third goes through; it then runs below zero, so set it anew for
// each use.
bool FailOpens(const char* op) { return std::strcmp(op, "open") == 0 && failOpens-- > 0; }

// After a failed load the arrays no longer match the file, so a save would replace five users with
// whatever is in memory. The load reports the fault once, and the saves after it must neither
// write nor open another box.
TEST_F(Records, AFileThatCannotBeReadIsNeverWrittenOverAndTheLearnerIsToldOnce) {
    const std::string old = RecordsFile({{"Asha", "27", "31"}, {"Bikram", "40", "35"}});
    for (const char* op : {"open", "seek", "read"}) {
        SCOPED_TRACE(op);
        writeFile("KelvaUsr.lsn", old);
        host->boxes.clear();
        failingOp = op;
        failAfter = 0;
        KernelSetFaultHook(FailNth);
        GetUserInfo();
        KernelSetFaultHook(nullptr);
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_NE(host->boxes[0].text.find("KelvaUsr.lsn cannot be read"), std::string::npos);
        std::strcpy(UserList[0], "Zed");  // the session goes on in memory
        SaveUserInfo();                   // Quit, then the window's destruction
        SaveUserInfo();
        // True is expected although nothing reaches the disk: a save held back on purpose is not
        // reported to the caller as a failure.
        EXPECT_TRUE(WriteUserInfo());
        EXPECT_EQ(readFile("KelvaUsr.lsn"), old) << "all five users are still there";
        EXPECT_EQ(host->boxes.size(), 1u) << "told once";
        EXPECT_EQ(strayFiles(), 0);
    }
    if (geteuid() != 0) {  // permissions mean nothing to root
        writeFile("KelvaUsr.lsn", old);
        std::filesystem::permissions("KelvaUsr.lsn", std::filesystem::perms::none);
        host->boxes.clear();
        GetUserInfo();
        SaveUserInfo();
        // Read permission returns only after the save, and only so that the test itself can
        // compare the bytes.
        std::filesystem::permissions("KelvaUsr.lsn", std::filesystem::perms::owner_read);
        EXPECT_EQ(readFile("KelvaUsr.lsn"), old);
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_NE(host->boxes[0].text.find("Permission denied"), std::string::npos);
    }
    // A missing file is no damage: nothing is said, and the save creates it.
    std::filesystem::remove("KelvaUsr.lsn");
    // The boxes of the steps above are dropped so that the check for silence sees this load and
    // save alone.
    host->boxes.clear();
    GetUserInfo();
    SaveUserInfo();
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(readFile("KelvaUsr.lsn").size(), 165u);
}

TEST_F(Records, ADataFolderThatCannotBeWrittenIsNotTriedAgainNorToldAgain) {
    // The program said so at start; the records load, and saving asks nothing.
    const std::string old = RecordsFile({{"Asha", "27", "31"}});
    writeFile("KelvaUsr.lsn", old);
    // The folder itself can still be written, as the line above shows, so the file stays unchanged
    // only if saving heeds this setting.
    KernelSetUserFolderUsable(false);
    GetUserInfo();
    EXPECT_STREQ(UserList[0], "Asha");
    // The changed speed gives the saves something to write; without it, an unchanged file would
    // prove nothing.
    std::strcpy(Userespeed[0], "40");
    SaveUserInfo();
    SaveUserInfo();
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(readFile("KelvaUsr.lsn"), old);
}

TEST_F(Records, AFailedSaveSaysWhyAndRetryOrCancelIsTheLearnersChoice) {
    const std::string old = RecordsFile({{"Asha", "27", "31"}});
    writeFile("KelvaUsr.lsn", old);
    GetUserInfo();
    std::strcpy(UserList[0], "Zed");

    // Retry after the disk comes back: saved, one box per failure.
    failOpens = 2;
    KernelSetFaultHook(FailOpens);
    host->boxAnswers = {IDRETRY, IDRETRY};
    SaveUserInfo();
    KernelSetFaultHook(nullptr);
    ASSERT_EQ(host->boxes.size(), 2u);
    // The low four bits of a message box type hold the button set; icon and other flags sit above
    // them and are masked off.
    EXPECT_EQ(host->boxes[0].type & 0x0F, MB_RETRYCANCEL);
    EXPECT_NE(host->boxes[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(readFile("KelvaUsr.lsn").substr(0, 4), std::string("Zed\0", 4));

    // Cancel: the old file stays, and the second save of quitting asks nothing more.
    std::strcpy(UserList[0], "Yan");
    host->boxes.clear();
    KernelSetFaultHook([](const char* op) { return std::strcmp(op, "open") == 0; });
    host->boxAnswers = {IDCANCEL};
    SaveUserInfo();
    // The second call has to remember the Cancel: the hook still fails every open, so a new
    // attempt would raise a second box.
    SaveUserInfo();
    KernelSetFaultHook(nullptr);
    EXPECT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(readFile("KelvaUsr.lsn").substr(0, 4), std::string("Zed\0", 4));
}

TEST_F(Records, TheReasonOfARealFailureIsNamed) {
    // A folder where the file should be: loading finds no records, saving cannot replace it.
    std::filesystem::create_directory("KelvaUsr.lsn");
    GetUserInfo();
    EXPECT_TRUE(host->boxes.empty());
    std::strcpy(UserList[0], "Zed");
    SaveUserInfo();
    ASSERT_EQ(host->boxes.size(), 1u);
    // EISDIR is what POSIX gives when a directory stands where a file is to be opened for writing
    // or renamed into place. The text comes from strerror, so the test follows the C library's
    // wording.
    EXPECT_NE(host->boxes[0].text.find(std::strerror(EISDIR)), std::string::npos) << host->boxes[0].text;
    EXPECT_TRUE(std::filesystem::is_directory("KelvaUsr.lsn"));
    EXPECT_EQ(strayFiles(), 0);
}

// A save that simply renamed a new file over KelvaUsr.lsn would replace the link and leave its
// target stale. The first link has an absolute target and the second a relative one, so both ways
// of resolving it are covered.
TEST_F(Records, ALinkedFileIsSavedAtItsTargetAndTheLinkStays) {
    const std::string elsewhere = workDir + "/synced";
    std::filesystem::create_directory(elsewhere);
    writeFile(elsewhere + "/records.lsn", RecordsFile({{"Asha", "27", "31"}}));
    std::filesystem::create_symlink(elsewhere + "/records.lsn", "KelvaUsr.lsn");
    std::filesystem::create_symlink("synced/later.lsn", "kelvausr.lsn.new");  // not ours: untouched
    GetUserInfo();
    EXPECT_STREQ(UserList[0], "Asha");
    std::strcpy(UserList[0], "Zed");
    SaveUserInfo();
    EXPECT_TRUE(std::filesystem::is_symlink("KelvaUsr.lsn"));
    EXPECT_EQ(readFile(elsewhere + "/records.lsn").substr(0, 4), std::string("Zed\0", 4));
    // Only records.lsn may be here. Writing through the planted kelvausr.lsn.new link would have
    // created later.lsn in this folder and made the count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), {}), 1) << "no temporary file left";

    // A link whose target does not exist yet: the save creates the target.
    std::filesystem::remove("KelvaUsr.lsn");
    std::filesystem::create_symlink("synced/new.lsn", "KelvaUsr.lsn");
    GetUserInfo();
    SaveUserInfo();
    EXPECT_TRUE(std::filesystem::is_symlink("KelvaUsr.lsn"));
    EXPECT_EQ(readFile(elsewhere + "/new.lsn").size(), 165u);
}

// The largest speed accepted is 9999, and 10000 already loads as "0". 1e308 is still a finite
// double but far above that limit, while 1e999 overflows. An empty text stays empty and does not
// become "0", so a field that was never filled remains distinguishable.
TEST_F(Records, ASpeedTextThatIsNoSpeedLoadsAsZero) {
    const struct {
        const char* text;
        const char* loads;
    } rows[] = {{"1e308", "0"}, {"1e999", "0"}, {"inf", "0"}, {"-inf", "0"}, {"nan", "0"}, {"-5", "0"},
                {"10000", "0"}, {"9999", "9999"}, {"27", "27"}, {"0", "0"}, {"", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The same text goes into both speed fields because both have to follow the same rule.
        writeFile("KelvaUsr.lsn", RecordsFile({{"Asha", row.text, row.text}}));
        GetUserInfo();
        EXPECT_STREQ(Usernspeed[0], row.loads);
        EXPECT_STREQ(Userespeed[0], row.loads);
        EXPECT_STREQ(TUsernspeed[0], row.loads);
        EXPECT_TRUE(host->boxes.empty()) << "damage in a field is mended quietly";
    }
}

}  // namespace
