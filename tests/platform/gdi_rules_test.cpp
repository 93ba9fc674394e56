// gdi_rules_test.cpp - the raster's pixel rules, as small tables.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_private.h"
#include "platform/host.h"
#include "support/headless.h"

namespace {

// Draws with the emulated GDI calls on small in-memory canvases and compares the outcome with
// expected pixels. A MemoryCanvas gives a DC to draw through and at() to read back, and rowOf
// turns a row into text, so a failure reads like a picture. The clipping test instead goes through
// a real window procedure and the message queue. Other tests watch the number of live GDI objects,
// which is why pens, brushes and fonts are deselected before they are deleted, except where the
// test is about breaking that order.
constexpr COLORREF W = RGB(255, 255, 255), K = RGB(0, 0, 0), R = RGB(255, 0, 0), B = RGB(0, 0, 255);

class GdiRules : public HeadlessTest {};

// Row y of the canvas as one character per pixel: '.' white, 'k' black, 'r' red, 'b' blue.
std::string rowOf(const MemoryCanvas& c, int y, int width) {
    std::string s;
    for (int x = 0; x < width; ++x) {
        const COLORREF p = c.at(x, y);
        // Any colour outside the four becomes '?', which no expected row contains, so a blended or
        // wrong shade fails the comparison.
        s += p == W ? '.' : p == K ? 'k' : p == R ? 'r' : p == B ? 'b' : '?';
    }
    return s;
}

TEST_F(GdiRules, RectangleCoversLeftAndTopEdgesOnly) {
    MemoryCanvas c(8, 6);
    const HPEN pen = CreatePen(PS_SOLID, 1, K);
    const HBRUSH brush = CreateSolidBrush(R);
    // The previous objects are kept so that the new ones are no longer selected when they are
    // deleted, and the leak count at the end can be zero.
    const HGDIOBJ oldPen = SelectObject(c.dc(), pen), oldBrush = SelectObject(c.dc(), brush);
    // Right and bottom are left out: corners (1,1) and (6,5) cover columns 1 to 5 and rows 1 to 4.
    // The outline lies inside that area, leaving columns 2 to 4 of rows 2 and 3 for the brush.
    Rectangle(c.dc(), 1, 1, 6, 5);
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    const char* expected[] = {"........", ".kkkkk..", ".krrrk..", ".krrrk..", ".kkkkk..", "........"};
    for (int y = 0; y < 6; ++y) EXPECT_EQ(rowOf(c, y, 8), expected[y]) << "row " << y;
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(GdiRules, RectangleWithNullPenOrBrushOrReversedCorners) {
    struct Case {
        const char* name;
        int pen, brush;  // stock indices
        int l, t, r, b;
        const char* row2;  // the middle row
    } cases[] = {
        {"null pen: fill only", NULL_PEN, BLACK_BRUSH, 1, 1, 6, 5, ".kkkkk.."},
        {"null brush: outline only", BLACK_PEN, NULL_BRUSH, 1, 1, 6, 5, ".k...k.."},
        {"corners given backwards", BLACK_PEN, BLACK_BRUSH, 6, 5, 1, 1, ".kkkkk.."},
        {"empty", BLACK_PEN, BLACK_BRUSH, 3, 3, 3, 3, "........"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MemoryCanvas c(8, 6);
        // Stock objects need neither restoring nor deleting, so the cases can leave them selected.
        SelectObject(c.dc(), GetStockObject(k.pen));
        SelectObject(c.dc(), GetStockObject(k.brush));
        Rectangle(c.dc(), k.l, k.t, k.r, k.b);
        // Row 2 lies inside the rectangle, so the pen marks only columns 1 and 5 there and the
        // brush the ones between. Without a pen the fill takes over the edge columns too.
        EXPECT_EQ(rowOf(c, 2, 8), k.row2);
    }
}

TEST_F(GdiRules, LineCoversStartNotEnd) {
    struct Case {
        int x0, y0, x1, y1;
        const char* rows[4];
    } cases[] = {
        {1, 1, 5, 1, {"......", ".kkkk.", "......", "......"}},   // right
        {5, 1, 1, 1, {"......", "..kkkk", "......", "......"}},   // left: end point 1 out
        {2, 0, 2, 3, {"..k...", "..k...", "..k...", "......"}},   // down
        {0, 0, 3, 3, {"k.....", ".k....", "..k...", "......"}},   // diagonal
        {2, 2, 2, 2, {"......", "......", "......", "......"}},   // zero length draws nothing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1);
        MemoryCanvas c(6, 4);
        // No pen is selected, so the lines also show that a new DC starts with a black pen one
        // pixel wide.
        MoveTo(c.dc(), k.x0, k.y0);
        // Because the end point is left out, direction matters: from x 1 to 5 the line covers 1 to
        // 4, but from 5 to 1 it covers 2 to 5.
        LineTo(c.dc(), k.x1, k.y1);
        for (int y = 0; y < 4; ++y) EXPECT_EQ(rowOf(c, y, 6), k.rows[y]) << "row " << y;
    }
}

TEST_F(GdiRules, WidePenLineIsCentredOnTheLine) {
    MemoryCanvas c(6, 5);
    const HPEN pen = CreatePen(PS_SOLID, 3, K);
    SelectObject(c.dc(), pen);
    MoveTo(c.dc(), 1, 2);
    LineTo(c.dc(), 4, 2);
    // The stock pen takes the place of the wide one, so the wide pen is not in use when it is
    // deleted.
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    // Width 3 spreads one pixel to each side of y 2, giving rows 1 to 3. Along the line nothing is
    // added: x runs from 1 to 3, with the end point 4 still left out.
    const char* expected[] = {"......", ".kkk..", ".kkk..", ".kkk..", "......"};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(rowOf(c, y, 6), expected[y]) << "row " << y;
}

TEST_F(GdiRules, TextIsDrawnFromTheCellTopLeftAndPaintsTheCellOnlyWhenOpaque) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
        MemoryCanvas c(80, 40);
        const HFONT font = CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 2, 1, 0, 0x22, "Liberation Sans");
        const HGDIOBJ old = SelectObject(c.dc(), font);
        SetTextColor(c.dc(), B);
        SetBkColor(c.dc(), R);
        SetBkMode(c.dc(), mode);
        TextOut(c.dc(), 10, 10, "HI", 2);
        TEXTMETRIC tm;
        // The metrics and the extent have to be taken while the font is selected; after the old
        // one is put back they would describe another font.
        GetTextMetrics(c.dc(), &tm);
        const int width = LOWORD(GetTextExtent(c.dc(), "HI", 2));
        SelectObject(c.dc(), old);
        DeleteObject(font);

        EXPECT_EQ(tm.tmHeight, 20) << "a positive height asks for the cell height";
        // Nothing left of or above the cell.
        for (int x = 0; x < 80; ++x) EXPECT_EQ(c.at(x, 9), W) << "x " << x;
        for (int y = 0; y < 40; ++y) EXPECT_EQ(c.at(9, y), W) << "y " << y;
        // The cell's corners show the background colour only in opaque mode.
        EXPECT_EQ(c.at(10, 10), mode == OPAQUE ? R : W);
        // The last pixel of the cell is the origin plus the size minus one, so with height 20 the
        // bottom row is 10 + 20 - 1 = 29.
        EXPECT_EQ(c.at(10 + width - 1, 10 + tm.tmHeight - 1), mode == OPAQUE ? R : W);
        EXPECT_EQ(c.at(10 + width, 10), W) << "the cell ends at the text's extent";
        // The glyphs are in the text colour: the stem of the H is solid blue.
        int blue = 0;
        for (int y = 10; y < 10 + tm.tmHeight; ++y)
            for (int x = 10; x < 10 + width; ++x) blue += c.at(x, y) == B;
        // Only pixels of exactly the text colour are counted, and the limit is a loose minimum, so
        // the check does not hang on the exact glyph shapes.
        EXPECT_GT(blue, 20);
    }
}

TEST_F(GdiRules, BitBltCopiesUnscaledAndClipsToSourceAndDestination) {
    MemoryCanvas src(4, 3), dst(6, 5);
    src.fill(R);
    // One blue pixel in the source's top-left corner shows which part of the source arrived and
    // where. Drawn at (-1,-1) it falls outside, and the 3 by 2 pixels that remain are all red.
    SetPixel(src.dc(), 0, 0, B);
    struct Case {
        const char* name;
        int x, y, w, h, xs, ys;
        const char* rows[5];
    } cases[] = {
        {"whole source", 1, 1, 4, 3, 0, 0, {"......", ".brrr.", ".rrrr.", ".rrrr.", "......"}},
        {"block larger than the source", 1, 1, 9, 9, 0, 0, {"......", ".brrr.", ".rrrr.", ".rrrr.", "......"}},
        {"off the destination's right and bottom", 4, 3, 4, 3, 0, 0, {"......", "......", "......", "....br", "....rr"}},
        {"off the top-left", -1, -1, 4, 3, 0, 0, {"rrr...", "rrr...", "......", "......", "......"}},
        {"source offset", 0, 0, 2, 2, 2, 1, {"rr....", "rr....", "......", "......", "......"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one destination, so it is wiped first; otherwise pixels of the previous
        // case would show up in the rows.
        dst.fill(W);
        BitBlt(dst.dc(), k.x, k.y, k.w, k.h, src.dc(), k.xs, k.ys, SRCCOPY);
        for (int y = 0; y < 5; ++y) EXPECT_EQ(rowOf(dst, y, 6), k.rows[y]) << "row " << y;
    }
}

TEST_F(GdiRules, PaintingIsClippedToTheInvalidArea) {
    // The window procedure is a lambda without captures, so it can report back only through
    // something static.
    static bool painted;
    painted = false;
    openWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(h, &ps);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 0, 0, 640, 441);  // asks for everything, gets the invalid part
        EndPaint(h, &ps);
        painted = true;
        return 0;
    });
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);  // first full paint
    const HDC dc = GetDC(window);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // The pen has to be white as well, or the rectangle's outline would stay black at the window's
    // edge.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    // The whole window is whitened after the first paint, so any black found later must come from
    // the second one.
    Rectangle(dc, 0, 0, 640, 441);
    ReleaseDC(window, dc);
    // Right and bottom are outside the area: it holds x 10 to 29 and y 20 to 39. That makes
    // (29,39) the last black pixel, and (30,39) and (9,20) its white neighbours.
    const RECT part{10, 20, 30, 40};
    InvalidateRect(window, &part, FALSE);
    painted = false;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessage(&msg);
    EXPECT_TRUE(painted);
    EXPECT_EQ(windowPixel(10, 20), K);
    EXPECT_EQ(windowPixel(29, 39), K);
    EXPECT_EQ(windowPixel(30, 39), W);
    EXPECT_EQ(windowPixel(9, 20), W);
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "painting validated the area";
}

TEST_F(GdiRules, LiveObjectCountCatchesARoutineThatLeaks) {
    MemoryCanvas c(4, 4);
    // The baseline is taken after the canvas exists, so whatever the canvas itself holds does not
    // disturb the difference.
    const int before = GdiLiveObjects();
    const HPEN pen = CreatePen(PS_SOLID, 1, R);
    const HGDIOBJ old = SelectObject(c.dc(), pen);
    MoveTo(c.dc(), 0, 0);
    LineTo(c.dc(), 3, 0);
    SelectObject(c.dc(), old);  // forgets DeleteObject(pen)
    EXPECT_EQ(GdiLiveObjects(), before + 1);
    DeleteObject(pen);
    EXPECT_EQ(GdiLiveObjects(), before);
    // Stock objects are not counted, and deleting one changes nothing.
    DeleteObject(GetStockObject(BLACK_PEN));
    EXPECT_EQ(GdiLiveObjects(), before);
    EXPECT_NE(GetStockObject(BLACK_PEN), 0u);
}

TEST_F(GdiRules, DeletingASelectedObjectPutsTheDefaultBackAndStaleHandlesDrawNothing) {
    MemoryCanvas c(4, 4);
    const HBRUSH brush = CreateSolidBrush(R);
    SelectObject(c.dc(), brush);
    // The brush is deleted while still selected, on purpose; the DC must not go on drawing with
    // it.
    DeleteObject(brush);
    // With no outline, the pixel at (1,1) depends on the brush alone: red would mean the deleted
    // brush is still in use.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 0, 0, 4, 4);
    EXPECT_EQ(c.at(1, 1), W) << "the DC fell back to the white brush";
    EXPECT_EQ(SelectObject(c.dc(), brush), 0u) << "a dead handle selects nothing";
    EXPECT_FALSE(Rectangle(0x7777, 0, 0, 2, 2)) << "an unknown DC draws nothing";
}

TEST_F(GdiRules, MissingPictureLoadsNothing) {
    EXPECT_EQ(LoadBitmap(1, "no such picture"), 0u);
    EXPECT_EQ(LoadBitmap(1, " "), 0u);
    EXPECT_EQ(LoadBitmap(1, "../etc/passwd"), 0u);
    // A failed load returns 0 and must not leave a half-made bitmap object behind either.
    EXPECT_EQ(leakedObjects(), 0);
}

}  // namespace
