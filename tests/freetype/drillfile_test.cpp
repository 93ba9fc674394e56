// drillfile_test.cpp - savein: the free-typed text in both drill files, served back by the
// drill, and what a failed write leaves.
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "freetype/editor.h"
#include "freetype/freetype_fixture.h"
#include "platform/host.h"

namespace {

// Drives the editor by commands and typed keys, then reads back the two drill files, which must
// hold the same bytes after a save. A successful save empties the node list, while a failed one
// keeps it so that the same text can be saved again. Failures come from a hook given to
// KernelSetFaultHook, which is asked about operations by name and must be taken off before a
// retry. MatchDrillFiles is tested apart, on pairs of files that differ, agree or are absent.
const char* const kEnglish = "Kelv1e51.lsn";
const char* const kDevanagari = "Kelv1n51.lsn";

class DrillFileTest : public FreeTypeTest {
protected:
    void expectBoth(const std::string& content) {
        EXPECT_EQ(readFile(kEnglish), content);
        EXPECT_EQ(readFile(kDevanagari), content);
    }
};

TEST_F(DrillFileTest, LeavingTheEditorWritesTheTextToBothFiles) {
    // In "ab\bc" the Backspace takes the b away. The last case crosses a page end: 53 characters
    // are one more than two lines of 26, so the two Backspaces step back from the second page into
    // the first.
    struct Case {
        std::string keys, written;
    } cases[] = {{"q", "q"}, {"ab\bc", "ac"}, {"two words", "two words"}, {TextOf(60), TextOf(60)},
                 {TextOf(53) + "\b\b", TextOf(51)}};
    // The same bytes in both files, whichever script is current.
    for (const UINT script : {123u, 122u})
    for (UINT leave : {120u, 118u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.keys + " left by " + std::to_string(leave) + (script == 122u ? " in English" : ""));
            writeFile(kEnglish, std::string(100, 'o'));  // a longer old text is replaced whole
            writeFile(kDevanagari, std::string(100, 'o'));
            command(script);
            startTyping();
            type(c.keys);
            command(leave);
            drain();
            expectBoth(c.written);
            EXPECT_EQ(editoron, 0);
            EXPECT_EQ(newfile, 1);
            EXPECT_EQ(start, nullptr);
            EXPECT_EQ(TextNodesAlive(), 0);
            command(118);
            drain();
        }
    }
    EXPECT_TRUE(host->boxes.empty());
}

TEST_F(DrillFileTest, AnEmptyTextWritesNothing) {
    for (const std::string keys : {"", "ab\b\b"}) {
        SCOPED_TRACE(keys);
        writeFile(kEnglish, "earlier text");
        writeFile(kDevanagari, "earlier text");
        startTyping();
        type(keys);
        command(118);
        drain();
        expectBoth("earlier text");
    }
}

TEST_F(DrillFileTest, TheDrillServesTheTextInLinesOf26) {
    const std::string text = TextOf(60);
    startTyping();
    type(text);
    command(120);
    drain();
    ASSERT_EQ(justdoit, 1);
    // 60 characters give lines of 26, 26 and 8. Each is checked before it is typed, because
    // finishing a line brings up the next.
    for (const std::string& line : {text.substr(0, 26), text.substr(26, 26), text.substr(52)}) {
        EXPECT_EQ(std::string(questext), line);
        type(line);
    }
    EXPECT_EQ(std::string(questext), text.substr(0, 26)) << "then the text starts again";
}

// Fails the operation named, from its nth call on.
const char* failing = nullptr;
int failFrom = 1, calls = 0;
// Only calls of the named operation are counted, since && stops at a mismatch. With failFrom 2 the
// first such call succeeds, and the second and later ones fail. failing must be set and calls
// reset before this is installed as the hook.
bool failNamed(const char* op) { return std::string(op) == failing && ++calls >= failFrom; }

TEST_F(DrillFileTest, AFailedWriteKeepsTheOldFilesAndTheText) {
    struct Case {
        const char* op;
        int from;
        // Only the last case changes the English file: savein replaces it before the Devanagari
        // one, whose open is the second call and fails.
        const char* english;  // what the English file holds afterwards
    } cases[] = {{"open", 1, "old"}, {"write", 1, "old"}, {"close", 1, "old"}, {"open", 2, "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " from call " + std::to_string(c.from));
        writeFile(kEnglish, "old");
        writeFile(kDevanagari, "old");
        host->boxes.clear();
        startTyping();
        type("abc");
        failing = c.op;
        failFrom = c.from;
        calls = 0;
        KernelSetFaultHook(failNamed);
        EXPECT_EQ(savein(start), 0);
        KernelSetFaultHook(nullptr);
        EXPECT_EQ(readFile(kEnglish), c.english);
        EXPECT_EQ(readFile(kDevanagari), "old") << "no half-written file";
        ASSERT_EQ(host->boxes.size(), 1u) << "the user is told";
        EXPECT_EQ(listText(), "abc") << "the text is not lost";

        EXPECT_EQ(savein(start), 1) << "and can be written once the disk takes it";
        expectBoth("abc");
        EXPECT_EQ(TextNodesAlive(), 0);
        // savein was called directly and not through a leave command, so the test clears the flag
        // itself.
        editoron = 0;
        command(118);
        drain();
    }
}

TEST_F(DrillFileTest, AFailedWriteBeforeTheDrillKeepsTheTextInTheEditor) {
    writeFile(kEnglish, "earlier");
    writeFile(kDevanagari, "earlier");
    startTyping();
    type("kept");
    failing = "write";
    failFrom = 1;
    calls = 0;
    KernelSetFaultHook(failNamed);
    command(120);
    drain();
    KernelSetFaultHook(nullptr);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(justdoit, 0) << "no drill of the old file";
    EXPECT_EQ(editoron, 1) << "still typing the text that could not be saved";
    EXPECT_GT(TextNodesAlive(), 0);
    EXPECT_EQ(readFile(kEnglish), "earlier");
    command(120);  // the write works now: the drill takes the kept text
    drain();
    EXPECT_EQ(justdoit, 1);
    EXPECT_EQ(std::string(questext), "kept");
    EXPECT_EQ(TextNodesAlive(), 0);
}

TEST_F(DrillFileTest, AtStartTheCopiesAreMadeAlikeTheNewerWinning) {
    // Since savein replaces the English file first, a pair that differs after a crash has the
    // newer text in English, and that copy must win.
    const struct {
        const char *english, *devanagari, *both;  // null: no such file
    } rows[] = {{"new text", "old text", "new text"},  // a crash between the two replacements
                {"new text", nullptr, "new text"},     // ... of the very first drill
                {nullptr, "only text", "only text"},
                {"same", "same", "same"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.english ? row.english : "-") + " / " + (row.devanagari ? row.devanagari : "-"));
        std::filesystem::remove(kEnglish);
        std::filesystem::remove(kDevanagari);
        if (row.english) writeFile(kEnglish, row.english);
        if (row.devanagari) writeFile(kDevanagari, row.devanagari);
        MatchDrillFiles();
        expectBoth(row.both);
    }
    std::filesystem::remove(kEnglish);
    std::filesystem::remove(kDevanagari);
    MatchDrillFiles();
    EXPECT_FALSE(std::filesystem::exists(kEnglish)) << "no drill yet: nothing is made up";
}

TEST_F(DrillFileTest, WhenTheFirstCopyCannotBeWrittenTheSecondIsLeftAlone) {
    writeFile(kEnglish, "old");
    writeFile(kDevanagari, "old");
    startTyping();
    type("new");
    // The hook's lambda captures nothing, so its counter has to be static. It is set to 0
    // separately because a static is initialised only once.
    static int opens;
    opens = 0;
    // Only the first open fails, unlike with failNamed, so a save that went on to the second file
    // would succeed there and show up as "new".
    KernelSetFaultHook([](const char* op) { return std::string(op) == "open" && opens++ == 0; });
    command(118);
    // The hook goes before drain, so the save has to run within command itself for the failure to
    // reach it.
    KernelSetFaultHook(nullptr);
    drain();
    expectBoth("old");
    EXPECT_EQ(editoron, 1) << "the text stays in the editor";
}

}  // namespace
