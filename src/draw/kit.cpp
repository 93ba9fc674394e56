// kit.cpp - see kit.h.
#include "draw/kit.h"

#include <cmath>

#include "core/globals.h"

namespace {

struct Rgb {
    int16_t r, g, b;
};
// Palette indices 1..16.
constexpr Rgb kPalette[17] = {
    {0, 0, 0},                                    // (no index 0)
    {0, 0, 0},       {255, 0, 0},   {0, 255, 0},   {0, 0, 255},    // black red green blue
    {255, 255, 0},   {255, 0, 255}, {192, 192, 192}, {128, 128, 128},  // yellow magenta greys
    {128, 128, 0},   {255, 255, 255}, {128, 64, 0}, {0, 255, 255},  // olive white brown cyan
    {0, 0, 128},     {115, 128, 85}, {128, 128, 64}, {255, 255, 128},  // navy grey-green khaki pale
};

// The run-time library's generator: a 32-bit linear congruence, bits 16..30 returned.
uint32_t state = 1;

}  // namespace

void ColorMaker(int colo) {
    if (colo < 1 || colo > 16) return;
    acolo = kPalette[colo].r;
    bcolo = kPalette[colo].g;
    ccolo = kPalette[colo].b;
}

COLORREF CurrentColor() { return RGB(acolo & 0xFF, bcolo & 0xFF, ccolo & 0xFF); }

HPEN PenIn(int colo) {
    ColorMaker(colo);
    return CreatePen(PS_SOLID, 1, CurrentColor());
}

void DrawLine(HDC hDC, int x0, int y0, int x1, int y1) {
    MoveTo(hDC, x0, y0);
    LineTo(hDC, x1, y1);
}

HFONT FontMaker(int siz, int wid, const char* fname) {
    // Character precision (2, 1), variable pitch, Swiss family (0x22), ANSI set.
    return CreateFont(siz, wid, 0, 0, 400, 0, 0, 0, 0, 2, 1, 0, 0x22, fname);
}

bool ShapedText(HDC hDC) { return (GetFontLanguageInfo(hDC) & GCP_GLYPHSHAPE) != 0; }

void RangeErase(HDC hDC, int c1, int r1, int c2, int r2, int colo) {
    ColorMaker(colo);
    const HPEN pen = CreatePen(PS_SOLID, 1, CurrentColor());
    const HBRUSH brush = CreateSolidBrush(CurrentColor());
    const HGDIOBJ oldPen = SelectObject(hDC, pen);
    const HGDIOBJ oldBrush = SelectObject(hDC, brush);
    Rectangle(hDC, c1, r1, c2, r2);
    SelectObject(hDC, oldPen);
    DeleteObject(pen);
    SelectObject(hDC, oldBrush);
    DeleteObject(brush);
}

int32_t StopThatTicks(float secu) {
    // The wait ends once elapsed / 18.2 > secu: the first whole tick count past secu.
    const double s = secu;
    if (!(s >= 0.0)) return 0;  // negative (or not a number): the first comparison ends it
    if (s > 1.0e8) return int32_t(1) << 30;
    int32_t n = int32_t(std::floor(s * TICKS_PER_SECOND));
    while (double(n) / TICKS_PER_SECOND <= s) ++n;
    while (n > 0 && double(n - 1) / TICKS_PER_SECOND > s) --n;
    return n;
}

void StopThat(float secu) {
    const int32_t begin = ClockTicks();
    const int32_t n = StopThatTicks(secu);
    if (n > 0) WaitUntilTick(begin + n);
}

void HoldLook(HDC hDC, int c1, int r1, int c2, int r2, float secu) {
    const RECT rc{c1, r1, c2, r2};
    const int32_t n = StopThatTicks(secu);
    if (n > 0) HoldDrawn(hDC, &rc, ClockTicks() + n);
}

int random(int __num) {
    state = state * 22695477u + 1u;
    const int32_t r = int32_t(state >> 16 & 0x7FFF);
    return int(int32_t(r * __num) / 32768);
}

void RandomSeed(uint32_t seed) { state = seed; }

void randomize() { RandomSeed(uint32_t(CalendarTime())); }
