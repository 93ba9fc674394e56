// editor_test.cpp - the free-hand editor through the tutor's window: typing across lines and
// pages, Backspace back across them, refused keys and the repaint.
#include <cstring>
#include <string>

#include "core/globals.h"
#include "freetype/editor.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "freetype/freetype_fixture.h"
#include "support/shaped.h"

namespace {

constexpr unsigned kRefusedBeep = 0xFFFFFFFFu;  // MessageBeep(-1)

class EditorTest : public FreeTypeTest {
protected:
    // Pages count from 0, lines from 1, and index is the position of the line's last character: 25
    // for a full line of 26, -1 for an empty one.
    void expectAt(int page, int line, int index) {
        EXPECT_EQ(pg, page);
        EXPECT_EQ(li, line);
        EXPECT_EQ(ti, index);
    }
    // The caret CursorMaker draws under a line: a black bar 7 pixels above the bottom of the
    // line's text cell.
    bool caretAt(int x, int line) {
        // This tiny canvas is never drawn on; it gives a device context in which to measure the
        // editor's font.
        MemoryCanvas canvas(4, 4);
        const HFONT font = FontMaker(40, 0, FontName);
        const HGDIOBJ old = SelectObject(canvas.dc(), font);
        TEXTMETRIC tm{};
        GetTextMetrics(canvas.dc(), &tm);
        // The font has to be deselected before it is deleted, or GDI keeps it and the leak check
        // in TearDown fails.
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
        const int bar = EROW + 35 * (line - 1) + 39 + tm.tmHeight + tm.tmExternalLeading - 7;
        return windowPixel(x + 2, bar) == RGB(0, 0, 0);
    }
};

TEST_F(EditorTest, TypingFillsLineOneThenLineTwoThenANewPage) {
    startTyping();
    ASSERT_EQ(editoron, 1);
    // 53 characters are two full lines of 26 and one more, the shortest text that reaches page 1.
    const std::string text = TextOf(53);

    type(text.substr(0, 26));
    expectAt(0, 1, 25);
    EXPECT_EQ(std::string(freetext, 26), text.substr(0, 26));
    EXPECT_EQ(std::string(tempholder[1], 26), text.substr(0, 26));
    EXPECT_TRUE(lineInk(1));
    const int endOfLine1 = lpointx;

    EXPECT_GT(endOfLine1, ECOL + 26 * 8);
    EXPECT_TRUE(caretAt(endOfLine1, 1));

    type(text[26]);
    expectAt(0, 2, 0);
    EXPECT_FALSE(caretAt(endOfLine1, 1)) << "line 1's caret goes at the wrap";
    EXPECT_TRUE(lineInk(1)) << "line 1 stays on the screen";
    EXPECT_TRUE(lineInk(2));
    EXPECT_TRUE(caretAt(lpointx, 2));
    EXPECT_EQ(freetext[0], text[26]);

    type(text.substr(27, 25));
    expectAt(0, 2, 25);
    snapshot("editor-page-full");
    type(text[52]);
    expectAt(1, 1, 0);
    EXPECT_FALSE(lineInk(2)) << "a new page is a clear page";
    EXPECT_TRUE(ink(ECOL, EROW + 40, ECOL + 30, EROW + 70)) << "its first character";
    // The gap between 30 and 40 pixels leaves room for the edge of the first character; beyond it
    // the new page must be blank.
    EXPECT_FALSE(ink(ECOL + 40, EROW + 40, ECOL + 500, EROW + 70));
    EXPECT_EQ(listText(), text);
    EXPECT_TRUE(host->beeps.empty());
    snapshot("editor-page-1");
}

TEST_F(EditorTest, BackspaceWalksBackAcrossLinesAndPages) {
    startTyping();
    const std::string text = TextOf(53);
    type(text.substr(0, 51));
    // The reference picture is taken on the way forward, at 51 characters, and compared after
    // Backspace has come back to the same length from page 1.
    const auto page51 = page();
    type(text.substr(51, 2));

    backspace();
    // Deleting page 1's single character stays on that page with index -1. It takes one more
    // Backspace to return to page 0.
    expectAt(1, 1, -1);
    EXPECT_FALSE(lineInk(1)) << "page 1 is empty";
    EXPECT_TRUE(caretAt(ECOL, 1));
    EXPECT_EQ(listText(), text.substr(0, 52));

    backspace();  // page 0 comes back from the list, without its last character
    expectAt(0, 2, 24);
    EXPECT_EQ(listText(), text.substr(0, 51));
    EXPECT_EQ(std::string(freetext, 25), text.substr(26, 25));
    EXPECT_EQ(pageDiff(page(), page51), "") << "the page looks as it did when those 51 characters were typed";
    snapshot("editor-page-back");

    type(text.substr(51, 2));  // and it takes typing again where it stopped
    expectAt(1, 1, 0);
    for (int i = 0; i < 2 + 24; ++i) backspace();
    expectAt(0, 2, 0);
    EXPECT_EQ(listText(), text.substr(0, 27));
    backspace();  // the first character of line 2: back to the end of line 1
    expectAt(0, 1, 25);
    EXPECT_EQ(std::string(freetext, 26), text.substr(0, 26));
    EXPECT_FALSE(lineInk(2));
    EXPECT_TRUE(caretAt(lpointx, 1));
    EXPECT_GT(lpointx, ECOL + 26 * 8) << "the caret stands after the 26th character";
    EXPECT_TRUE(host->beeps.empty());
}

TEST_F(EditorTest, DevanagariLooksAsItsWholeLinesDrawnAtOnceAfterEveryKey) {
    // The face picks a glyph's form by the codes after it (a half form when the halant and a
    // consonant follow, the width of the short-i by what it covers), so the line typed so far
    // must look as the whole line drawn at once, whatever came last.
    startTyping();
    ASSERT_STREQ(FontName, "Nirvel");
    const std::string text = "gd;\\t], tkfO{FnfO{ ;\\jfut 5. ;u/dfyf ljz\\jsJ ;jJ{r\\r lzv/ xJ. k|]d";
    // The page, from a little above line 1, as the window shows it and as its lines drawn whole
    // on a white screen with the caret where it stands.
    const int top = EROW + 30, bottom = EROW + 118, left = ECOL - 20, right = ECOL + 500;
    auto shown = [&] { return area(left, top, right, bottom); };
    auto wholeLines = [&] {
        MemoryCanvas screen(xsiz, ysiz);
        const HFONT font = FontMaker(40, 0, FontName);
        const HGDIOBJ old = SelectObject(screen.dc(), font);
        SetBkMode(screen.dc(), TRANSPARENT);
        if (li == 2) TextOut(screen.dc(), ECOL, EROW + 40, tempholder[1], 26);
        if (ti >= 0) TextOut(screen.dc(), ECOL, EROW + 35 * (li - 1) + 40, freetext, ti + 1);
        MoveTo(screen.dc(), lpointx, lpointy - 7);
        LineTo(screen.dc(), lpointx + 15, lpointy - 7);
        SelectObject(screen.dc(), old);
        DeleteObject(font);
        std::vector<COLORREF> px;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) px.push_back(screen.at(x, y));
        return px;
    };
    auto differing = [&] {
        const auto a = shown(), b = wholeLines();
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        type(text[i]);
        SCOPED_TRACE("typed " + text.substr(0, i + 1));
        ASSERT_EQ(differing(), 0);
    }
    expectAt(1, 1, int(text.size()) - 53);
    // Back across the page: page 0 comes back from the list, drawn whole.
    for (int i = 0, n = int(text.size()) - 52 + 3; i < n; ++i) {
        backspace();
        SCOPED_TRACE("backspace " + std::to_string(i + 1));
        ASSERT_EQ(differing(), 0);
    }
    expectAt(0, 2, 22);
    snapshot("editor-devanagari");

    // And line 1 is the run the face shapes: the same bytes drawn by HarfBuzz (its rows above
    // line 2's cell).
    MemoryCanvas probe(4, 4);
    const HFONT font = FontMaker(40, 0, FontName);
    const HGDIOBJ old = SelectObject(probe.dc(), font);
    TEXTMETRIC tm{};
    GetTextMetrics(probe.dc(), &tm);
    SelectObject(probe.dc(), old);
    DeleteObject(font);
    const int em = tm.tmHeight - tm.tmInternalLeading, rows = 35;
    std::string error;
    const QImage shaped = HbViewNirvel(std::string(tempholder[1], 26), em, &error);
    ASSERT_FALSE(shaped.isNull()) << error;
    QImage ours(xsiz, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < xsiz; ++x) {
            const COLORREF c = windowPixel(x, EROW + 40 + y);
            ours.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    EXPECT_EQ(InkDifference(InkProfileOf(ours, ours.rect()), InkProfileOf(shaped, HbViewRows(shaped, 0, rows)), em), "");
}

TEST_F(EditorTest, WideLettersAreErasedUpToTheWindowsEdge) {
    // startTyping is not used here because the language command has to come between choosing the
    // mode and pressing Typing.
    command(121);
    command(122);  // English: the Latin face, whose capitals run past the page's right end
    command(104);
    drain();
    type(std::string(20, 'W'));
    // Makes sure the letters really run past ECOL + 510, since otherwise the erasing checks below
    // would prove nothing about the right edge.
    ASSERT_TRUE(ink(ECOL + 510, EROW + 40, xsiz, EROW + 70));
    for (int i = 0; i < 20; ++i) backspace();
    EXPECT_EQ(newfile, 1);
    EXPECT_FALSE(ink(ECOL, EROW + 40, xsiz, EROW + 70));

    type(std::string(52, 'W') + "x");  // and so is a full page when the next one begins
    EXPECT_EQ(pg, 1);
    // The band is 70 pixels high to take in both lines, and starts at ECOL + 40 to step over the x
    // that opens page 1.
    EXPECT_FALSE(ink(ECOL + 40, EROW + 40, xsiz, EROW + 110));
}

TEST_F(EditorTest, BackspaceOnTheOnlyCharacterEmptiesTheText) {
    startTyping();
    type('w');
    backspace();
    expectAt(0, 1, -1);
    EXPECT_EQ(newfile, 1);
    // The tail node goes together with the last character, so an empty text holds no node at all.
    EXPECT_EQ(TextNodesAlive(), 0);
    EXPECT_FALSE(lineInk(1));
    EXPECT_TRUE(caretAt(ECOL, 1));
    EXPECT_TRUE(host->beeps.empty());
}

TEST_F(EditorTest, BackspaceOnAnEmptyTextBeepsAndShowsTheStartCaret) {
    startTyping();
    backspace();
    ASSERT_EQ(host->beeps.size(), 1u);
    // An empty text beeps with 0, unlike a refused key, which beeps with -1.
    EXPECT_EQ(host->beeps[0], 0u);
    expectAt(0, 1, -1);
    EXPECT_EQ(newfile, 1);
    // The start caret is 15 pixels wide, and every column of it is checked.
    for (int x = ECOL; x < ECOL + 15; ++x) EXPECT_EQ(windowPixel(x, EROW + 78), RGB(0, 0, 0)) << x;
    type('k');  // the text starts as ever
    EXPECT_EQ(listText(), "k");
    EXPECT_EQ(windowPixel(ECOL + 5, EROW + 78), RGB(255, 255, 255)) << "the start caret goes";
}

TEST_F(EditorTest, KeysOutsideThePrintableRangeAreRefusedAndChangeNothing) {
    startTyping();
    type("ab");
    // Both sides of the printable range, without 8, which is Backspace. Codes from 0x80 up become
    // negative where char is signed, so a test for "below 32" and one for "above 126" can each be
    // what refuses them.
    const int codes[] = {9, 13, 27, 127, 1, 31, 0x80, 0xA0, 0xE9, 0xFF};
    for (int code : codes) {
        SCOPED_TRACE(code);
        host->beeps.clear();
        const auto before = area(0, 0, xsiz, ysiz);
        type(char(code));
        ASSERT_EQ(host->beeps.size(), 1u);
        EXPECT_EQ(host->beeps[0], kRefusedBeep);
        expectAt(0, 1, 1);
        EXPECT_EQ(listText(), "ab");
        EXPECT_TRUE(area(0, 0, xsiz, ysiz) == before) << "the screen is untouched";
    }
}

TEST_F(EditorTest, TheTypedKeyIsPressedOnTheKeyboard) {
    startTyping();
    for (char c : {'j', 'G', ' '}) {
        SCOPED_TRACE(c);
        LocationFinder(CNO, RNO, c);
        const int x = cnum, y = rnum, w = wid;
        passTicks(1);
        type(c);
        bool pressed = false;
        for (int py = y - 3; py < y + hgt + 11 && !pressed; ++py)
            for (int px = x - 9; px < x + w + 11 && !pressed; ++px)
                pressed = screenPixel(px, py) != windowPixel(px, py);
        EXPECT_TRUE(pressed) << "the key looks pressed while the press lasts";
        passTicks(1);
        EXPECT_EQ(holds(), 0);
    }
}

TEST_F(EditorTest, ARepaintRedrawsThePageAsItWas) {
    startTyping();
    const std::string text = TextOf(40);
    type(text);
    const auto before = page();
    snapshot("editor-before-repaint");
    InvalidateRect(window, nullptr, TRUE);
    drain();
    snapshot("editor-after-repaint");
    expectAt(0, 2, 13);
    EXPECT_EQ(pageDiff(page(), before), "");
    type('x');  // typing goes on on line 2
    expectAt(0, 2, 14);
    EXPECT_EQ(listText(), text + "x");
}

TEST_F(EditorTest, ARepaintAfterAPageCameBackShowsThatPagesFirstLine) {
    startTyping();
    const std::string text = TextOf(53);
    type(text);
    backspace();
    backspace();
    ASSERT_EQ(pg, 0);
    // Typing on page 1 had overwritten this line, and the repaint needs page 0's text in it again.
    EXPECT_EQ(std::string(tempholder[1], 26), text.substr(0, 26)) << "not page 1's first character";
    const auto before = page();
    InvalidateRect(window, nullptr, TRUE);
    drain();
    EXPECT_EQ(pageDiff(page(), before), "");
}

TEST_F(EditorTest, ANewTextAfterLeavingWithoutSavingStartsEmpty) {
    startTyping();
    type("abandoned");
    command(101);  // ends editing; the text is neither saved nor dropped
    drain();
    command(104);
    drain();
    EXPECT_EQ(TextNodesAlive(), 0) << "the old text's nodes are released";
    type("new");
    EXPECT_EQ(listText(), "new");
    // "new" ends before ECOL + 120 and "abandoned" reaches beyond it, so ink there would be left
    // from the old text.
    EXPECT_FALSE(ink(ECOL + 120, EROW + 40, ECOL + 500, EROW + 70)) << "nothing of the old text shows";
}

}  // namespace
