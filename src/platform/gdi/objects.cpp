// objects.cpp - the object table: stock objects, pens, brushes, fonts, bitmaps.
//
// Handles are slot numbers + 1. Every created object is counted while it lives, so a test
// can see that a routine left nothing behind.
#include <QFile>
#include <QResource>
#include <QFontDatabase>
#include <QHash>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/gdi/gdi_private.h"
#include "platform/host.h"

namespace {

// Handle h lives in slot h - 1, so 0 is free to mean "no object". Pointers into the table, such as
// those GdiLookup returns, hold only until allocate next grows the vector.
std::vector<GdiObject> table;
// Handles of dead slots, used last in, first out.
std::vector<HGDIOBJ> freeSlots;
// Indexed by the stock constants; 0 marks an entry not made. Several entries may share one handle,
// as the fixed fonts do.
HGDIOBJ stock[17] = {};
int live = 0;

// A freed slot is reused before the table grows, so a handle kept after DeleteObject may later
// name a different object. Stock objects must carry their flag on the way in, or they would be
// counted as live.
HGDIOBJ allocate(GdiObject obj) {
    obj.alive = true;
    if (!obj.stock) ++live;
    if (!freeSlots.empty()) {
        const HGDIOBJ h = freeSlots.back();
        freeSlots.pop_back();
        table[h - 1] = std::move(obj);
        return h;
    }
    table.push_back(std::move(obj));
    return HGDIOBJ(table.size());
}

LOGFONT stockFont(int height, int weight, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = 0x22;
    // The structure starts zeroed and one byte is held back, so a face name cut short still ends
    // in a null.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

void makeStock() {
    auto brush = [](COLORREF c, bool null) {
        GdiObject o;
        o.type = ObjType::Brush;
        o.stock = true;
        o.color = c;
        o.null = null;
        return allocate(std::move(o));
    };
    auto pen = [](COLORREF c, bool null) {
        GdiObject o;
        o.type = ObjType::Pen;
        o.stock = true;
        o.color = c;
        o.null = null;
        return allocate(std::move(o));
    };
    auto font = [](const LOGFONT& lf) {
        GdiObject o;
        o.type = ObjType::Font;
        o.stock = true;
        o.request = lf;  // resolved on first use: finding faces costs start-up time
        return allocate(std::move(o));
    };
    stock[WHITE_BRUSH] = brush(RGB(255, 255, 255), false);
    stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), false);
    stock[GRAY_BRUSH] = brush(RGB(128, 128, 128), false);
    stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), false);
    stock[BLACK_BRUSH] = brush(RGB(0, 0, 0), false);
    stock[NULL_BRUSH] = brush(0, true);
    stock[WHITE_PEN] = pen(RGB(255, 255, 255), false);
    stock[BLACK_PEN] = pen(RGB(0, 0, 0), false);
    stock[NULL_PEN] = pen(0, true);
    // The variable-pitch font of panels and dialogs, and the bold system font.
    const HGDIOBJ ansiVar = font(stockFont(14, FW_NORMAL, "Liberation Sans"));
    const HGDIOBJ ansiFixed = font(stockFont(14, FW_NORMAL, "Liberation Mono"));
    const HGDIOBJ system = font(stockFont(16, FW_BOLD, "Liberation Sans"));
    stock[ANSI_VAR_FONT] = ansiVar;
    stock[ANSI_FIXED_FONT] = ansiFixed;
    stock[OEM_FIXED_FONT] = ansiFixed;
    stock[SYSTEM_FIXED_FONT] = ansiFixed;
    stock[SYSTEM_FONT] = system;
    stock[DEVICE_DEFAULT_FONT] = system;
}

// The white brush is the first entry makeStock fills, so it stands for the whole set. The creating
// functions call this first, which puts the stock objects in the lowest slots.
void ensureStock() {
    if (!stock[WHITE_BRUSH]) makeStock();
}

// Decoded pictures, by lower-case name and set: PNG decoding is done once per run.
struct PictureKey {
    QString name;
    // An integer, so that keys compare exactly: 1.5 is stored as 15.
    int set;  // scale x 10
    bool operator==(const PictureKey& o) const { return set == o.set && name == o.name; }
};
size_t qHash(const PictureKey& k, size_t seed = 0) { return ::qHash(k.name, seed) ^ size_t(k.set); }
QHash<PictureKey, QImage>& pictureCache() {
    static QHash<PictureKey, QImage> cache;
    return cache;
}

const QImage& pictureOf(const QString& key, double set) {
    auto& cache = pictureCache();
    const PictureKey k{key, int(std::lround(set * 10))};
    auto it = cache.find(k);
    if (it == cache.end()) {
        QString path = QStringLiteral(":/images/") + key;
        if (set != 1.0) path += QLatin1Char('@') + QString::number(set) + QLatin1Char('x');
        QImage img(path + QStringLiteral(".png"));
        if (!img.isNull()) img = img.convertToFormat(QImage::Format_RGB32);
        it = cache.insert(k, img);
    }
    return *it;
}

double pictureScale = 1.0;

}  // namespace

// Zero, negative, NaN and values above 16 fall back to 1. Bitmaps already loaded keep the scale
// they were made at.
void GdiSetPictureScale(double scale) { pictureScale = scale > 0 && scale <= 16 ? scale : 1.0; }
double GdiPictureScale() { return pictureScale; }

namespace {
}  // namespace

GdiObject* GdiLookup(HGDIOBJ h) {
    // Must come before a slot is addressed, because making the stock objects grows the table.
    ensureStock();
    if (h == 0 || h > table.size()) return nullptr;
    GdiObject& o = table[h - 1];
    if (!o.alive) return nullptr;
    // Stock fonts arrive here unresolved; the first lookup of one fills in its face, and later
    // lookups reuse it.
    if (o.type == ObjType::Font && !o.font) o.font = GdiResolveFont(o.request);
    return &o;
}

GdiObject* GdiLookup(HGDIOBJ h, ObjType type) {
    GdiObject* o = GdiLookup(h);
    return o && o->type == type ? o : nullptr;
}

HGDIOBJ GdiStock(int index) {
    ensureStock();
    if (index < 0 || index >= 17) return 0;
    return stock[index];
}

HGDIOBJ GetStockObject(int index) { return GdiStock(index); }

// Stock objects keep their slots, so the handles in stock[] stay valid. The free list is rebuilt
// from the dead slots rather than added to, so no slot is listed twice.
void GdiResetObjects() {
    for (GdiObject& o : table)
        if (o.alive && !o.stock) o = GdiObject{};
    freeSlots.clear();
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i].alive) freeSlots.push_back(HGDIOBJ(i + 1));
    live = 0;
}

int GdiLiveObjects() { return live; }

HPEN CreatePen(int style, int width, COLORREF color) {
    ensureStock();
    GdiObject o;
    o.type = ObjType::Pen;
    o.color = color & 0xFFFFFF;
    o.width = std::max(width, 1);  // width 0 is one pixel, as on the original system
    // A null pen still has a handle and can be selected; Rectangle and LineTo test this flag and
    // draw no stroke.
    o.null = style == PS_NULL;
    return allocate(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    ensureStock();
    GdiObject o;
    o.type = ObjType::Brush;
    o.color = color & 0xFFFFFF;
    return allocate(std::move(o));
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    ensureStock();
    if (!lf) return 0;
    GdiObject o;
    o.type = ObjType::Font;
    o.request = *lf;
    // Resolved at once, unlike the stock fonts, so the cost falls on creation and not on the first
    // lookup.
    o.font = GdiResolveFont(*lf);
    return allocate(std::move(o));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// The table takes ownership. A DC keeps a raw pointer to the Surface, which stays good when the
// table grows because only the unique_ptr moves.
static HBITMAP adoptBitmap(std::unique_ptr<Surface> s) {
    GdiObject o;
    o.type = ObjType::Bitmap;
    o.bitmap = std::move(s);
    return allocate(std::move(o));
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
    ensureStock();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    // Compatible with a window: drawn at its scale, so a copy to it stays sharp.
    const DC* dc = GdiDC(h);
    // A memory DC, an unknown handle or a DC without a target gives scale 1.
    const double scale = dc && !dc->memory && dc->target ? dc->target->scale : 1.0;
    auto s = std::make_unique<Surface>();
    s->resize(width, height, scale);
    // resize leaves new pixels white, but a new bitmap here starts opaque black.
    std::fill(s->px.begin(), s->px.end(), 0xFF000000u);
    return adoptBitmap(std::move(s));
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
    ensureStock();
    // Values below 0x10000 are integer resource ids in the Windows API, not pointers, so they must
    // not be read as text.
    if (!name || reinterpret_cast<intptr_t>(name) < 0x10000) return 0;
    QString key = QString::fromLatin1(name).trimmed().toLower();
    if (key.isEmpty() || key.contains('/') || key.contains('.')) return 0;
    // Held by value: the pictureOf calls below may insert into the cache and move its entries.
    // QImage shares its pixels, so the copy is cheap.
    const QImage base = pictureOf(key, 1.0);  // its size is the picture's logical size
    if (base.isNull()) return 0;
    const double scale = pictureScale;
    auto s = std::make_unique<Surface>();
    s->resize(base.width(), base.height(), scale);
    // The set drawn for this scale, or the nearest larger one, scaled smoothly to fit.
    QImage from = base;
    if (scale != 1.0) {
        // At scale 1.25, set 1 is skipped and 1.5 is taken; if 1.5 is missing, 2 is tried. At
        // scale 3 the last set, 2, is let through although it is too small, and is enlarged. With
        // no set found, the base picture is scaled.
        for (double set : kPictureScales) {
            if (set < scale && set != kPictureScales[std::size(kPictureScales) - 1]) continue;
            const QImage img = pictureOf(key, set);
            if (img.isNull()) continue;
            from = img;
            if (set >= scale) break;
        }
        // The copy below reads s->width pixels from each of s->height rows, so the sizes must
        // match exactly. Smooth scaling may change the pixel format, hence the conversion back.
        if (from.width() != s->width || from.height() != s->height)
            from = from.scaled(s->width, s->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    }
    for (int y = 0; y < s->height; ++y) {
        // Rows are fetched one at a time because QImage may lay them out with its own stride.
        const auto* row = reinterpret_cast<const uint32_t*>(from.constScanLine(y));
        std::copy_n(row, s->width, s->px.begin() + ptrdiff_t(y) * s->width);
    }
    return adoptBitmap(std::move(s));
}

BOOL DeleteObject(HGDIOBJ h) {
    GdiObject* o = GdiLookup(h);
    if (!o) return FALSE;
    if (o->stock) return TRUE;  // stock objects live for the whole run
    // Must run before the object is cleared: a DC holding this bitmap still targets its Surface
    // and may have a painter open on it. Pens, brushes and fonts fall back to stock ones.
    GdiForgetSelected(h);
    *o = GdiObject{};
    freeSlots.push_back(h);
    --live;
    return TRUE;
}

// Returns the number of bytes written, or 0 for a dead handle, a buffer that is too small, or a
// pen or brush.
int GetObject(HGDIOBJ h, int size, void* out) {
    GdiObject* o = GdiLookup(h);
    if (!o || !out) return 0;
    if (o->type == ObjType::Bitmap && size >= int(sizeof(BITMAP))) {
        BITMAP bm{};
        // Logical size, not device pixels, so callers' layout does not change with the scale. A
        // picture 64 wide reports 64 and 256 bytes a row even at scale 2.
        bm.bmWidth = o->bitmap->lwidth;
        bm.bmHeight = o->bitmap->lheight;
        bm.bmWidthBytes = o->bitmap->lwidth * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 32;
        std::memcpy(out, &bm, sizeof bm);
        return int(sizeof bm);
    }
    if (o->type == ObjType::Font && size >= int(sizeof(LOGFONT))) {
        std::memcpy(out, &o->font->lf, sizeof(LOGFONT));
        return int(sizeof(LOGFONT));
    }
    return 0;
}

void GdiRegisterFont(const char* resourcePath) {
    // A face stored whole in the program is used where it lies, not copied to the heap:
    // only the tables shaping reads come into memory.
    const QResource r(QString::fromUtf8(resourcePath));
    if (r.isValid() && r.compressionAlgorithm() == QResource::NoCompression && r.data()) {
        QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(r.data()), qsizetype(r.size())));
        // fromRawData does not own the bytes; they remain valid because they belong to the
        // resource and not to r. Compressed resources take the reading path below, and a file that
        // cannot be opened is passed over silently.
        return;
    }
    QFile f(QString::fromUtf8(resourcePath));
    if (f.open(QIODevice::ReadOnly)) QFontDatabase::addApplicationFontFromData(f.readAll());
}

void GdiRegisterBundledFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* f : {":/fonts/Nirvel.ttf"}) GdiRegisterFont(f);
}

void GdiSetPicture(const QString& name, const QImage& image, double scale) {
    // The key must be built as in pictureOf, lower case and scale x 10, for LoadBitmap to find the
    // picture. RGB32 is needed because LoadBitmap copies the rows as 32-bit pixels.
    pictureCache().insert(PictureKey{name.toLower(), int(std::lround(scale * 10))},
                          image.convertToFormat(QImage::Format_RGB32));
}
