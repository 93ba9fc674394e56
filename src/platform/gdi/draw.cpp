// draw.cpp - rectangles, lines, pixels and block copies.
//
// Every primitive goes the same way: clip to the DC and its target, return if nothing is
// left, then write rows. Rectangles cover their left and top edges only; lines cover their
// start point only. Coordinates are logical; the rows written are the target's device rows.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi_private.h"

RECT GdiEffectiveClip(const DC& dc) {
    if (!dc.target) return RECT{0, 0, 0, 0};
    return RECT{std::max(dc.clip.left, 0), std::max(dc.clip.top, 0),
                std::min(dc.clip.right, dc.target->lwidth),
                std::min(dc.clip.bottom, dc.target->lheight)};
}

RECT GdiDeviceClip(const DC& dc) {
    if (!dc.target) return RECT{0, 0, 0, 0};
    const RECT c = dc.target->dev(GdiEffectiveClip(dc));
    return RECT{c.left, c.top, std::min(c.right, dc.target->width), std::min(c.bottom, dc.target->height)};
}

void GdiFillDevice(DC& dc, int l, int t, int r, int b, uint32_t pixel) {
    const RECT c = GdiDeviceClip(dc);
    l = std::max(l, c.left);
    t = std::max(t, c.top);
    r = std::min(r, c.right);
    b = std::min(b, c.bottom);
    if (l >= r || t >= b) return;
    Surface& s = *dc.target;
    for (int y = t; y < b; ++y) std::fill_n(s.px.begin() + ptrdiff_t(y) * s.width + l, r - l, pixel);
    s.markDirty(l, t, r, b);
}

void GdiFill(DC& dc, int l, int t, int r, int b, uint32_t pixel) {
    if (!dc.target) return;
    const Surface& s = *dc.target;
    GdiFillDevice(dc, s.dev(l), s.dev(t), s.dev(r), s.dev(b), pixel);
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
    DC* dc = GdiDC(h);
    if (!dc) return FALSE;
    if (!dc->target) return TRUE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const GdiObject* pen = GdiLookup(dc->pen, ObjType::Pen);
    const GdiObject* brush = GdiLookup(dc->brush, ObjType::Brush);
    const bool outline = pen && !pen->null;
    const Surface& s = *dc->target;
    const int l = s.dev(left), t = s.dev(top), r = s.dev(right), b = s.dev(bottom);
    // A wide pen draws its frame inside the rectangle.
    const int w = outline ? std::min({s.stroke(pen->width), (r - l + 1) / 2, (b - t + 1) / 2}) : 0;
    if (brush && !brush->null) GdiFillDevice(*dc, l + w, t + w, r - w, b - w, PixelOf(brush->color));
    if (outline && r > l && b > t) {
        const uint32_t p = PixelOf(pen->color);
        GdiFillDevice(*dc, l, t, r, t + w, p);
        GdiFillDevice(*dc, l, b - w, r, b, p);
        GdiFillDevice(*dc, l, t + w, l + w, b - w, p);
        GdiFillDevice(*dc, r - w, t + w, r, b - w, p);
    }
    return TRUE;
}

// Uses the brush passed in, not the one selected in the DC. Unlike Rectangle it does not swap
// reversed edges: such a rectangle draws nothing and still returns 1.
int FillRect(HDC h, const RECT* rc, HBRUSH brushHandle) {
    DC* dc = GdiDC(h);
    const GdiObject* brush = GdiLookup(brushHandle, ObjType::Brush);
    if (!dc || !rc || !brush) return 0;
    if (!brush->null) GdiFill(*dc, rc->left, rc->top, rc->right, rc->bottom, PixelOf(brush->color));
    return 1;
}

// The returned old position keeps only 16 bits per coordinate; LineTo reads the full one from
// dc->pos.
DWORD MoveTo(HDC h, int x, int y) {
    DC* dc = GdiDC(h);
    if (!dc) return 0;
    const POINT old = dc->pos;
    dc->pos = POINT{x, y};
    return DWORD(MAKELONG(old.x, old.y));
}

BOOL LineTo(HDC h, int x1, int y1) {
    DC* dc = GdiDC(h);
    if (!dc) return FALSE;
    const int x0 = dc->pos.x, y0 = dc->pos.y;
    dc->pos = POINT{x1, y1};
    const GdiObject* pen = GdiLookup(dc->pen, ObjType::Pen);
    if (!pen || pen->null || !dc->target) return TRUE;
    const Surface& s = *dc->target;
    const uint32_t p = PixelOf(pen->color);
    const int half = (pen->width - 1) / 2;
    // The stroke: a whole number of device pixels across, from the device edge of its first
    // logical pixel.
    const int w = s.stroke(pen->width);
    // Horizontal and vertical lines, the usual case, are one fill; along the line it covers
    // the device pixels of the logical ones it covers.
    if (y0 == y1) {
        // The end point is excluded whichever way the line runs.
        const int top = s.dev(y0 - half);
        if (x0 != x1)
            GdiFillDevice(*dc, s.dev(x0 < x1 ? x0 : x1 + 1), top, s.dev(x0 < x1 ? x1 : x0 + 1), top + w, p);
        return TRUE;
    }
    if (x0 == x1) {
        const int left = s.dev(x0 - half);
        GdiFillDevice(*dc, left, s.dev(y0 < y1 ? y0 : y1 + 1), left + w, s.dev(y0 < y1 ? y1 : y0 + 1), p);
        return TRUE;
    }
    // Bresenham at the device's resolution, stopping before the end point.
    const int ox = s.dev(x0 - half) - s.dev(x0), oy = s.dev(y0 - half) - s.dev(y0);
    const int ex = s.dev(x1), ey = s.dev(y1);
    int x = s.dev(x0), y = s.dev(y0);
    const int dx = std::abs(ex - x), dy = -std::abs(ey - y);
    const int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    int err = dx + dy;
    while (x != ex || y != ey) {
        GdiFillDevice(*dc, x + ox, y + oy, x + ox + w, y + oy + w, p);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
    DC* dc = GdiDC(h);
    if (!dc) return COLORREF(-1);
    GdiFill(*dc, x, y, x + 1, y + 1, PixelOf(color));
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC h, int x, int y) {
    DC* dc = GdiDC(h);
    if (!dc || !dc->target || x < 0 || y < 0 || x >= dc->target->lwidth || y >= dc->target->lheight)
        return COLORREF(-1);
    const Surface& s = *dc->target;
    const int dx = std::min(s.dev(x), s.width - 1), dy = std::min(s.dev(y), s.height - 1);
    if (dx < 0 || dy < 0) return COLORREF(-1);
    return ColorOfPixel(s.px[size_t(dy) * s.width + dx]);
}

BOOL BitBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int xSrc,
            int ySrc, DWORD rop) {
    DC* dst = GdiDC(dstHandle);
    DC* src = GdiDC(srcHandle);
    if (!dst || !src || rop != SRCCOPY) return FALSE;
    if (!dst->target || !src->target) return TRUE;
    // Clip against the source surface, then against the destination's clip (logically).
    const RECT sc = GdiEffectiveClip(*src);
    int l = std::max(xSrc, sc.left), t = std::max(ySrc, sc.top);
    int r = std::min(xSrc + width, sc.right), b = std::min(ySrc + height, sc.bottom);
    const RECT dc = GdiEffectiveClip(*dst);
    l = std::max(l, dc.left - x + xSrc);
    t = std::max(t, dc.top - y + ySrc);
    r = std::min(r, dc.right - x + xSrc);
    b = std::min(b, dc.bottom - y + ySrc);
    if (l >= r || t >= b) return TRUE;
    Surface& d = *dst->target;
    const Surface& s = *src->target;
    const int dx = x - xSrc, dy = y - ySrc;
    // The same rectangle in device pixels on either side.
    const RECT to = d.dev(RECT{l + dx, t + dy, r + dx, b + dy});
    const RECT dclip = GdiDeviceClip(*dst);
    const int L = std::max(to.left, dclip.left), T = std::max(to.top, dclip.top);
    const int R = std::min(to.right, dclip.right), B = std::min(to.bottom, dclip.bottom);
    if (L >= R || T >= B) return TRUE;
    const int fromL = s.dev(l), fromT = s.dev(t);
    if (s.scale == d.scale) {
        // One device pixel for one; the rectangle may be a pixel wider on one side than on
        // the other (a fractional scale): only what the source holds is copied.
        const int cl = L, ct = T;
        const int cr = std::min(R, cl + (s.width - (fromL + (L - to.left)))), cb = std::min(B, ct + (s.height - (fromT + (T - to.top))));
        if (cl >= cr || ct >= cb) return TRUE;
        const int sx = fromL + (cl - to.left), sy = fromT + (ct - to.top);
        const int w = cr - cl;
        if (&d == &s) {
            // Same surface: copy through a scratch buffer so overlaps come out right.
            std::vector<uint32_t> tmp(size_t(w) * size_t(cb - ct));
            for (int row = 0; row < cb - ct; ++row)
                std::copy_n(s.px.begin() + ptrdiff_t(sy + row) * s.width + sx, w, tmp.begin() + ptrdiff_t(row) * w);
            for (int row = 0; row < cb - ct; ++row)
                std::copy_n(tmp.begin() + ptrdiff_t(row) * w, w, d.px.begin() + ptrdiff_t(ct + row) * d.width + cl);
        } else {
            for (int row = 0; row < cb - ct; ++row)
                std::copy_n(s.px.begin() + ptrdiff_t(sy + row) * s.width + sx, w, d.px.begin() + ptrdiff_t(ct + row) * d.width + cl);
        }
        d.markDirty(cl, ct, cr, cb);
        return TRUE;
    }
    // Surfaces at different scales: each device pixel takes the source pixel nearest it.
    const double k = s.scale / d.scale;
    std::vector<int> cols(size_t(R - L));
    for (int X = L; X < R; ++X)
        cols[size_t(X - L)] = std::clamp(fromL + int((X - to.left + 0.5) * k), 0, s.width - 1);
    std::vector<uint32_t> row(size_t(R - L));
    for (int Y = T; Y < B; ++Y) {
        const int sy = std::clamp(fromT + int((Y - to.top + 0.5) * k), 0, s.height - 1);
        const uint32_t* from = s.px.data() + ptrdiff_t(sy) * s.width;
        for (size_t i = 0; i < cols.size(); ++i) row[i] = from[cols[i]];
        std::copy(row.begin(), row.end(), d.px.begin() + ptrdiff_t(Y) * d.width + L);
    }
    d.markDirty(L, T, R, B);
    return TRUE;
}
