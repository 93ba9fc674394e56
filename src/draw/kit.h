// kit.h - palette, fonts, erasing, delays and random numbers: what every drawing routine
// leans on.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Makes palette colour colo (1..16) current in acolo, bcolo, ccolo; other values keep the
// colour that was current.
void ColorMaker(int colo);
// The current colour (acolo, bcolo, ccolo) as a colour value.
COLORREF CurrentColor();
// A solid pen of width 1 in palette colour colo (made current); the caller deletes it.
HPEN PenIn(int colo);
// A line from (x0, y0) to (x1, y1), the end point left out, with the selected pen.
void DrawLine(HDC hDC, int x0, int y0, int x1, int y1);
// The one kind of font the system makes: cell height siz, variable pitch, face fname.
HFONT FontMaker(int siz, int wid, const char* fname);
// Whether the font selected in hDC picks a glyph's form by the codes around it (the
// Devanagari face): a text in it is drawn whole, on cleared ground, whenever it changes,
// since its last glyphs may take another form when the next code comes.
bool ShapedText(HDC hDC);
// Fills (c1, r1)-(c2, r2), right and bottom edges excluded, in palette colour colo.
void RangeErase(HDC hDC, int c1, int r1, int c2, int r2, int colo);
// Returns when more than secu seconds have passed, in whole ticks of 1/18.2 s; no message
// is handled meanwhile.
void StopThat(float secu);
// Tick boundaries StopThat(secu) waits for.
int32_t StopThatTicks(float secu);
// What the rectangle shows now stays on screen as long as StopThat(secu) would wait, while
// the thread goes on drawing beneath it: a key's pressed look without holding the typist.
void HoldLook(HDC hDC, int c1, int r1, int c2, int r2, float secu);

// One shared generator: 0 .. __num - 1.
int random(int __num);
// Reseeds the generator from the calendar clock.
void randomize();
// Sets the generator's state (randomize uses the calendar time).
void RandomSeed(uint32_t seed);
