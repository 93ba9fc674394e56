// lesson_fixture.cpp - see lesson_fixture.h.
#include "lessons/lesson_fixture.h"

#include <cstdlib>
#include <fstream>

#include "platform/user/user_private.h"

#include "core/globals.h"
#include "draw/kit.h"
#include "keyboard/keyboard.h"
#include "lessons/lessons.h"

void LessonTest::SetUp() {
    HeadlessTest::SetUp();
    openWindow(DefWindowProc, 640, 480);
    // The layout the window procedure computes for a 640 x 441 client area.
    axsiz = 640;
    aysiz = 480;
    xsiz = 640;
    ysiz = 441;
    CNO = 42;
    RNO = 194;
    TCOL = 82;
    TROW = 89;
    MTOOLX3 = 502;
    MTOOLY3 = 3;
    lanmode = 'e';
    lstrcpy(FontName, "Times New Roman");
    lstrcpy(LessonFile, "test.lsn");
    showinfo = 1;
    iSele1 = 0;
    // Held for the whole test and released in TearDown, so tests can draw with it and pass it on.
    dc = GetDC(window);
    // The keyboard as the window paint leaves it.
    const HFONT font = FontMaker(17, 0, FontName);
    const HGDIOBJ old = SelectObject(dc, font);
    KeyBoardLayout(dc, CNO, RNO, 0, 0, 0, 7, 8);
    // The old font goes back first, because GDI will not delete a font that is still selected into
    // a device context.
    SelectObject(dc, old);
    DeleteObject(font);
}

void LessonTest::TearDown() {
    ReleaseDC(window, dc);
    // EXPECT rather than ASSERT: a leak fails the test, yet the base class still gets its
    // TearDown.
    EXPECT_EQ(leakedObjects(), 0) << "a pen, brush, font or bitmap outlived its routine";
    HeadlessTest::TearDown();
}

bool LessonTest::savePng(const std::string& path) {
    Window* w = UserWindow(window);
    if (!w) return false;
    QImage image(w->framebuffer.width, w->framebuffer.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const COLORREF c = windowPixel(x, y);
            // A COLORREF keeps red in its low byte and QImage's RGB32 keeps blue there, so the
            // channels are repacked one by one.
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    return image.save(QString::fromStdString(path));
}

void LessonTest::snapshot(const std::string& name) {
    if (const char* dir = std::getenv("KELVARAN_TEST_PNGS")) savePng(std::string(dir) + "/" + name + ".png");
}

void LessonTest::writeFile(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the caller goes on. An existing file is replaced.
    std::ofstream(name, std::ios::binary) << bytes;
}

void LessonTest::setTick(int32_t t) { host->now = (int64_t(t) * 10'000'000 + 181) / 182; }

// Averages and letpermin are left alone, so a test can preset them before the call. With pres at
// 0, lastTyped is not checked against the line.
void LessonTest::startExercise(char lastTyped) {
    grabtime = 1;
    justdoit = 1;
    ntime = 0;
    pres = 0;
    nepspeed = 0;
    engspeed = 0;
    qdisp = 1;
    TextWriter(window, dc, TCOL, TROW, lastTyped, 0, 0);
}

void LessonTest::type(char ch) {
    pres = 1;
    kchar = ch;
    TextWriter(window, dc, TCOL, TROW, kchar, pres, 0);
}

// With "as", from 10 and ticks 15, 'a' comes at tick 10 and 's' at 25. A single character never
// reaches the second setTick, so ticks has no effect on it.
void LessonTest::typeTimed(const std::string& text, int32_t from, int32_t ticks) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 0) setTick(from);
        // No press waits: the line is done when its last key comes.
        if (i + 1 == text.size() && text.size() > 1) setTick(from + ticks);
        type(text[i]);
    }
}

namespace {

// Looks a key up without disturbing the globals the exercise relies on.
struct KeySpotOf {
    int x = 0, y = 0, w = 0;
    bool found = false;
    explicit KeySpotOf(char ch) {
        const int16_t s = shiftit, ow = wid, c = cnum, r = rnum;
        const char rt = rtchar;
        LocationFinder(CNO, RNO, ch);
        // The results must be copied out before the globals below get their old values back.
        found = KeyFound();
        x = cnum;
        y = rnum;
        w = wid;
        shiftit = s;
        wid = ow;
        cnum = c;
        rnum = r;
        rtchar = rt;
    }
};

}  // namespace

COLORREF LessonTest::keyFace(char ch) {
    const KeySpotOf k(ch);
    // No palette colour has this value, so keyLit is false for a character without a key.
    if (!k.found) return COLORREF(-1);
    // Inside the face's white outline, left of where the labels are written.
    return windowPixel(k.x + 2, k.y + hgt - 4);
}

COLORREF LessonTest::leftShiftFace() { return windowPixel(CNO + 2, RNO + 3 * (hgt + rgap) + hgt - 4); }

COLORREF LessonTest::rightShiftFace() {
    return windowPixel(CNO + 10 * (cgap + 21) + cgap + 78, RNO + 3 * (hgt + rgap) + hgt - 4);
}

// Shift keys are not counted, since only the spots of character codes are looked at.
int LessonTest::litKeys() {
    int n = 0;
    for (int code = 32; code <= 126; ++code) {
        // Shifted and unshifted codes share a key: count each key once.
        const KeySpotOf k{char(code)};
        bool seen = false;
        for (int other = 32; other < code && !seen; ++other) {
            const KeySpotOf o{char(other)};
            // 's' (115) finds 'S' (83) at the same spot and is skipped.
            seen = o.x == k.x && o.y == k.y;
        }
        if (!seen && keyLit(char(code))) ++n;
    }
    return n;
}

// The right and bottom edges are excluded, so an empty rectangle gives false. The colour must
// match exactly; blended edge pixels of text do not count.
bool LessonTest::anyPixel(int x1, int y1, int x2, int y2, COLORREF c) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (windowPixel(x, y) == c) return true;
    return false;
}
