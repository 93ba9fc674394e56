// nirvel_render_test.cpp - Devanagari through the raster's TextOut in the Nirvel face,
// compared with the same words shaped from Unicode in the face Nirvel is built from.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <vector>

#include "draw/kit.h"
#include "platform/gdi/gdi_private.h"
#include "support/headless.h"
#include "support/shaped.h"

namespace {

// Checks that the bytes drawn in the Nirvel face through TextOut come out as shaped Devanagari.
// There are two references: QPainter drawing the same words from Unicode, and HbViewNirvel's
// picture of the same bytes. Pictures are compared by their ink, as extents, pixel counts and
// column profiles within tolerances, not pixel by pixel. A test that selects its font into a DC
// must select another one before deleting it, and leakedObjects shows whether anything was left
// behind.
class NirvelRender : public HeadlessTest {};

// Ink of one image: pixels darker than mid-grey.
struct Ink {
    // The bounds are inclusive and start inverted, so the first dark pixel sets all four through
    // min and max. With no ink they keep these values, and count == 0 tells that the box means
    // nothing.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
    std::vector<int> columns;  // ink per column, from the left edge of the ink
};

Ink inkOf(const QImage& img) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    // Without ink the width below would be -1 - 2^30 + 1, a negative number that turns into a huge
    // size_t.
    if (ink.count == 0) return ink;
    ink.columns.assign(size_t(ink.right - ink.left + 1), 0);
    // A second pass is needed because the left edge is known only after the whole image has been
    // scanned. Ink from x = 10 to 14 gives five columns, and a pixel at x = 12 counts in
    // columns[2].
    for (int y = 0; y < img.height(); ++y)
        for (int x = ink.left; x <= ink.right; ++x)
            if (qGray(img.pixel(x, y)) < 128) ++ink.columns[size_t(x - ink.left)];
    return ink;
}

// Draws bytes in Nirvel through TextOut; returns the canvas and the pixel size used.
QImage drawNirvel(const char* bytes, int* pixelSize) {
    MemoryCanvas c(700, 80);
    const HFONT font = FontMaker(40, 0, "Nirvel");
    *pixelSize = GdiLookup(font, ObjType::Font)->font->font.pixelSize();
    const HGDIOBJ old = SelectObject(c.dc(), font);
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), RGB(0, 0, 0));
    TextOut(c.dc(), 10, 10, bytes, int(std::strlen(bytes)));
    SelectObject(c.dc(), old);
    DeleteObject(font);
    DC* dc = GdiDC(c.dc());
    // copy() takes the pixels out of the canvas, which is destroyed when this function returns.
    return dc->target->image().copy();
}

QImage drawShaped(const QString& text, int pixelSize, int baseline) {
    QImage img(700, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(QStringLiteral("Noto Sans Devanagari"));
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPoint(10, baseline), text);
    return img;
}

TEST_F(NirvelRender, TheFaceIsOursAndNeverBorrowsGlyphs) {
    const HFONT font = FontMaker(40, 0, "Nirvel");
    // f refers into the GDI font object, so DeleteObject must wait until after its last use.
    const QFont& f = GdiLookup(font, ObjType::Font)->font->font;
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Nirvel"));
    const QRawFont raw = QRawFont::fromFont(f);
    ASSERT_TRUE(raw.isValid());
    // QRawFont answers for this one face without font fallback, so a code that would be borrowed
    // from another family fails here.
    for (int code = 33; code <= 126; ++code) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(raw.supportsCharacter(QChar(code))) << "every code has a glyph of its own";
    }
    DeleteObject(font);
}

TEST_F(NirvelRender, WordsLookLikeTheShapedSourceText) {
    struct Case {
        const char* bytes;
        const char* unicode;
    } cases[] = {
        {"sfsf", "काका"},
        {"dfdf", "मामा"},
        {"kfgL", "पानी"},
        {"g]kfn", "नेपाल"},
        {"lsdf", "किमा"},
        {"d]/f] gfd /fd xf] .", "मेरो नाम राम हो ।"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.unicode);
        int pixelSize = 0;
        const QImage ours = drawNirvel(k.bytes, &pixelSize);
        TEXTMETRIC tm{};
        {
            MemoryCanvas probe(4, 4);
            const HFONT font = FontMaker(40, 0, "Nirvel");
            SelectObject(probe.dc(), font);
            GetTextMetrics(probe.dc(), &tm);
            SelectObject(probe.dc(), GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
        }
        // TextOut takes the top of the cell, y = 10, while QPainter wants the baseline, which lies
        // tmAscent lower: an ascent of 30 would give 40.
        const QImage theirs = drawShaped(QString::fromUtf8(k.unicode), pixelSize, 10 + tm.tmAscent);
        const Ink a = inkOf(ours), b = inkOf(theirs);
        ASSERT_GT(a.count, 0) << "nothing drawn";
        ASSERT_GT(b.count, 0);
        // Same width and height of ink within a few pixels, about as much ink.
        EXPECT_NEAR(a.right - a.left, b.right - b.left, 0.08 * (b.right - b.left) + 4);
        EXPECT_NEAR(a.bottom - a.top, b.bottom - b.top, 6);
        EXPECT_NEAR(double(a.count) / b.count, 1.0, 0.2);
        // Ink column by column: a missing or misplaced glyph leaves a hole or a lump.
        const size_t n = std::min(a.columns.size(), b.columns.size());
        double diff = 0, total = 0;
        for (size_t i = 0; i < n; ++i) {
            diff += std::abs(a.columns[i] - b.columns[i]);
            total += b.columns[i];
        }
        // Columns of 4 and 6 against 5 and 5 differ by 2 out of 10, which is 0.2 and passes.
        EXPECT_LT(diff / total, 0.35) << "column profile differs";
        if (testing::Test::HasFailure()) {
            ours.save(QStringLiteral("/tmp/nirvel-ours.png"));
            theirs.save(QStringLiteral("/tmp/nirvel-shaped.png"));
        }
    }
    EXPECT_EQ(leakedObjects(), 0);
}

// Lesson lines as the reader cuts them (kelv2n43, kelv1n23, kelv2n23, kelv1n11), with half
// forms, conjuncts, signs on letters of every kind and the reph among them.
const char* const kLessonLines[] = {
    "gd;\\t], tkfO{FnfO{ ;\\jfut",
    "ufpF uP ar\\rf ;'t\\oJ efO",
    "lstfa k9\\5 d 3fd tfk\\5:",
    ";'uf uLt ufpF5 e}F;L 3fF;",
    "9:Df 5 lrofdf lrgL 5}g",
    "af af sfsf dfdf afaf gg",
};

// The font of the lesson line and its em.
struct LessonFont {
    HFONT font;
    int em;
};
LessonFont SelectLessonFont(HDC hdc) {
    const HFONT font = FontMaker(40, 0, "Nirvel");
    SelectObject(hdc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // The cell height includes the internal leading and the em does not: a height of 48 with 8 of
    // leading gives an em of 40. HbViewNirvel needs this em to draw at the same scale.
    return {font, tm.tmHeight - tm.tmInternalLeading};
}

TEST_F(NirvelRender, TextOutDrawsTheRunAsTheFaceShapesIt) {
    for (const char* line : kLessonLines) {
        SCOPED_TRACE(line);
        const int n = int(std::strlen(line));
        MemoryCanvas c(700, 60);
        const LessonFont f = SelectLessonFont(c.dc());
        EXPECT_NE(GetFontLanguageInfo(c.dc()) & GCP_GLYPHSHAPE, 0u) << "the face is shaped";
        SetBkMode(c.dc(), TRANSPARENT);
        TextOut(c.dc(), 10, 10, line, n);
        const int extent = LOWORD(GetTextExtent(c.dc(), line, n));
        // The font is released before the ASSERT below, which can leave the test early. The drawn
        // pixels stay in the canvas for PictureOf.
        SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(f.font);

        std::string error;
        const QImage shaped = HbViewNirvel(line, f.em, &error);
        ASSERT_FALSE(shaped.isNull()) << error;
        const QImage ours = PictureOf(c.dc(), QRect(0, 0, 700, 60));
        EXPECT_EQ(InkDifference(InkProfileOf(ours, ours.rect()), InkProfileOf(shaped, shaped.rect()), f.em), "");
        EXPECT_NEAR(extent, HbViewAdvance(shaped), 1) << "the extent is the shaped run's advance";
        if (testing::Test::HasFailure()) {
            ours.save(QStringLiteral("/tmp/nirvel-textout.png"));
            shaped.save(QStringLiteral("/tmp/nirvel-hb-view.png"));
        }
    }
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(NirvelRender, TheExtentOfEveryPrefixIsWhereItsShapedRunEnds) {
    // Where the caret goes after each typed code, and what an opaque TextOut paints.
    const std::string line = kLessonLines[2];
    MemoryCanvas c(700, 60);
    const LessonFont f = SelectLessonFont(c.dc());
    for (size_t n = 1; n <= line.size(); ++n) {
        const std::string prefix = line.substr(0, n);
        SCOPED_TRACE(prefix);
        const DWORD size = GetTextExtent(c.dc(), prefix.c_str(), int(n));
        const int extent = LOWORD(size), bottom = 10 + HIWORD(size) - 1;  // no glyph reaches it
        std::string error;
        const QImage shaped = HbViewNirvel(prefix, f.em, &error);
        ASSERT_FALSE(shaped.isNull()) << error;
        EXPECT_NEAR(extent, HbViewAdvance(shaped), 1);

        // The previous prefix left its red cell here, which would hide a narrower one.
        c.fill(RGB(255, 255, 255));
        SetBkMode(c.dc(), OPAQUE);
        SetBkColor(c.dc(), RGB(255, 0, 0));
        // Text and background share one colour, so the cell is a plain red block whatever its
        // glyphs. With an extent of 30 it covers columns 10 to 39, and column 40 must still be
        // white.
        SetTextColor(c.dc(), RGB(255, 0, 0));
        TextOut(c.dc(), 10, 10, prefix.c_str(), int(n));
        EXPECT_EQ(c.at(10 + extent - 1, bottom), RGB(255, 0, 0)) << "the cell ends at the extent";
        EXPECT_EQ(c.at(10 + extent, bottom), RGB(255, 255, 255));
    }
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f.font);
}

}  // namespace
