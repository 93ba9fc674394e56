// band.cpp - the band right of the script flags that names the running lesson and the line
// reached of its pass, and the first screen's line in the work area.
//
// The band is a framed panel like the user panel, in the toolbar's empty space. In the
// English script it speaks English in the stock font; in the Devanagari script, Devanagari
// in the tutor's face, written as the face's codes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "practice/course.h"
#include "practice/weakkeys.h"

namespace {

constexpr int kFace = 7, kShadow = 8, kGrey = 8;  // palette indices
constexpr int kLeft = 140;     // from MTOOLX3: over the panels right of the user panel
constexpr int kMostWidth = 300;
constexpr int kHeight = 20;    // as the script flags
constexpr int kFaceFont = 17;  // the Devanagari band's cell height
constexpr int kHintFont = 26;  // the first screen's line

std::string callerText;        // a drill's own text; empty: the lesson
bool callerSet = false;
char drawn[120] = "";

// Row groups and words in the Devanagari face's codes (its key map): घर माथि तल सबै, पंक्ति,
// तह, हरफ, जम्मा and the digits.
constexpr const char* kDevRows[5] = {"", "3/", "dfly", "tn", ";a}"};
constexpr char kDevRow[] = "k+ls\\t";
constexpr char kDevLevel[] = "tx";
constexpr char kDevLine[] = "x/K";
constexpr char kDevOf[] = "hd\\df";
constexpr char kDevDigits[] = ")!@#$%^&*(";  // ० .. ९

constexpr const char* kRows[5] = {"", "Home Row", "Top Row", "Bottom Row", "All Rows"};

// Row group and level of a lesson file name "kelv<variant><script><row><level>.lsn".
bool lessonOf(const char* file, int* row, int* level) {
    if (!file || std::strlen(file) < 8) return false;
    *row = file[6] - '0';
    *level = file[7] - '0';
    return *row >= 1 && *row <= 4 && *level >= 1 && *level <= 3;
}

std::string devNumber(int n) {
    std::string digits = std::to_string(n < 0 ? 0 : n), out;
    for (char d : digits) out += kDevDigits[d - '0'];
    return out;
}

// The band's words in the script's letters: the face's codes for Devanagari. The short
// form leaves out the words for row and level.
std::string devanagariWords(int row, int level, int line, int lines, bool brief) {
    const std::string where = brief ? std::string(kDevRows[row]) + " " + devNumber(level)
                                    : std::string(kDevRows[row]) + " " + kDevRow + ", " + kDevLevel + " " + devNumber(level);
    return where + ", " + kDevLine + " " + devNumber(line) + ", " + kDevOf + " " + devNumber(lines);
}

void erase(HDC hDC, const RECT& r) { RangeErase(hDC, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kFace); }

}  // namespace

const char kCourseHint[] = "Choose a row of keys and a level to start";

RECT CourseBandRect() {
    const int left = MTOOLX3 + kLeft;
    const int right = std::min(xsiz - 6, left + kMostWidth);
    return RECT{left, MTOOLY3, std::max(left, right), MTOOLY3 + kHeight};
}

std::string CourseLessonWords(const char* lessonFile, int line, int lines) {
    int row = 0, level = 0;
    if (!lessonOf(lessonFile, &row, &level)) return "";
    char text[120];
    std::snprintf(text, sizeof text, "%s \xB7 Level %d \xB7 line %d of %d", kRows[row], level, line, lines);
    return text;
}

void CourseBandSetText(const char* text) {
    callerSet = text != nullptr;
    callerText = text ? text : "";
}

const char* CourseBandText() { return drawn; }

void CourseBand(HDC hDC) {
    const RECT r = CourseBandRect();
    drawn[0] = 0;
    if (r.right - r.left < 40 || gameon == 1 || freetype == 1 || showinfo == 0) return;
    if (PractiseBandText()) {  // the weak-key drill names its keys here instead
        PractiseBandPaint(hDC);
        return;
    }
    int row = 0, level = 0;
    const bool lesson = justdoit == 1 && CourseLine() > 0 && lessonOf(LessonFile, &row, &level);
    if (!callerSet && !lesson) {
        erase(hDC, r);
        return;
    }
    const bool devanagari = !callerSet && lanmode != 'e';
    std::string text = callerSet ? callerText
                       : devanagari ? devanagariWords(row, level, CourseLine(), CourseLines(), false)
                                    : CourseLessonWords(LessonFile, CourseLine(), CourseLines());
    std::snprintf(drawn, sizeof drawn, "%s", text.c_str());
    if (!devanagari) {
        // The stock font's panel; a band too narrow for the words takes their short form.
        const HGDIOBJ old = SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
        const int room = r.right - r.left - 8;
        if (!callerSet && LOWORD(GetTextExtent(hDC, drawn, lstrlen(drawn))) > room)
            std::snprintf(drawn, sizeof drawn, "%s L%d \xB7 %d/%d", kRows[row], level, CourseLine(), CourseLines());
        SelectObject(hDC, old);
        MessageFrame(hDC, r.left, r.top, r.right, r.bottom, drawn, kFace, kShadow, 1);
        return;
    }
    // The frame without words, then the words in the face, as the panel places its own.
    MessageFrame(hDC, r.left, r.top, r.right, r.bottom, "", kFace, kShadow, 1);
    const HFONT font = FontMaker(kFaceFont, 0, "Nirvel");
    const HGDIOBJ old = SelectObject(hDC, font);
    if (LOWORD(GetTextExtent(hDC, drawn, lstrlen(drawn))) > r.right - r.left - 8) {
        text = devanagariWords(row, level, CourseLine(), CourseLines(), true);
        std::snprintf(drawn, sizeof drawn, "%s", text.c_str());
    }
    SetBkMode(hDC, TRANSPARENT);
    ColorMaker(1);
    SetTextColor(hDC, CurrentColor());
    TextOut(hDC, r.left + 4, r.top + 2, drawn, lstrlen(drawn));
    SelectObject(hDC, old);
    DeleteObject(font);
}

void CourseHint(HDC hDC) {
    // Before the first lesson only: afterwards the work area is the lesson's.
    if (gameon == 1 || freetype == 1 || justdoit == 1 || tem == 1) return;
    // In the Latin face whatever the script: the words are English.
    const HFONT font = FontMaker(kHintFont, 0, "Times New Roman");
    const HGDIOBJ old = SelectObject(hDC, font);
    SetBkMode(hDC, TRANSPARENT);
    ColorMaker(kGrey);
    SetTextColor(hDC, CurrentColor());
    TextOut(hDC, TCOL, TROW + 10, kCourseHint, lstrlen(kCourseHint));
    SelectObject(hDC, old);
    DeleteObject(font);
}
