// freetype_fixture.cpp - see freetype_fixture.h.
#include "freetype/freetype_fixture.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "freetype/editor.h"

// The tutor fixture lives with the app tests; this program builds its own copy.
#include "app/tutor_fixture.cpp"

// With newfile nonzero no text is held, so the node count has to be zero already before freeall;
// checked after it, leftover nodes would go unnoticed. With newfile 0 the test may still hold a
// text, and only the count after freeall must be zero.
void FreeTypeTest::TearDown() {
    EXPECT_EQ(leakedObjects(), 0) << "a pen, brush, font or bitmap outlived its routine";
    if (newfile != 0) {
        EXPECT_EQ(TextNodesAlive(), 0) << "an empty text holds nodes";
    }
    freeall();
    EXPECT_EQ(TextNodesAlive(), 0);
    TutorTest::TearDown();
}

void FreeTypeTest::startTyping() {
    command(121);
    command(104);
    drain();
}

std::string FreeTypeTest::listText() {
    std::string text;
    if (newfile != 0) {
        EXPECT_EQ(TextNodesAlive(), 0) << "an empty text holds nodes";
        return text;
    }
    int lasts = 0;
    input_c* n = start;
    // The walk stops at the node whose next is null, so the tail's own character is not collected.
    // The guard ends the loop if the links form a ring.
    for (int guard = 0; n && n->next && guard < 100000; n = n->next, ++guard) {
        text += n->inget[0];
        EXPECT_EQ(n->inget[1], 0) << "at " << text.size();
        if (n->lastu) {
            ++lasts;
            EXPECT_EQ(n, record) << "lastu on a node that is not record, at " << text.size();
        }
        // The loop condition has shown n->next to be non-null, so reading its next is valid. Only
        // a one-character text, start followed directly by the tail, carries the in flag on a
        // character.
        const bool only = n == start && n->next->next == nullptr;
        EXPECT_EQ(n->in != 0, only) << "in flag at " << text.size();
    }
    EXPECT_TRUE(n && n == temp && n->in != 0 && n->lastu == 0) << "the tail is temp, in 1, lastu 0";
    EXPECT_EQ(lasts, 1) << "exactly one last character";
    EXPECT_EQ(TextNodesAlive(), int(text.size()) + 1) << "one node per character and the tail";
    return text;
}

std::vector<COLORREF> FreeTypeTest::area(int x1, int y1, int x2, int y2) {
    std::vector<COLORREF> px;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) px.push_back(windowPixel(x, y));
    return px;
}

std::string FreeTypeTest::pageDiff(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    // These must match the rectangle of page(): 520 is the width from ECOL - 20 to ECOL + 500.
    // Index 1050 becomes column 10, row 2, since 1050 = 2 * 520 + 10.
    const int width = 520, x0 = ECOL - 20, y0 = EROW + 40;
    // The bounds start inverted, so the first differing pixel sets all four.
    int n = 0, left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++n;
        const int x = x0 + int(i) % width, y = y0 + int(i) / width;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (n == 0) return "";
    return std::to_string(n) + " pixels differ in x " + std::to_string(left) + ".." + std::to_string(right) +
           ", y " + std::to_string(top) + ".." + std::to_string(bottom) + " (EROW " + std::to_string(EROW) + ")";
}

// Only pure black counts, so blended glyph edges are not ink; x2 and y2 lie outside the area.
bool FreeTypeTest::ink(int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (windowPixel(x, y) == RGB(0, 0, 0)) return true;
    return false;
}

void FreeTypeTest::snapshot(const std::string& name) {
    const char* dir = std::getenv("KELVARAN_TEST_PNGS");
    if (!dir) return;
    QImage image(xsiz, ysiz, QImage::Format_RGB32);
    for (int y = 0; y < ysiz; ++y)
        for (int x = 0; x < xsiz; ++x) {
            const COLORREF c = windowPixel(x, y);
            // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are
            // repacked.
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

// An empty file gives "", which keeps it distinct from a missing one.
std::string FreeTypeTest::readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void FreeTypeTest::writeFile(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes can be read back on
    // return.
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string TextOf(int n) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s;
    // Line k of 26 characters starts at letter 26 * k % 62, which first returns to 0 at k = 31
    // (806 = 13 * 62).
    for (int i = 0; i < n; ++i) s += letters[i % 62];
    return s;
}
