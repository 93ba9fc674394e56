// dc.cpp - device contexts: window DCs over the framebuffer, memory DCs over bitmaps.
//
// Every DC starts on the stock black pen, white brush and system font. A DC whose target is
// gone draws nothing, so a stale handle is harmless.
#include <algorithm>
#include <utility>

#include "platform/gdi/gdi_private.h"

namespace {

constexpr HDC kFirstDC = 0x8000;  // DC handles live apart from object handles
std::vector<DC> dcs;
int liveDCs = 0;
// Memory DCs start on a 1 x 1 bitmap of their own, as on the original system.
Surface onePixel;

HDC allocate(DC&& dc) {
    dc.alive = true;
    dc.pen = GdiStock(BLACK_PEN);
    dc.brush = GdiStock(WHITE_BRUSH);
    dc.font = GdiStock(SYSTEM_FONT);
    ++liveDCs;
    for (size_t i = 0; i < dcs.size(); ++i)
        if (!dcs[i].alive) {
            dcs[i] = std::move(dc);
            return HDC(kFirstDC + i);
        }
    dcs.push_back(std::move(dc));
    return HDC(kFirstDC + dcs.size() - 1);
}

}  // namespace

DC* GdiDC(HDC h) {
    if (h < kFirstDC || h - kFirstDC >= dcs.size()) return nullptr;
    DC& dc = dcs[h - kFirstDC];
    return dc.alive ? &dc : nullptr;
}

HDC GdiCreateWindowDC(HWND window, Surface* target, const RECT& clip) {
    DC dc;
    dc.window = window;
    dc.target = target;
    dc.clip = clip;
    return allocate(std::move(dc));
}

void GdiFreeDC(HDC h) {
    DC* dc = GdiDC(h);
    if (!dc) return;
    GdiEndPainter(*dc);
    *dc = DC{};
    --liveDCs;
}

int GdiLiveDCs() { return liveDCs; }

void GdiResetDCs() {
    dcs.clear();
    liveDCs = 0;
}

void GdiForEachDC(void (*fn)(DC&, void*), void* data) {
    for (DC& dc : dcs)
        if (dc.alive) fn(dc, data);
}

void GdiEndPainter(DC& dc) { dc.painter.reset(); }

void GdiForgetSurface(const Surface* s) {
    for (DC& dc : dcs)
        if (dc.alive && dc.target == s) GdiEndPainter(dc);
}

void GdiForgetSelected(HGDIOBJ obj) {
    for (DC& dc : dcs) {
        if (!dc.alive) continue;
        if (dc.pen == obj) dc.pen = GdiStock(BLACK_PEN);
        if (dc.brush == obj) dc.brush = GdiStock(WHITE_BRUSH);
        if (dc.font == obj) dc.font = GdiStock(SYSTEM_FONT);
        if (dc.bitmap == obj) {
            GdiEndPainter(dc);
            dc.bitmap = 0;
            dc.target = &onePixel;
            dc.clip = RECT{0, 0, 1, 1};
        }
    }
}

HDC CreateCompatibleDC(HDC) {
    if (onePixel.width == 0) onePixel.resize(1, 1);
    DC dc;
    dc.memory = true;
    dc.target = &onePixel;
    dc.clip = RECT{0, 0, 1, 1};
    return allocate(std::move(dc));
}

BOOL DeleteDC(HDC h) {
    DC* dc = GdiDC(h);
    if (!dc || !dc->memory) return FALSE;
    GdiFreeDC(h);
    return TRUE;
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
    DC* dc = GdiDC(h);
    GdiObject* o = GdiLookup(obj);
    if (!dc || !o) return 0;
    HGDIOBJ previous = 0;
    switch (o->type) {
    case ObjType::Pen: previous = dc->pen; dc->pen = obj; break;
    case ObjType::Brush: previous = dc->brush; dc->brush = obj; break;
    case ObjType::Font: previous = dc->font; dc->font = obj; break;
    case ObjType::Bitmap:
        if (!dc->memory) return 0;  // only memory DCs take bitmaps
        // A bitmap can be in one DC at a time.
        for (DC& other : dcs)
            if (other.alive && &other != dc && other.bitmap == obj) return 0;
        previous = dc->bitmap;
        GdiEndPainter(*dc);
        dc->bitmap = obj;
        dc->target = o->bitmap.get();
        dc->clip = RECT{0, 0, o->bitmap->lwidth, o->bitmap->lheight};
        break;
    }
    return previous;
}

COLORREF SetTextColor(HDC h, COLORREF c) {
    DC* dc = GdiDC(h);
    if (!dc) return 0;
    return std::exchange(dc->textColor, c & 0xFFFFFF);
}

COLORREF SetBkColor(HDC h, COLORREF c) {
    DC* dc = GdiDC(h);
    if (!dc) return 0;
    return std::exchange(dc->bkColor, c & 0xFFFFFF);
}

int SetBkMode(HDC h, int mode) {
    DC* dc = GdiDC(h);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bkMode, mode);
}
