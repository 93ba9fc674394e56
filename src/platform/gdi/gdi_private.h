// gdi_private.h - the raster's map: surfaces, objects, device contexts.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "platform/win.h"

// [surface.cpp] --------------------------------------------------------------------------
// Pixels are 0xFFRRGGBB, the layout of QImage::Format_RGB32, so a host can show them as
// they are.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> px;  // width * height pixels, row by row
    bool tracked = false;      // the window's framebuffer: drawing marks what changed
    std::vector<RECT> dirty;   // drawn but not yet presented (tracked surfaces only): a few
                               // rectangles, so a key and a text line far apart are shown
                               // without the screen between them

    void resize(int w, int h);  // keeps the overlapping pixels, fills the rest white
    void markDirty(int l, int t, int r, int b);
    QImage image();  // a QImage over px, without copying
};
uint32_t PixelOf(COLORREF c);     // COLORREF -> 0xFFRRGGBB
COLORREF ColorOfPixel(uint32_t p);  // 0xFFRRGGBB -> COLORREF

// [objects.cpp] --------------------------------------------------------------------------
enum class ObjType { Pen, Brush, Font, Bitmap };

struct FontData {
    QFont font;        // resolved face at the pixel size giving the cell height asked for
    QFontMetrics metrics{QFont()};
    TEXTMETRIC tm{};
    LOGFONT lf{};      // as asked
    // How far ink may reach outside a run's cell (left, above, right, below): the glyphs'
    // own boxes and a margin for marks stacked by shaping. A drawn run's dirty box comes
    // from its advance and these, without shaping it again.
    int inkLeft = 0, inkAbove = 0, inkRight = 0, inkBelow = 0;
    // Runs shaped so far (a few hundred at most): their advance and their glyphs.
    struct Run {
        int advance = 0;
        qreal ascent = 0;  // the glyphs' baseline below the runs' origin
        QList<QGlyphRun> glyphs;
    };
    mutable QHash<QString, Run> runs;
};
// A run in that font, shaped once and remembered: TextOut draws the very glyphs whose
// advance GetTextExtent gives.
const FontData::Run& GdiRun(const FontData& fd, const QString& s);

struct GdiObject {
    ObjType type = ObjType::Pen;
    bool stock = false;
    bool alive = false;
    COLORREF color = 0;  // pen and brush
    int width = 1;       // pen
    bool null = false;   // NULL_PEN, NULL_BRUSH
    std::shared_ptr<const FontData> font;  // font (stock fonts: resolved on first use)
    LOGFONT request{};                     // font: what was asked for
    std::unique_ptr<Surface> bitmap;       // bitmap
};

GdiObject* GdiLookup(HGDIOBJ h);                 // null for a dead or unknown handle
GdiObject* GdiLookup(HGDIOBJ h, ObjType type);   // null unless alive and of that type
HGDIOBJ GdiStock(int index);
void GdiResetObjects();

// [dc.cpp] -------------------------------------------------------------------------------
struct DC {
    bool alive = false;
    bool memory = false;       // made by CreateCompatibleDC: draws into its bitmap
    HWND window = 0;           // window DC: the window it belongs to
    Surface* target = nullptr;  // null target: every call draws nothing
    RECT clip{0, 0, 0, 0};     // drawing is clipped to this and to the target
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;        // memory DC: the selected bitmap
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT pos{0, 0};
    // The text painter, made at the first TextOut and kept while the DC lives on its target
    // (apart from the DC: DCs move when their table grows).
    struct TextPainter {
        QImage canvas;
        QPainter painter;
        explicit TextPainter(QImage image) : canvas(std::move(image)), painter(&canvas) {}
    };
    std::unique_ptr<TextPainter> painter;
};

DC* GdiDC(HDC h);  // null for a dead or unknown handle
HDC GdiCreateWindowDC(HWND window, Surface* target, const RECT& clip);
void GdiFreeDC(HDC h);
void GdiForgetSelected(HGDIOBJ obj);  // an object is being deleted: select defaults instead
void GdiResetDCs();
void GdiForEachDC(void (*fn)(DC&, void*), void* data);
// A surface's pixels are about to move or go: painters over them end.
void GdiForgetSurface(const Surface* s);
void GdiEndPainter(DC& dc);

// [draw.cpp] -----------------------------------------------------------------------------
// Clip of a DC against its target: the rectangle that may be written.
RECT GdiEffectiveClip(const DC& dc);
void GdiFill(DC& dc, int l, int t, int r, int b, uint32_t pixel);  // callers need not clip

// [text.cpp] -----------------------------------------------------------------------------
const FontData& GdiFontOf(const DC& dc);
std::shared_ptr<const FontData> GdiResolveFont(const LOGFONT& lf);
QString GdiBytesToText(LPCSTR text, int count);

// [objects.cpp] Replaces the bundled picture of that name (tests).
void GdiSetPicture(const QString& name, const QImage& image);
