// draw.cpp - rectangles, lines, pixels and block copies.
//
// Every primitive goes the same way: clip to the DC and its target, return if nothing is
// left, then write rows. Rectangles cover their left and top edges only; lines cover their
// start point only.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi_private.h"

// The intersection of the DC's clip with its target surface, which keeps every pixel write below
// inside the surface's buffer. It may come back empty or inverted, so callers test left against
// right and top against bottom before they index pixels.
RECT GdiEffectiveClip(const DC& dc) {
    if (!dc.target) return RECT{0, 0, 0, 0};
    return RECT{std::max(dc.clip.left, 0), std::max(dc.clip.top, 0),
                std::min(dc.clip.right, dc.target->width),
                std::min(dc.clip.bottom, dc.target->height)};
}

// Covers the half-open box from (l, t) up to but not including (r, b). An empty or inverted box
// draws nothing, which the callers below rely on instead of checking their own arithmetic.
void GdiFill(DC& dc, int l, int t, int r, int b, uint32_t pixel) {
    const RECT c = GdiEffectiveClip(dc);
    l = std::max(l, c.left);
    t = std::max(t, c.top);
    r = std::min(r, c.right);
    b = std::min(b, c.bottom);
    // A DC without a target has an all-zero clip and leaves here, so this test must stay ahead of
    // the dereference of dc.target.
    if (l >= r || t >= b) return;
    Surface& s = *dc.target;
    for (int y = t; y < b; ++y) std::fill_n(s.px.begin() + ptrdiff_t(y) * s.width + l, r - l, pixel);
    s.markDirty(l, t, r, b);
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
    DC* dc = GdiDC(h);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const GdiObject* pen = GdiLookup(dc->pen, ObjType::Pen);
    const GdiObject* brush = GdiLookup(dc->brush, ObjType::Brush);
    const bool outline = pen && !pen->null;
    // A wide pen draws its frame inside the rectangle.
    const int w = outline ? std::min({pen->width, (right - left + 1) / 2, (bottom - top + 1) / 2}) : 0;
    // The interior is inset by the frame width. For a rectangle 5 wide and tall with a pen of 4, w
    // is 3, the interior runs from 3 to 2 and is skipped, and the frame strips cover everything.
    if (brush && !brush->null)
        GdiFill(*dc, left + w, top + w, right - w, bottom - w, PixelOf(brush->color));
    if (outline && right > left && bottom > top) {
        const uint32_t p = PixelOf(pen->color);
        GdiFill(*dc, left, top, right, top + w, p);
        GdiFill(*dc, left, bottom - w, right, bottom, p);
        GdiFill(*dc, left, top + w, left + w, bottom - w, p);
        GdiFill(*dc, right - w, top + w, right, bottom - w, p);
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

// The position moves to the end point before the pen is looked at, so chained calls connect even
// when nothing is drawn.
BOOL LineTo(HDC h, int x1, int y1) {
    DC* dc = GdiDC(h);
    if (!dc) return FALSE;
    const int x0 = dc->pos.x, y0 = dc->pos.y;
    dc->pos = POINT{x1, y1};
    const GdiObject* pen = GdiLookup(dc->pen, ObjType::Pen);
    if (!pen || pen->null) return TRUE;
    const uint32_t p = PixelOf(pen->color);
    // An even width puts its extra pixel below or to the right: width 4 gives half 1, covering y -
    // 1 to y + 2.
    const int w = pen->width, half = (w - 1) / 2;
    // Horizontal and vertical lines, the usual case, are one fill.
    if (y0 == y1) {
        // The end point is excluded whichever way the line runs.
        if (x0 != x1) GdiFill(*dc, x0 < x1 ? x0 : x1 + 1, y0 - half, x0 < x1 ? x1 : x0 + 1, y0 - half + w, p);
        return TRUE;
    }
    // From y 10 to y 5 this fills rows 6 to 10, keeping the start and dropping the end.
    if (x0 == x1) {
        GdiFill(*dc, x0 - half, y0 < y1 ? y0 : y1 + 1, x0 - half + w, y0 < y1 ? y1 : y0 + 1, p);
        return TRUE;
    }
    // Bresenham, stopping before the end point.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, x = x0, y = y0;
    // From (0, 0) to (3, 1) this plots (0, 0), (1, 0) and (2, 1).
    while (x != x1 || y != y1) {
        GdiFill(*dc, x - half, y - half, x - half + w, y - half + w, p);
        // Both tests need the error from before either step; when both pass, the move is diagonal.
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

// Bounded by the surface alone; the DC's clip does not limit reading.
COLORREF GetPixel(HDC h, int x, int y) {
    DC* dc = GdiDC(h);
    if (!dc || !dc->target || x < 0 || y < 0 || x >= dc->target->width || y >= dc->target->height)
        return COLORREF(-1);
    return ColorOfPixel(dc->target->px[size_t(y) * dc->target->width + x]);
}

BOOL BitBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int xSrc,
            int ySrc, DWORD rop) {
    DC* dst = GdiDC(dstHandle);
    DC* src = GdiDC(srcHandle);
    if (!dst || !src || rop != SRCCOPY) return FALSE;
    if (!dst->target || !src->target) return TRUE;
    // Clip against the source surface, then against the destination's clip.
    const RECT sc = GdiEffectiveClip(*src);
    int l = std::max(xSrc, sc.left), t = std::max(ySrc, sc.top);
    int r = std::min(xSrc + width, sc.right), b = std::min(ySrc + height, sc.bottom);
    const RECT dc = GdiEffectiveClip(*dst);
    // The box is kept in source coordinates, so the destination clip is shifted into them. With x
    // 10, xSrc 0 and a clip starting at 15, l becomes 5 and source column 5 lands on 15.
    l = std::max(l, dc.left - x + xSrc);
    t = std::max(t, dc.top - y + ySrc);
    r = std::min(r, dc.right - x + xSrc);
    b = std::min(b, dc.bottom - y + ySrc);
    if (l >= r || t >= b) return TRUE;
    Surface& d = *dst->target;
    const Surface& s = *src->target;
    const int dx = x - xSrc, dy = y - ySrc;
    if (&d == &s) {
        // Same surface: copy through a scratch buffer so overlaps come out right.
        std::vector<uint32_t> tmp(size_t(r - l) * size_t(b - t));
        for (int row = t; row < b; ++row)
            std::copy_n(s.px.begin() + ptrdiff_t(row) * s.width + l, r - l, tmp.begin() + ptrdiff_t(row - t) * (r - l));
        for (int row = t; row < b; ++row)
            std::copy_n(tmp.begin() + ptrdiff_t(row - t) * (r - l), r - l, d.px.begin() + ptrdiff_t(row + dy) * d.width + l + dx);
    } else {
        for (int row = t; row < b; ++row)
            std::copy_n(s.px.begin() + ptrdiff_t(row) * s.width + l, r - l, d.px.begin() + ptrdiff_t(row + dy) * d.width + l + dx);
    }
    d.markDirty(l + dx, t + dy, r + dx, b + dy);
    return TRUE;
}
