// text.cpp - fonts and text: CreateFont's face lookup, TextOut, measuring.
//
// Text is single-byte: each byte is the character of the same code (Latin-1), and which glyph
// it shows is the face's alone (the Devanagari face puts its glyphs on the ASCII codes and
// picks forms by context through its layout tables, so its runs are shaped whole).
// Glyphs go through Qt's font machinery; everything else about text follows the raster's
// rules: the cell's top-left at (x, y), the cell painted only in OPAQUE mode.
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/gdi/gdi_private.h"
#include "platform/host.h"

namespace {

struct FontKey {
    QString face;
    int height, weight;
    bool italic, underline, strike;
    int family;
    bool operator==(const FontKey& o) const {
        return std::tie(face, height, weight, italic, underline, strike, family) ==
               std::tie(o.face, o.height, o.weight, o.italic, o.underline, o.strike, o.family);
    }
};
size_t qHash(const FontKey& k, size_t seed = 0) {
    return ::qHash(k.face, seed) ^ size_t(k.height * 131 + k.weight * 7 + k.italic + 2 * k.underline + 4 * k.strike + 8 * k.family);
}

QFont baseFont(const FontKey& k) {
    QFont f;
    if (!k.face.isEmpty()) f.setFamily(k.face);
    switch (k.family & 0xF0) {
    case 0x10: f.setStyleHint(QFont::Serif); break;       // roman
    case 0x30: f.setStyleHint(QFont::Monospace); break;   // modern
    default: f.setStyleHint(QFont::SansSerif); break;     // swiss and don't-care
    }
    f.setWeight(QFont::Weight(std::clamp(k.weight == 0 ? FW_NORMAL : k.weight, 100, 900)));
    f.setItalic(k.italic);
    f.setUnderline(k.underline);
    f.setStrikeOut(k.strike);
    f.setKerning(false);  // a text measured piece by piece must match the text drawn whole
    // The Devanagari face carries its own layout (conjuncts, sign variants, mark anchors), so
    // its text is shaped; it must never borrow glyphs from another face. Other faces draw
    // their ASCII unshaped, which is also faster.
    if (k.face.compare(QStringLiteral("Nirvel"), Qt::CaseInsensitive) == 0)
        f.setStyleStrategy(QFont::NoFontMerging);
    else
        f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

int cellOf(const QFont& f) {
    QFontMetrics m(f);
    return m.ascent() + m.descent();
}

}  // namespace

std::shared_ptr<const FontData> GdiResolveFont(const LOGFONT& lf) {
    GdiRegisterBundledFonts();  // the first face lookup brings our own faces in
    static QHash<FontKey, std::shared_ptr<const FontData>> cache;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    const FontKey key{QString::fromLatin1(face).trimmed(), lf.lfHeight, lf.lfWeight,
                      lf.lfItalic != 0, lf.lfUnderline != 0, lf.lfStrikeOut != 0,
                      lf.lfPitchAndFamily};
    if (auto it = cache.find(key); it != cache.end()) return *it;

    QFont f = baseFont(key);
    if (lf.lfHeight < 0) {
        f.setPixelSize(std::max(1, -lf.lfHeight));  // negative: the em height
    } else {
        // Positive: the cell height. Scale from a first measurement, then take the nearest.
        const int want = lf.lfHeight == 0 ? 16 : std::min(lf.lfHeight, 2000);
        f.setPixelSize(want);
        const int guess = std::max(1, int(std::lround(double(want) * want / std::max(1, cellOf(f)))));
        int best = guess, bestErr = 1 << 30;
        for (int ps = std::max(1, guess - 2); ps <= guess + 2; ++ps) {
            f.setPixelSize(ps);
            const int c = cellOf(f);
            const int err = c <= want ? want - c : 2 * (c - want);  // prefer not to exceed
            if (err < bestErr) bestErr = err, best = ps;
        }
        f.setPixelSize(best);
    }
    auto data = std::make_shared<FontData>();
    data->font = f;
    data->metrics = QFontMetrics(f);
    data->lf = lf;
    const QFontMetrics& m = data->metrics;
    TEXTMETRIC& tm = data->tm;
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - f.pixelSize());
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = m.averageCharWidth();
    tm.tmMaxCharWidth = m.maxWidth();
    tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    // The farthest any single glyph reaches outside its cell, plus a quarter cell for marks
    // that shaping stacks or moves.
    QRect reach(0, -tm.tmAscent, 0, tm.tmHeight);
    // The control codes 127 to 159 are never drawn; asking for them would make the toolkit
    // load fallback faces to look for glyphs no face has (slow, and resident for the run).
    for (int code = 32; code < 256; ++code)
        if (code < 127 || code > 159) reach = reach.united(m.boundingRect(QChar(code)));
    const int margin = (tm.tmHeight + 3) / 4;
    data->inkLeft = std::max(0, -reach.left()) + margin;
    data->inkAbove = std::max(0, -tm.tmAscent - reach.top()) + margin;
    data->inkRight = std::max(0, reach.right() + 1 - m.maxWidth()) + std::max(0, tm.tmMaxCharWidth) / 2 + margin;
    data->inkBelow = std::max(0, reach.bottom() + 1 - tm.tmDescent) + margin;
    cache.insert(key, data);
    return data;
}

const FontData::Run& GdiRun(const FontData& fd, const QString& s) {
    if (auto it = fd.runs.constFind(s); it != fd.runs.constEnd()) return *it;
    if (fd.runs.size() >= 512) fd.runs.clear();  // a lesson's worth; start again
    QTextLayout layout(s, fd.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    FontData::Run run;
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        run.advance = qRound(line.horizontalAdvance());
        run.ascent = line.ascent();
        run.glyphs = line.glyphRuns();
    } else {
        layout.endLayout();
    }
    return *fd.runs.insert(s, run);
}

const FontData& GdiFontOf(const DC& dc) {
    const GdiObject* o = GdiLookup(dc.font, ObjType::Font);
    if (!o) o = GdiLookup(GdiStock(SYSTEM_FONT), ObjType::Font);
    return *o->font;
}

QString GdiBytesToText(LPCSTR text, int count) {
    if (!text || count <= 0) return QString();
    return QString::fromLatin1(text, count);
}

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int count) {
    DC* dc = GdiDC(h);
    if (!dc) return FALSE;
    if (!text || count <= 0 || !dc->target) return TRUE;
    const FontData& fd = GdiFontOf(*dc);
    const QString s = GdiBytesToText(text, count);
    const FontData::Run& run = GdiRun(fd, s);
    const int advance = run.advance;
    if (dc->bkMode == OPAQUE) GdiFill(*dc, x, y, x + advance, y + fd.tm.tmHeight, PixelOf(dc->bkColor));

    const RECT c = GdiDeviceClip(*dc);
    if (c.left >= c.right || c.top >= c.bottom) return TRUE;
    Surface& target = *dc->target;
    if (!dc->painter)  // one painter for the DC's life, not one per call
        dc->painter = std::make_unique<DC::TextPainter>(target.image());
    QPainter& p = dc->painter->painter;
    const bool scaled = target.scale != 1.0;
    // The clip in device pixels; the glyphs laid out logically and drawn through the scale,
    // so the face renders them at the device's size, where the program measured them.
    if (scaled) p.resetTransform();
    p.setClipRect(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top));
    if (scaled) p.setTransform(QTransform::fromScale(target.scale, target.scale));
    if (p.font() != fd.font) p.setFont(fd.font);
    const QColor colour(GetRValue(dc->textColor), GetGValue(dc->textColor), GetBValue(dc->textColor));
    if (p.pen().color() != colour) p.setPen(colour);
    const QPointF origin(x, y + fd.tm.tmAscent - run.ascent);  // the baseline at y + ascent
    for (const QGlyphRun& g : run.glyphs) p.drawGlyphRun(origin, g);
    // Glyphs may reach outside the cell (marks, overhangs): count the farthest they can as drawn.
    const int l = x - fd.inkLeft - 1, t = y - fd.inkAbove - 1;
    const int r = x + advance + fd.inkRight + 1, b = y + fd.tm.tmHeight + fd.inkBelow + 1;
    if (scaled) target.markDirty(target.dev(l) - 1, target.dev(t) - 1, target.dev(r) + 1, target.dev(b) + 1);
    else target.markDirty(l, t, r, b);
    return TRUE;
}

DWORD GetTextExtent(HDC h, LPCSTR text, int count) {
    DC* dc = GdiDC(h);
    if (!dc) return 0;
    const FontData& fd = GdiFontOf(*dc);
    const int w = count > 0 && text ? GdiRun(fd, GdiBytesToText(text, count)).advance : 0;
    return DWORD(MAKELONG(w, fd.tm.tmHeight));
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* tm) {
    DC* dc = GdiDC(h);
    if (!dc || !tm) return FALSE;
    *tm = GdiFontOf(*dc).tm;
    return TRUE;
}

DWORD GetFontLanguageInfo(HDC h) {
    DC* dc = GdiDC(h);
    if (!dc) return 0;
    if (GdiFontOf(*dc).font.styleStrategy() & QFont::PreferNoShaping) return 0;
    return GCP_GLYPHSHAPE | GCP_LIGATE | GCP_DIACRITIC;
}
