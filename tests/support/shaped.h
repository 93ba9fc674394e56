// shaped.h - what Devanagari drawing is held to: the same bytes shaped by HarfBuzz from the
// built Nirvel face and drawn by hb-view, and the ink profiles that compare two drawings
// whose smoothing differs.
#pragma once

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "platform/win.h"

// The built face the program bundles.
std::string NirvelFontFile();

// bytes drawn by hb-view from the built face at em pixels per em, kerning off as the program
// draws, black on white: the run's cell (its advance wide, ascent and descent high) with a
// margin of kHbViewMargin pixels all round, where ink may reach past the cell. A null image
// (and why, in *error) when it fails.
constexpr int kHbViewMargin = 16;
QImage HbViewNirvel(const std::string& bytes, int em, std::string* error);
// The cell's rows from top, count of them, of such a picture (the margins either side kept).
QRect HbViewRows(const QImage& image, int top, int count);
// The advance of the run such a picture shows.
int HbViewAdvance(const QImage& image);

// How dark the ink of a picture is, pixel by pixel, against white: 255 minus its darkest
// channel, so that blue and black text count alike.
struct InkProfile {
    int left = 0, top = 0, right = -1, bottom = -1;  // box of the pixels more than half dark
    double total = 0;                                // darkness of all pixels
    std::vector<double> columns;                     // darkness per column, from left
    std::vector<double> rows;                        // darkness per row, from top
};
InkProfile InkProfileOf(const QImage& image, const QRect& area);
// "" when ours looks like reference, drawn at em pixels per em: ink boxes within 2 pixels of
// each other in width and height, as much ink within 12 %, no stretch of em / 2 columns with
// 40 % of an average stretch's ink more or less, and rows alike. Glyphs placed a fraction of a
// pixel apart, or smoothed otherwise, pass; a glyph of another form, or misplaced, does not.
// Otherwise what differs.
std::string InkDifference(const InkProfile& ours, const InkProfile& reference, int em);

// The pixels of a device context's surface, as a picture to compare or save.
QImage PictureOf(HDC hdc, const QRect& area);
