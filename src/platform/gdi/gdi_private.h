// gdi_private.h - the raster's map: surfaces, objects, device contexts.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/win.h"

// Where a surface's pixels live. The window's framebuffer may sit in memory shared with the
// display server (the host sets the source): then a host shows it without copying it.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    // count pixels, or null to fall back on the heap; token is the host's name for them.
    virtual uint32_t* take(size_t count, uintptr_t* token) = 0;
    virtual void give(uint32_t* px, size_t count, uintptr_t token) = 0;
};
// The source for tracked surfaces (the window's framebuffer); null: the heap.
void GdiSetFramebufferSource(PixelSource* source);
PixelSource* GdiFramebufferSource();

// A fixed block of pixels, from the heap or from a PixelSource.
class Pixels {
public:
    Pixels() = default;
    Pixels(size_t count, uint32_t value, PixelSource* source = nullptr);
    ~Pixels() { release(); }
    Pixels(Pixels&& o) noexcept { steal(o); }
    Pixels& operator=(Pixels&& o) noexcept {
        if (this != &o) { release(); steal(o); }
        return *this;
    }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    void swap(Pixels& o) noexcept {
        std::swap(p, o.p), std::swap(n, o.n), std::swap(cap, o.cap), std::swap(src, o.src), std::swap(tok, o.tok);
    }

    uint32_t* data() { return p; }
    const uint32_t* data() const { return p; }
    uint32_t* begin() { return p; }
    uint32_t* end() { return p + n; }
    const uint32_t* begin() const { return p; }
    const uint32_t* end() const { return p + n; }
    uint32_t& operator[](size_t i) { return p[i]; }
    const uint32_t& operator[](size_t i) const { return p[i]; }
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    // Takes count pixels in the block it has when they fit and use most of it (their values
    // are left as they were): a window resized by a little keeps its memory, mapped and paged
    // in, and one made much smaller gives it back.
    bool refit(size_t count) {
        if (!p || count > cap || count < cap - cap / 4) return false;
        n = count;
        return true;
    }
    PixelSource* source() const { return src; }
    uintptr_t token() const { return tok; }
    operator std::vector<uint32_t>() const { return std::vector<uint32_t>(p, p + n); }

private:
    void release();
    void steal(Pixels& o) noexcept {
        p = o.p, n = o.n, cap = o.cap, src = o.src, tok = o.tok;
        o.p = nullptr, o.n = 0, o.cap = 0, o.src = nullptr, o.tok = 0;
    }
    uint32_t* p = nullptr;
    size_t n = 0;
    size_t cap = 0;  // pixels in the block
    PixelSource* src = nullptr;  // null: the heap
    uintptr_t tok = 0;
};

// [surface.cpp] --------------------------------------------------------------------------
// Pixels are 0xFFRRGGBB, the layout of QImage::Format_RGB32, so a host can show them as
// they are.
//
// A surface has the program's (logical) size and holds the pixels of the device: scale
// device pixels to the logical one. Drawing takes logical coordinates; an edge at logical x
// lies at device column dev(x), so neighbouring areas still meet without a gap or overlap.
// Strokes (pens) are a whole number of device pixels wide wherever they fall.
struct Surface {
    int width = 0;   // device pixels
    int height = 0;
    int lwidth = 0;  // logical size
    int lheight = 0;
    double scale = 1.0;
    Pixels px;                 // width * height device pixels, row by row
    bool tracked = false;      // the window's framebuffer: drawing marks what changed
    std::vector<RECT> dirty;   // drawn but not yet presented (tracked surfaces only), in device
                               // pixels: a few rectangles, so a key and a text line far apart
                               // are shown without the screen between them

    // Logical size at a scale; keeps the overlapping pixels (at an unchanged scale), fills the
    // rest white. The window's framebuffer is drawn anew after every change of size: it is
    // only made white.
    void resize(int w, int h, double scale = 1.0);
    int dev(int x) const { return scale == 1.0 ? x : int(std::floor(x * scale + 0.5)); }
    RECT dev(const RECT& r) const { return RECT{dev(r.left), dev(r.top), dev(r.right), dev(r.bottom)}; }
    // Device width of a pen w logical pixels wide: never thinner than a device pixel and never
    // narrower than a logical pixel's widest column, so lines drawn side by side leave no gap.
    int stroke(int w) const { return scale == 1.0 ? w : std::max(1, int(std::ceil(w * scale - 1e-9))); }
    void markDirty(int l, int t, int r, int b);  // device pixels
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
// Clip of a DC against its target: the rectangle that may be written, logical and in the
// target's device pixels.
RECT GdiEffectiveClip(const DC& dc);
RECT GdiDeviceClip(const DC& dc);
void GdiFill(DC& dc, int l, int t, int r, int b, uint32_t pixel);  // logical; callers need not clip
void GdiFillDevice(DC& dc, int l, int t, int r, int b, uint32_t pixel);  // device pixels

// [text.cpp] -----------------------------------------------------------------------------
const FontData& GdiFontOf(const DC& dc);
std::shared_ptr<const FontData> GdiResolveFont(const LOGFONT& lf);
QString GdiBytesToText(LPCSTR text, int count);

// [objects.cpp] Replaces the bundled picture of that name (tests); scale: the set it stands
// for (1: the pictures' own size).
void GdiSetPicture(const QString& name, const QImage& image, double scale = 1.0);
// The scale LoadBitmap makes pictures for: the window's (the window layer sets it).
void GdiSetPictureScale(double scale);
double GdiPictureScale();
// The sets of pictures bundled beside the 1 x one, as :/images/<name>@<k>x.png.
constexpr double kPictureScales[] = {1.0, 1.5, 2.0};
