// freetype_fixture.h - the tutor in free-hand mode on the headless screen, with the typed-text
// list and the editor page read back from the globals and the framebuffer.
#pragma once

#include <string>
#include <vector>

#include "core/globals.h"
#include "app/tutor_fixture.h"

class FreeTypeTest : public TutorTest {
protected:
    // Every test ends with no pen, brush, font or bitmap left, and no node of a text that is
    // no longer held.
    void TearDown() override;

    // Free-hand mode, Typing pressed, the page painted.
    void startTyping();
    void backspace() { type('\b'); }

    // The characters from start to the tail; fails the test where the list breaks its rules.
    std::string listText();
    // The pixels of (x1, y1)-(x2, y2), row by row.
    std::vector<COLORREF> area(int x1, int y1, int x2, int y2);
    // The editor page: both lines' bands and the caret below line 2.
    std::vector<COLORREF> page() { return area(ECOL - 20, EROW + 40, ECOL + 500, EROW + 118); }
    // Where two pictures of the page differ, for failure messages ("" when they do not).
    static std::string pageDiff(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b);
    // Whether (x1, y1)-(x2, y2) holds any black pixel.
    bool ink(int x1, int y1, int x2, int y2);
    // Glyph ink of a line, above the row its caret is drawn on.
    bool lineInk(int line) { return ink(ECOL, EROW + 40 + 35 * (line - 1), ECOL + 500, EROW + 70 + 35 * (line - 1)); }
    // The window as a picture, saved when KELVARAN_TEST_PNGS names a folder.
    void snapshot(const std::string& name);

    // Bytes of a file in the working directory; "<missing>" when there is none.
    static std::string readFile(const std::string& name);
    static void writeFile(const std::string& name, const std::string& bytes);
};

// n letters and digits, repeated every 62: the first 31 lines all differ.
std::string TextOf(int n);
