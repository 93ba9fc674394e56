// surface.cpp - pixel buffers and the dirty rectangle of the window's framebuffer.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/gdi/gdi_private.h"

// Pixel storage for surfaces, and the list of changed rectangles that tells which framebuffer
// areas need showing. Pixels takes its memory from a PixelSource when one is given and delivers,
// else from the heap, and hands it back the same way. Surface::resize replaces or reuses that
// memory and clears the dirty list; drawing code then reports changes through markDirty. Only
// tracked surfaces use the registered source and collect rectangles. Pixels are 0xAARRGGBB with
// full alpha, while a COLORREF keeps red in its low byte.
uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 |
           uint32_t(GetBValue(c));
}

COLORREF ColorOfPixel(uint32_t p) { return RGB(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)); }

namespace {
PixelSource* framebufferSource = nullptr;
}

void GdiSetFramebufferSource(PixelSource* source) { framebufferSource = source; }
PixelSource* GdiFramebufferSource() { return framebufferSource; }

Pixels::Pixels(size_t count, uint32_t value, PixelSource* source) {
    if (count == 0) return;
    if (source) p = source->take(count, &tok);
    if (p) {
        // Set only when the source delivered, because release() picks between give() and free() by
        // it.
        src = source;
    } else {
        p = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
        if (!p) throw std::bad_alloc();
    }
    n = cap = count;
    std::fill_n(p, n, value);
}

void Pixels::release() {
    if (!p) return;
    if (src) src->give(p, n, tok);
    else std::free(p);
    p = nullptr, n = 0, cap = 0, src = nullptr, tok = 0;
}

void Surface::resize(int w, int h, double s) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    // Written as a negation so that NaN also falls back to 1.0.
    if (!(s > 0) || s > 16) s = 1.0;
    if (w == lwidth && h == lheight && s == scale && !(px.empty() && w > 0 && h > 0)) return;
    GdiForgetSurface(this);  // painters over the old pixels
    const bool sameScale = s == scale;
    scale = s;
    lwidth = w;
    lheight = h;
    const int dw = dev(w), dh = dev(h);
    const size_t count = size_t(dw) * size_t(dh);
    // Reusing the memory is allowed only if it came from the current source, or if no source is
    // set.
    if (tracked && (!framebufferSource || px.source() == framebufferSource) && px.refit(count)) {
        std::fill_n(px.begin(), count, 0xFFFFFFFFu);
        width = dw;
        height = dh;
        dirty.clear();
        return;
    }
    Pixels next(count, 0xFFFFFFFFu, tracked ? framebufferSource : nullptr);
    if (sameScale && !tracked) {  // at a new scale the old pixels mean nothing: all is drawn again
        // width and height still describe the old buffer here, and the row offsets need its
        // stride, so they change only after the copy.
        const int cw = std::min(dw, width), ch = std::min(dh, height);
        for (int y = 0; y < ch; ++y)
            std::copy_n(px.begin() + ptrdiff_t(y) * width, cw, next.begin() + ptrdiff_t(y) * dw);
    }
    px.swap(next);
    width = dw;
    height = dh;
    dirty.clear();
}

void Surface::markDirty(int l, int t, int r, int b) {
    if (!tracked) return;
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, width);
    b = std::min(b, height);
    if (l >= r || t >= b) return;
    RECT add{l, t, r, b};
    // Merge with any rectangle it touches or nearly touches, until none does.
    constexpr int kNear = 8;
    // A merged box has grown and may now reach rectangles already passed over, so the scan
    // restarts. With kNear 8, a box ending at 10 joins one starting at 18 but not one at 19.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < dirty.size(); ++i) {
            const RECT& d = dirty[i];
            if (add.left > d.right + kNear || d.left > add.right + kNear || add.top > d.bottom + kNear ||
                d.top > add.bottom + kNear)
                continue;
            add = RECT{std::min(add.left, d.left), std::min(add.top, d.top), std::max(add.right, d.right),
                       std::max(add.bottom, d.bottom)};
            dirty.erase(dirty.begin() + ptrdiff_t(i));
            merged = true;
            break;
        }
    }
    dirty.push_back(add);
    constexpr size_t kMaxRects = 6;
    if (dirty.size() > kMaxRects) {  // many small changes: one box is cheaper
        RECT all = dirty[0];
        for (const RECT& d : dirty)
            all = RECT{std::min(all.left, d.left), std::min(all.top, d.top), std::max(all.right, d.right),
                       std::max(all.bottom, d.bottom)};
        dirty.assign(1, all);
    }
}

// The QImage borrows the pixels without copying, so it must not outlive them; resize() can replace
// them.
QImage Surface::image() {
    if (width == 0 || height == 0) return QImage();
    return QImage(reinterpret_cast<uchar*>(px.data()), width, height, width * 4,
                  QImage::Format_RGB32);
}
