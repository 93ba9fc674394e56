// textlist_test.cpp - the typed-text list: appending, the two walkers, dele and pgref, and
// that every node is released exactly once.
#include <cstring>
#include <string>

#include "core/globals.h"
#include "freetype/editor.h"
#include "freetype/freetype_fixture.h"

namespace {

// Works on the list through addin, dele and pgref directly, with no keys or window messages, so
// the test has to supply each character's place and reset newfile itself.
class TextListTest : public FreeTypeTest {
protected:
    // Appends text as the editor places it: 26 characters to a line, two lines to a page.
    void append(const std::string& text) {
        for (char c : text) {
            const int k = count++;
            ASSERT_EQ(addin(c, k % 52 / 26 + 1, k / 52, 82), 1);
        }
    }
    // Characters placed so far. A test that empties or shortens the list must set it to match, or
    // the next character gets the wrong line and page.
    int count = 0;
};

TEST_F(TextListTest, OneAndTwoCharacters) {
    append("a");
    EXPECT_EQ(newfile, 0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->in, 1);
    EXPECT_EQ(start->lastu, 1);
    EXPECT_EQ(record, start);
    EXPECT_EQ(track(start), start);
    // With one character there is no node before the last, so dtrack gives null; from two on it
    // gives that node, as ptemp does.
    EXPECT_EQ(dtrack(start), nullptr);
    EXPECT_EQ(listText(), "a");

    append("b");
    EXPECT_EQ(start->in, 0);
    EXPECT_EQ(start->lastu, 0);
    EXPECT_EQ(record->inget[0], 'b');
    EXPECT_EQ(track(start), record);
    EXPECT_EQ(dtrack(start), start);
    EXPECT_EQ(ptemp, start);
    EXPECT_EQ(listText(), "ab");
}

TEST_F(TextListTest, DeleRemovesTheLastCharacter) {
    struct Case {
        const char* typed;
        const char* left;
    } cases[] = {{"a", ""}, {"ab", "a"}, {"abc", "ab"}, {"abcd", "abc"}, {"abcdefg", "abcdef"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Releases the previous case's nodes; newfile 1 then makes the next addin begin a new
        // list.
        freeall();
        newfile = 1;
        count = 0;
        append(c.typed);
        dele();
        EXPECT_EQ(listText(), c.left);
        const size_t n = std::strlen(c.left);
        if (n == 0) {
            EXPECT_EQ(newfile, 1);
            EXPECT_EQ(start, nullptr) << "no reference is left to a released node";
            continue;
        }
        EXPECT_EQ(record->inget[0], c.left[n - 1]);
        EXPECT_EQ(record->next, temp);
        if (n == 1) {
            EXPECT_EQ(record, start);
            EXPECT_EQ(start->in, 1);
        } else {
            EXPECT_EQ(record->in, 0);
            ASSERT_NE(ptemp, nullptr);
            EXPECT_EQ(ptemp->next, record) << "ptemp is the node before the last";
            // The or is 0 only when both flags are clear: ptemp is neither a sole character nor
            // the last one.
            EXPECT_EQ(ptemp->in | ptemp->lastu, 0);
        }
        count = int(n);
        append("z");  // the list takes characters again after a deletion
        EXPECT_EQ(listText(), std::string(c.left) + "z");
    }
}

TEST_F(TextListTest, CharactersArePlacedPageByPageAndLineByLine) {
    const std::string text = TextOf(131);  // two full pages and one character into line 2
    append(text);
    EXPECT_EQ(record->pgno, 2);
    EXPECT_EQ(record->crow, 2);
    int k = 0;
    for (input_c* n = start; n != temp; n = n->next, ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(n->crow, k % 52 / 26 + 1);
        EXPECT_EQ(n->pgno, k / 52);
        EXPECT_EQ(n->ccol, 82);
    }

    // Every line of every page comes back on its own, whatever the pages before it hold.
    const struct {
        int line, page, from, count;
    } rows[] = {{2, 0, 26, 26}, {1, 0, 0, 26}, {1, 1, 52, 26}, {2, 1, 78, 26}, {1, 2, 104, 26}, {2, 2, 130, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "line " << r.line << " of page " << r.page);
        std::memset(freetext, '#', sizeof freetext);
        pgref(start, r.line, r.page);
        EXPECT_EQ(std::string(freetext, size_t(r.count)), text.substr(size_t(r.from), size_t(r.count)));
        EXPECT_EQ(std::string(freetext + r.count, 4), "####") << "no terminator, nothing after the line";
    }
}

TEST_F(TextListTest, PgrefStopsAtTheTail) {
    append("abcdefghij");
    std::memset(freetext, '#', sizeof freetext);
    pgref(start, 1, 0);
    EXPECT_EQ(std::string(freetext, 30), "abcdefghij" + std::string(20, '#'));
    pgref(start, 2, 0);  // a line with no characters at all
    EXPECT_EQ(std::string(freetext, 30), "abcdefghij" + std::string(20, '#'));
}

TEST_F(TextListTest, ANewTextReleasesTheOldOne) {
    append("abc");
    newfile = 1;  // as starting to type again does, without savein
    count = 0;
    append("x");
    EXPECT_EQ(listText(), "x");

    // References reset behind the list's back: the nodes are still released once.
    ResetGlobals();
    // The x and its tail are still counted although start no longer points at them, so freeall
    // must find nodes without help from the globals.
    EXPECT_EQ(TextNodesAlive(), 2);
    freeall();
    EXPECT_EQ(TextNodesAlive(), 0);
}

TEST_F(TextListTest, ALongTextIsDeletedDownToNothing) {
    const std::string text = TextOf(2000);
    append(text);
    ASSERT_EQ(listText(), text);
    for (int n = 1999; n >= 0; --n) {
        dele();
        // n characters need n + 1 nodes, but the last deletion takes the tail as well: 2 nodes
        // drop to 0.
        ASSERT_EQ(TextNodesAlive(), n == 0 ? 0 : n + 1);
    }
    EXPECT_EQ(newfile, 1);
}

}  // namespace
