// textio_test.cpp - Unicode in and out of the free-hand editor (paste, copy), Devanagari lines
// that end at a syllable, and a text file drilled as a lesson.
#include <cstring>
#include <fstream>
#include <string>

#include "core/globals.h"
#include "freetype/editor.h"
#include "freetype/freetype_fixture.h"

namespace {

class TextIoTest : public FreeTypeTest {
protected:
    // A fresh text in the editor, in script 'n' or 'e'.
    void freshText(char script) {
        if (freetype == 0) command(121);
        command(script == 'e' ? 122 : 123);
        command(101);  // ends the editing, so that 104 starts a new text
        command(104);
        drain();
    }
    void paste(const std::string& text) {
        host->clipboard = text;
        SendMessage(window, WM_PASTE, 0, 0);
        drain();
    }
    std::string copied() {
        host->clipboard.clear();
        SendMessage(window, WM_COPY, 0, 0);
        drain();
        return host->clipboard;
    }
    std::string lastBox() { return host->boxes.empty() ? std::string() : host->boxes.back().text; }
    static void writeOutside(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// Pasted text is the same text, on the same page and lines, as the same bytes typed; copied
// out it is the Unicode the other program had, less what has no key.
TEST_F(TextIoTest, PastedTextIsAsTypedAndCopiesBackOut) {
    struct Case {
        const char* clipboard;
        char script;
        const char* bytes;    // what the editor holds
        const char* message;  // the box shown, "" for none
        const char* back;     // what Copy gives
    };
    const Case cases[] = {
        // three lines: the second page, and a line that ends before a short-i's cluster
        {"पहुँच योग्य हाइपरटेक्स्ट लिङ्कहरूको सङ्ख्या तपाईँले डक गर्न योग्य संवादहरू", 'n',
         "kx'Fr oJu\\o xfOk/6]s\\;\\6 lnSxWsJ ;<\\v\\of tkfO{Fn] 8s ug{ oJu\\o ;+jfbxW", "",
         "पहुँच योग्य हाइपरटेक्स्ट लिङ्कहरूको सङ्ख्या तपाईँले डक गर्न योग्य संवादहरू"},
        {"गर्‍यो\nफ़ाइल", 'n', "u/\\oJ KfOn", "Typed as the nearest keys: र्\u200dय as र्\u200cय, फ़ as फ.",
         "गर्\u200dयो फाइल"},
        {"यो USB हो।", 'n', "oJ xJ.", "3 characters have no key and were left out: U S B.", "यो हो।"},
        {"The quick brown fox jumps over the lazy dog, twice.", 'e',
         "The quick brown fox jumps over the lazy dog, twice.", "",
         "The quick brown fox jumps over the lazy dog, twice."},
        {"नमस्ते Ram", 'e', "Ram", "6 characters have no key and were left out: न म स ् त े.", "Ram"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        freshText(c.script);
        host->boxes.clear();
        paste(c.clipboard);
        EXPECT_EQ(listText(), c.bytes);
        EXPECT_EQ(lastBox(), c.message);
        EXPECT_EQ(copied(), c.back);
        const int pastedPg = pg, pastedLi = li, pastedTi = ti;
        const std::string line1(tempholder[1], 26);
        const auto pasted = page();

        freshText(c.script);
        type(c.bytes);
        EXPECT_EQ(listText(), c.bytes);
        EXPECT_EQ(pg, pastedPg);
        EXPECT_EQ(li, pastedLi);
        EXPECT_EQ(ti, pastedTi);
        if (li == 2) {
            EXPECT_EQ(std::string(tempholder[1], 26), line1);
        }
        EXPECT_EQ(pageDiff(page(), pasted), "") << "pasted and typed look the same";
    }
}

TEST_F(TextIoTest, NothingToPasteOrCopyChangesNothing) {
    freshText('n');
    paste("");
    EXPECT_EQ(newfile, 1);
    paste("abc");  // Latin in the Devanagari editor: all of it left out
    EXPECT_EQ(newfile, 1);
    EXPECT_EQ(lastBox(), "3 characters have no key and were left out: a b c.");
    host->clipboard = "unchanged";
    SendMessage(window, WM_COPY, 0, 0);
    drain();
    EXPECT_EQ(host->clipboard, "unchanged") << "an empty editor copies nothing";
    // outside the editor the paste keys do nothing
    command(101);
    paste("कमल");
    EXPECT_EQ(newfile, 1);
}

TEST_F(TextIoTest, TheMiddleButtonPastesTheSelection) {
    freshText('n');
    host->clipboard = "घर";
    host->selectionText = "कमल";
    SendMessage(window, WM_MBUTTONDOWN, 0x10, MAKELONG(ECOL + 40, EROW + 60));
    drain();
    EXPECT_EQ(listText(), "sdn");
}

// A Devanagari line of the editor ends at the last syllable (or a word within reach) at or
// before its 26th byte; the characters of the syllable come down to the next line.
TEST_F(TextIoTest, EditorLinesNeverSplitASyllable) {
    struct Case {
        const char* typed;
        const char* line1;  // the first line as it stands once the rest is typed
    };
    const Case cases[] = {
        // 33 bytes, ि at byte 26: the word goes down whole (a space within reach)
        {"kx'Fr oJu\\o xfOk/6]s\\;\\6 lnSxWsJ", "kx'Fr oJu\\o xfOk/6]s\\;\\6 "},
        // no space within reach: the short-i goes down with its cluster
        {"xfOk/6xfOk/6xfOk/6xfOk/6xlnSxWsJ", "xfOk/6xfOk/6xfOk/6xfOk/6x"},
        // a sign at byte 27 takes its letter down with it
        {"xfOk/6xfOk/6xfOk/6xfOk/6xs]", "xfOk/6xfOk/6xfOk/6xfOk/6x"},
        // a syllable ending at byte 26: the line is full
        {"xfOk/6xfOk/6xfOk/6xfOk/6sfxJ", "xfOk/6xfOk/6xfOk/6xfOk/6sf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        freshText('n');
        type(c.typed);
        const std::string line1 = c.line1, all = c.typed;
        EXPECT_EQ(li, 2);
        EXPECT_EQ(std::string(tempholder[1], strnlen(tempholder[1], 26)), line1);
        EXPECT_EQ(std::string(freetext, size_t(ti + 1)), all.substr(line1.size()));
        EXPECT_EQ(listText(), all);
    }
    // Backspace across the break comes back to the end of the shorter line, and typing goes on there
    freshText('n');
    type("xfOk/6xfOk/6xfOk/6xfOk/6xlns");
    for (int i = 0; i < 3; ++i) backspace();
    EXPECT_EQ(li, 1);
    EXPECT_EQ(ti, 24);
    type("lns");
    EXPECT_EQ(li, 2);
    EXPECT_EQ(std::string(freetext, size_t(ti + 1)), "lns");
    EXPECT_EQ(listText(), "xfOk/6xfOk/6xfOk/6xfOk/6xlns");
}

TEST_F(TextIoTest, EnglishEditorLinesStayTwentySixCharacters) {
    freshText('e');
    type("abcdefghijklmnopqrstuvwxy z");
    EXPECT_EQ(li, 2);
    EXPECT_EQ(std::string(tempholder[1], 26), "abcdefghijklmnopqrstuvwxy ");
    EXPECT_EQ(ti, 0);
}

TEST_F(TextIoTest, TheDrillLineEndsAtASyllable) {
    const std::string text = "xfOk/6xfOk/6xfOk/6xfOk/6xlnSxWsJ";
    writeFile("Kelv1n51.lsn", text);
    writeFile("Kelv1e51.lsn", text);
    command(121);
    command(120);
    drain();
    ASSERT_EQ(justdoit, 1);
    EXPECT_STREQ(questext, "xfOk/6xfOk/6xfOk/6xfOk/6x");
}

// The typed page's hinted ink reaches above the band the drill clears for its line.
TEST_F(TextIoTest, TheDrillLeavesNothingOfTheTypedPageAbove) {
    freshText('n');
    type("kx'Fr oJu\\o xfOk/6]s\\;\\6 lnSxWsJ ;<\\v\\of");
    ASSERT_TRUE(ink(ECOL - 20, EROW + 30, ECOL + 500, TROW - 8)) << "the page's ink reaches there";
    command(120);
    drain();
    ASSERT_EQ(justdoit, 1);
    EXPECT_FALSE(ink(ECOL - 20, EROW + 30, ECOL + 500, TROW - 8));
}

// A UTF-8 file becomes the lesson of its script, group 7, started at once.
TEST_F(TextIoTest, ATextFileIsDrilledAsALesson) {
    const std::string story = "पहुँच योग्य हाइपरटेक्स्ट\nलिङ्कहरूको सङ्ख्या।\n";
    writeOutside("story.txt", story);
    answerUserDialogWithOk();
    host->openFileAnswers = {"story.txt"};
    command(151);
    drain();
    EXPECT_EQ(host->openFileTitles.back(), "Drill a Text File");
    EXPECT_EQ(readFile("Kelv1n71.lsn"), "kx'Fr oJu\\o xfOk/6]s\\;\\6 lnSxWsJ ;<\\v\\of.");
    EXPECT_STREQ(LessonFile, "kelv1n71.lsn");
    EXPECT_EQ(justdoit, 1);
    EXPECT_STREQ(questext, "kx'Fr oJu\\o xfOk/6]s\\;\\6") << "cut at its last space, as a lesson is";
    EXPECT_TRUE(host->boxes.empty());

    // English text switches the script, with the typographer's marks as their keys
    writeOutside("letter.txt", "\xEF\xBB\xBF“Dear friend,” she wrote.\r\n");
    host->openFileAnswers = {"letter.txt"};
    command(151);
    drain();
    EXPECT_EQ(lanmode, 'e');
    EXPECT_EQ(readFile("Kelv1e71.lsn"), "\"Dear friend,\" she wrote.");
    EXPECT_STREQ(LessonFile, "kelv1e71.lsn");
    EXPECT_EQ(lastBox(), "Typed as the nearest keys: “ as \", ” as \".");
    EXPECT_EQ(justdoit, 1);
}

TEST_F(TextIoTest, AFileThatIsNotATextToDrillIsRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"big.txt", std::string(300 * 1024, 'a'),
         "The file is larger than 256 KiB; a text to drill can be up to 256 KiB."},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "This is not a text file: a text to drill is UTF-8 or the tutor's own lesson bytes."},
        {"latin1.txt", "caf\xe9 cr\xe8me",
         "This is not a text file: a text to drill is UTF-8 or the tutor's own lesson bytes."},
        {"blank.txt", " \n\t\n", "The file holds nothing that can be typed."},
        {"missing.txt", "", "The file could not be read: No such file or directory."},
    };
    answerUserDialogWithOk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "missing.txt") writeOutside(c.name, c.bytes);
        host->openFileAnswers = {c.name};
        command(151);
        drain();
        EXPECT_EQ(lastBox(), c.message);
        EXPECT_EQ(readFile("Kelv1n71.lsn"), "<missing>");
        EXPECT_EQ(readFile("Kelv1e71.lsn"), "<missing>");
        EXPECT_EQ(justdoit, 0);
    }
    // a file of 256 KiB exactly is taken
    writeOutside("full.txt", std::string(256 * 1024, 'a'));
    host->openFileAnswers = {"full.txt"};
    command(151);
    drain();
    EXPECT_EQ(justdoit, 1);
    // the dialog cancelled: nothing happens
    const size_t boxes = host->boxes.size();
    command(151);
    drain();
    EXPECT_EQ(host->boxes.size(), boxes);
}

}  // namespace
