// drillband.cpp - while the drill runs, the course band right of the user panel names the
// keys it practises, in the script's own letters, in place of a lesson and line.
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "practice/course.h"
#include "practice/weakkeys.h"

namespace {

char drawn[64] = "";  // the text on screen; empty: the band is not drawn

void draw(HDC hDC, const char* text) {
    const RECT r = PractiseBandRect();
    if (lanmode == 'e') {
        MessageFrame(hDC, r.left, r.top, r.right, r.bottom, text, 7, 8, 1);
    } else {
        // The label in the panel's font, the keys in the Devanagari face: their codes are
        // Devanagari letters only there.
        const char* keys = std::strchr(text, ':');
        const int label = keys ? int(keys - text) + 1 : int(std::strlen(text));
        char head[64] = {};
        std::memcpy(head, text, size_t(label) < sizeof head ? size_t(label) : sizeof head - 1);
        MessageFrame(hDC, r.left, r.top, r.right, r.bottom, head, 7, 8, 1);
        const DWORD ext = GetTextExtent(hDC, head, lstrlen(head));  // the panel's font stays selected
        const HFONT font = FontMaker(17, 0, FontName);
        const HGDIOBJ old = SelectObject(hDC, font);
        SetBkMode(hDC, TRANSPARENT);
        ColorMaker(1);
        SetTextColor(hDC, CurrentColor());
        int x = r.left + 4 + LOWORD(ext) + 6;
        for (const char* p = text + label; *p; ++p) {
            if (*p == ' ') continue;
            TextOut(hDC, x, r.top + 1, p, 1);
            x += LOWORD(GetTextExtent(hDC, p, 1)) + 8;
        }
        SelectObject(hDC, old);
        DeleteObject(font);
    }
    std::snprintf(drawn, sizeof drawn, "%s", text);
}

}  // namespace

// The band that names the running lesson: the drill is the lesson running.
RECT PractiseBandRect() { return CourseBandRect(); }

void PractiseBandPaint(HDC hDC) {
    const char* text = PractiseBandText();
    if (text) draw(hDC, text);
    else drawn[0] = 0;
}

void PractiseBandRefresh(HWND hWnd) {
    const char* text = PractiseBandText();
    if (text) {
        if (std::strcmp(text, drawn) == 0) return;
        const HDC hDC = GetDC(hWnd);
        draw(hDC, text);
        ReleaseDC(hWnd, hDC);
    } else if (drawn[0]) {
        drawn[0] = 0;
        RECT r = PractiseBandRect();
        InvalidateRect(hWnd, &r, TRUE);
    }
}
