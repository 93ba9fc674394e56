// frame.cpp - MessageFrame (a framed 3-D panel with one line of text) and CursorMaker (the
// typing caret under the lesson or free-typing line).
#include "draw/frame.h"

#include "core/globals.h"
#include "draw/kit.h"

namespace {

constexpr int kBlack = 1, kWhite = 10;
// The caret: a 1-pixel bar this long, this far above the bottom of the text line.
constexpr int kCaretLength = 15;
constexpr int kCaretRise = 7;

}  // namespace

void MessageFrame(HDC hDC, int x1, int y1, int x2, int y2, const char* mes, int focolo,
                  int bacolo, int makit) {
    const bool frame = makit == 1;

    // Thin black outline, filled with the brush in place (the DC's white one).
    HPEN pen = PenIn(kBlack);
    HGDIOBJ oldPen = SelectObject(hDC, pen);
    if (frame) Rectangle(hDC, x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    SelectObject(hDC, oldPen);
    DeleteObject(pen);

    // The band between the edges, then the face; the face pen outlines both.
    const HPEN facePen = PenIn(focolo);
    oldPen = SelectObject(hDC, facePen);
    if (frame) Rectangle(hDC, x1 + 1, y1 + 1, x2, y2);
    ColorMaker(focolo);
    const HBRUSH face = CreateSolidBrush(CurrentColor());
    const HGDIOBJ oldBrush = SelectObject(hDC, face);
    Rectangle(hDC, x1 + 3, y1 + 3, x2 - 3, y2 - 3);
    SelectObject(hDC, oldPen);
    DeleteObject(facePen);

    // Outer edge lit on top and left, inner edge lit on bottom and right.
    pen = PenIn(kWhite);
    oldPen = SelectObject(hDC, pen);
    if (frame) {
        DrawLine(hDC, x1, y1, x2, y1);
        DrawLine(hDC, x1, y1, x1, y2);
        DrawLine(hDC, x1 + 2, y2 - 2, x2 - 2, y2 - 2);
        DrawLine(hDC, x2 - 2, y1 + 2, x2 - 2, y2 - 2);
    }
    SelectObject(hDC, oldPen);
    DeleteObject(pen);

    // The opposite shading; this pen stays until the end.
    const HPEN shade = PenIn(bacolo);
    oldPen = SelectObject(hDC, shade);
    if (frame) {
        DrawLine(hDC, x1 + 2, y1 + 2, x1 + 2, y2 - 2);
        DrawLine(hDC, x1 + 2, y1 + 2, x2 - 2, y1 + 2);
        DrawLine(hDC, x1, y2, x2, y2);
        DrawLine(hDC, x2, y1, x2, y2);
    }

    // Black text in the stock variable-pitch font, which stays selected on return.
    ColorMaker(kBlack);
    SetTextColor(hDC, CurrentColor());
    SetBkMode(hDC, TRANSPARENT);
    ColorMaker(bacolo);
    SetBkColor(hDC, CurrentColor());
    SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    if (mes) TextOut(hDC, x1 + 4, y1 + 3, mes, lstrlen(mes));

    SelectObject(hDC, oldPen);
    DeleteObject(shade);
    SelectObject(hDC, oldBrush);
    DeleteObject(face);
}

void CursorMaker(HDC hDC, int c, int r, int i) {
    // x offset of the caret drawn last, from its line's left edge; shared by both lines.
    static int16_t y = 0;

    TEXTMETRIC tm{};
    GetTextMetrics(hDC, &tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;

    // Measure within the line's buffer only: a count past its end would read beyond it.
    const char* text = editoron != 0 ? freetext : questext;
    const int size = int(editoron != 0 ? sizeof freetext : sizeof questext);
    const int n = i < 0 ? 0 : i > size ? size : i;
    const int x = n > 0 ? int(LOWORD(GetTextExtent(hDC, text, n))) : 0;

    lpointx = int16_t(c + x);
    lpointy = int16_t(r + lineHeight);
    const int bar = r + lineHeight - kCaretRise;

    // The lines lie on white, so a white bar erases the old caret.
    HPEN pen = PenIn(kWhite);
    HGDIOBJ oldPen = SelectObject(hDC, pen);
    DrawLine(hDC, c + y, bar, c + y + kCaretLength, bar);
    SelectObject(hDC, oldPen);
    DeleteObject(pen);

    pen = PenIn(kBlack);
    oldPen = SelectObject(hDC, pen);
    DrawLine(hDC, c + x, bar, c + x + kCaretLength, bar);
    SelectObject(hDC, oldPen);
    DeleteObject(pen);

    y = int16_t(x);
}
