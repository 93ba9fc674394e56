// exercise_test.cpp - TextWriter: checking typed keys, lighting the next one, timing lines and
// keeping the user's averages, on the headless screen with a virtual clock.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "lessons/lesson_fixture.h"
#include "lessons/lessons.h"
#include "support/shaped.h"

namespace {

constexpr unsigned kStandardBeep = 0xFFFFFFFFu;  // MessageBeep(-1)

class ExerciseTest : public LessonTest {
protected:
    // Black pixels of the typed line, above the caret's row.
    bool typedInk(int x1, int x2) { return anyPixel(x1, TROW + 40, x2, TROW + 40 + 28, PaletteColor(1)); }
    bool lessonInk() { return anyPixel(TCOL, TROW, TCOL + 520, TROW + 40, PaletteColor(4)); }

    // Whether the speed panel on screen is exactly the panel that shows text.
    bool speedPanelShows(const char* text) {
        MemoryCanvas expected(640, 80);
        MessageFrame(expected.dc(), MTOOLX3, MTOOLY3 + 46, MTOOLX3 + 130, MTOOLY3 + 66, text, 7, 8, 1);
        for (int y = MTOOLY3 + 45; y <= MTOOLY3 + 66; ++y)
            for (int x = MTOOLX3 - 1; x <= MTOOLX3 + 130; ++x)
                if (windowPixel(x, y) != expected.at(x, y)) return false;
        return true;
    }
    bool speedPanelDrawn() {
        return anyPixel(MTOOLX3 - 1, MTOOLY3 + 45, MTOOLX3 + 131, MTOOLY3 + 67, PaletteColor(7));
    }
};

TEST_F(ExerciseTest, TypingALineGrowsTheTypedLineThenShowsTheNext) {
    writeFile("test.lsn", "asdf");
    startExercise();
    ASSERT_STREQ(questext, "asdf");
    EXPECT_TRUE(lessonInk());
    EXPECT_EQ(lpointx, TCOL);
    EXPECT_TRUE(keyLit('a'));

    const std::string line = "asd";
    int caret = lpointx;
    for (size_t i = 0; i < line.size(); ++i) {
        SCOPED_TRACE(std::string("after ") + line[i]);
        type(line[i]);
        EXPECT_EQ(di, int(i));
        EXPECT_EQ(std::string(anstext, i + 1), line.substr(0, i + 1));
        EXPECT_GT(lpointx, caret) << "the caret moves on";
        EXPECT_TRUE(typedInk(caret, lpointx)) << "the new character is written";
        caret = lpointx;
        EXPECT_EQ(rechar, "asdf"[i + 1]);
        EXPECT_TRUE(keyLit(rechar));
        EXPECT_FALSE(keyLit(line[i])) << "the typed key is back to normal";
    }
    EXPECT_EQ(litKeys(), 1);
    snapshot("exercise-asd-typed");

    setTick(100);
    type('f');
    EXPECT_TRUE(speedPanelDrawn());
    EXPECT_EQ(di, -1);
    EXPECT_STREQ(questext, "asdf");
    EXPECT_EQ(lpointx, TCOL) << "the caret is at the start of the next line";
    EXPECT_FALSE(typedInk(TCOL, TCOL + 520)) << "the typed line is cleared";
    EXPECT_TRUE(lessonInk());
    // The end of the line lights nothing: only the next line's first key is lit.
    EXPECT_EQ(keyFace('f'), PaletteColor(7));
    EXPECT_TRUE(keyLit('a'));
    EXPECT_EQ(litKeys(), 1);
    EXPECT_TRUE(host->beeps.empty());
}

TEST_F(ExerciseTest, AWrongKeyBeepsAndChangesNothing) {
    writeFile("test.lsn", "asdf");
    startExercise();
    type('a');
    const int caret = lpointx;
    type('S');
    EXPECT_EQ(host->beeps, std::vector<unsigned>{kStandardBeep});
    EXPECT_EQ(di, 0);
    EXPECT_EQ(lpointx, caret);
    EXPECT_FALSE(typedInk(caret + 2, TCOL + 520));
    EXPECT_EQ(rechar, 's');
    EXPECT_TRUE(keyLit('s')) << "the expected key stays lit though S shares it";
    EXPECT_EQ(ntime, 0);
}

TEST_F(ExerciseTest, TheLessonStartChecksNoCharacter) {
    // The character typed before the lesson started is no part of the lesson, whether or
    // not it is the first one to type.
    for (const char last : {'Q', 'a'}) {
        SCOPED_TRACE(std::string("last typed ") + last);
        writeFile("test.lsn", "asdf");
        host->beeps.clear();
        startExercise(last);
        EXPECT_TRUE(host->beeps.empty());
        EXPECT_EQ(di, -1);
        EXPECT_EQ(rechar, 'a');
        EXPECT_TRUE(keyLit('a'));
        EXPECT_EQ(grabtime, 1) << "the timer waits for the first key press";
    }
}

TEST_F(ExerciseTest, TheLineSpeedCountsTheCharactersTypedInTheTime) {
    struct SpeedCase {
        const char* line;
        int32_t ticks;
        float speed;
        const char* shown;
    };
    // A 25-character line: 10 seconds give 18.88 w/m, a minute 3.13. The last three rows are
    // typed at one pace, 7 ticks a character after the start allowance: a stub, a line cut
    // at a space and a full window all show that pace, about 20 w/m.
    const SpeedCase cases[] = {
        {"fjfjfjfjfjfjfjfjfjfjfjfjf", 182, 18.8797f, "Speed : 19 w/m"},
        {"fjfjfjfjfjfjfjfjfjfjfjfjf", 1092, 3.12858f, "Speed : 3 w/m"},
        {"as", 15, 19.8545f, "Speed : 20 w/m"},
        {"asdf jkl; gh", 85, 19.5582f, "Speed : 20 w/m"},
        {"fjfjfjfjfjfjfjfjfjfjfjfjfj", 183, 19.5268f, "Speed : 20 w/m"},
    };
    int32_t clock = 0;
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(std::string(c.line) + ", " + std::to_string(c.ticks) + " ticks");
        writeFile("test.lsn", c.line);
        startExercise();
        clock += 10;
        typeTimed(c.line, clock, c.ticks);
        clock += c.ticks;
        EXPECT_EQ(akhirtime - surutime, c.ticks);
        EXPECT_NEAR(letpermin, c.speed, 0.0005);
        EXPECT_TRUE(speedPanelShows(c.shown));
    }
}

TEST_F(ExerciseTest, TheTimerStartsAtTheFirstKeyEvenWhenItIsWrong) {
    const char* const line = "fjfjfjfjfjfjfjfjfjfjfjfjf";  // 25 characters
    writeFile("test.lsn", line);
    startExercise();
    setTick(500);
    type('x');
    EXPECT_EQ(surutime, 500);
    EXPECT_EQ(host->beeps.size(), 1u);
    typeTimed(line, 520, 162);
    EXPECT_EQ(akhirtime, 682);
    EXPECT_NEAR(letpermin, 18.8797f, 0.0005);
}

TEST_F(ExerciseTest, CompletedLinesFeedTheAveragesOfTheScript) {
    struct Line {
        int32_t ticks;     // a 25-character line in 172: 19.99 w/m, 115: 30, 86: 40.27
        float average;     // the user's average after the line
        const char* text;  // and its text ("22" or "23" for 22.5)
        const char* other;
    };
    struct AverageCase {
        const char* name;
        char script;
        float stored;  // the user's average when the lesson starts (a term when not 0)
        std::vector<Line> lines;
    };
    const AverageCase cases[] = {
        {"English, no stored average", 'e', 0,
         {{172, 20.0f, "20", nullptr}, {115, 22.5f, "22", "23"}, {86, 25.0f, "25", nullptr}}},
        {"English, stored 30", 'e', 30, {{86, 35.0f, "35", nullptr}}},
        {"Devanagari, no stored average", 'n', 0,
         {{172, 20.0f, "20", nullptr}, {115, 22.5f, "22", "23"}, {86, 25.0f, "25", nullptr}}},
    };
    for (const AverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        lanmode = c.script;
        const bool english = c.script == 'e';
        // As the user dialog leaves them for a user with that stored average.
        tnspeed = tanspeed = english ? 0 : c.stored;
        tespeed = taespeed = english ? c.stored : 0;
        tnntime = int16_t(!english && c.stored != 0);
        tentime = int16_t(english && c.stored != 0);
        lstrcpy(Usernspeed[0], "");
        lstrcpy(Userespeed[0], "");
        const char* const line = "fjfjfjfjfjfjfjfjfjfjfjfjf";
        writeFile("test.lsn", line);
        startExercise();
        int32_t clock = 0;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const Line& l = c.lines[i];
            SCOPED_TRACE("line " + std::to_string(i + 1));
            typeTimed(line, clock, l.ticks);
            clock += l.ticks + 20;
            EXPECT_EQ(ntime, int(i + 1));
            const float average = english ? taespeed : tanspeed;
            EXPECT_NEAR(average, l.average, 0.15);
            const std::string text = english ? Userespeed[0] : Usernspeed[0];
            EXPECT_TRUE(text == l.text || (l.other && text == l.other)) << text;
            // The other script's average stays as it was.
            EXPECT_EQ(english ? tanspeed : taespeed, 0.0f);
            EXPECT_STREQ(english ? Usernspeed[0] : Userespeed[0], "0");
        }
    }
}

TEST_F(ExerciseTest, LinesThatGiveNoSpeedChangeNoSpeedValue) {
    struct NoSpeedCase {
        const char* name;
        int free;
        const char* line;
        int32_t ticks;
    };
    // The drill of the user's own text is not timed; a line done in one key press takes
    // the start allowance itself, which would give -2730 w/m.
    const NoSpeedCase cases[] = {
        {"free-typing drill", 1, "asdf", 182},
        {"one key press", 0, "a", 1},
    };
    for (const NoSpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        freetype = int16_t(c.free);
        tespeed = taespeed = 30;
        tentime = 1;
        letpermin = 12;
        lstrcpy(Userespeed[0], "30");
        writeFile("test.lsn", c.line);
        startExercise();
        typeTimed(c.line, 0, c.ticks);
        EXPECT_EQ(di, -1) << "the line was completed";
        EXPECT_EQ(letpermin, 12.0f);
        EXPECT_EQ(ntime, 0);
        EXPECT_EQ(engspeed, 0.0f);
        EXPECT_EQ(tespeed, 30.0f);
        EXPECT_EQ(tentime, 1);
        EXPECT_EQ(taespeed, 30.0f);
        EXPECT_STREQ(Userespeed[0], "30");
        EXPECT_FALSE(speedPanelDrawn());
        EXPECT_TRUE(keyLit(c.line[0])) << "the next line starts";
    }
}

TEST_F(ExerciseTest, ARepaintRedrawsTheLinesAndLightsTheNextKey) {
    struct RepaintCase {
        const char* typed;
        int caretChars;
        bool statusBarOnly;  // the area invalid: the status bar only, else the whole window
    };
    const RepaintCase cases[] = {{"", 0, false}, {"as", 2, false}, {"as", 2, true}};
    for (const RepaintCase& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + (c.statusBarOnly ? "\", status bar" : "\", whole"));
        writeFile("test.lsn", "asdf");
        startExercise();
        for (const char* p = c.typed; *p; ++p) type(*p);
        const int caret = lpointx;
        // Whatever was on screen is gone; the paint must bring the exercise back.
        RangeErase(dc, 0, 0, 640, 441, 10);
        const RECT status{2, ysiz - 21, xsiz - 2, ysiz - 1};
        InvalidateRect(window, c.statusBarOnly ? &status : nullptr, TRUE);
        WNDPROC(window, WM_PAINT, 0, 0);
        EXPECT_EQ(di, c.caretChars - 1) << "a repaint takes no key";
        EXPECT_TRUE(lessonInk());
        EXPECT_EQ(lpointx, caret);
        EXPECT_EQ(typedInk(TCOL, TCOL + 520), c.caretChars > 0);
        EXPECT_TRUE(keyLit("asdf"[c.caretChars])) << "the next key is lit again";
        EXPECT_EQ(litKeys(), 1);
        EXPECT_TRUE(host->beeps.empty());
    }
}

TEST_F(ExerciseTest, ARepaintShowsASpeedOfTheRunningLesson) {
    lstrcpy(UserList[0], "Asha");
    taespeed = 46;
    tanspeed = 9;
    letpermin = 23;  // the last line of a lesson in the other script
    writeFile("test.lsn", "asdf");
    startExercise();
    InvalidateRect(window, nullptr, TRUE);
    WNDPROC(window, WM_PAINT, 0, 0);
    EXPECT_TRUE(speedPanelShows("Avg.speed : 46 w/m")) << "no line of this lesson yet";

    typeTimed("asdf", 10, 40);
    ASSERT_EQ(ntime, 1);
    char shown[40];
    std::snprintf(shown, sizeof shown, "Speed : %0.0f w/m", double(letpermin));
    ASSERT_STRNE(shown, "Speed : 23 w/m");
    InvalidateRect(window, nullptr, TRUE);
    WNDPROC(window, WM_PAINT, 0, 0);
    EXPECT_TRUE(speedPanelShows(shown)) << "the line just typed";
}

TEST_F(ExerciseTest, ACapitalLightsBothShiftKeys) {
    writeFile("test.lsn", "aS");
    startExercise();
    EXPECT_EQ(leftShiftFace(), PaletteColor(15));
    type('a');
    EXPECT_TRUE(keyLit('S'));
    EXPECT_EQ(leftShiftFace(), PaletteColor(2));
    EXPECT_EQ(rightShiftFace(), PaletteColor(2));
    snapshot("exercise-capital-expected");
}

TEST_F(ExerciseTest, AnEmptyLineNeverTakesAKeyPastItsEnd) {
    // An empty file at the first lesson leaves the line empty; a typed zero must not match
    // the zero that ends it, or the typed line would run off its buffer.
    writeFile("test.lsn", "");
    std::memset(questext, 0, sizeof questext);
    startExercise();
    EXPECT_EQ(litKeys(), 0);
    for (int i = 0; i < 40; ++i) type('\0');
    EXPECT_EQ(di, -1);
    EXPECT_EQ(ntime, 0);
    EXPECT_EQ(host->beeps.size(), 40u);
    // The lesson file gets its text: the next key press moves on to it.
    writeFile("test.lsn", "asdf");
    type('a');
    EXPECT_STREQ(questext, "asdf");
    EXPECT_TRUE(keyLit('a'));
}

TEST_F(ExerciseTest, ADevanagariLineAndItsTypedPartLookAsTheFaceShapesThem) {
    // The typed part is one code longer after each key, and its last glyphs may take another
    // form with the code after them (a half form, the short-i's width): what was drawn before
    // must go.
    lanmode = 'n';
    lstrcpy(FontName, "Nirvel");
    const std::string line = "gd;\\t], tkfO{FnfO{ ;\\jfut";
    writeFile("test.lsn", line + " " + line);  // the reader cuts at the space
    startExercise();
    ASSERT_EQ(std::string(questext), line);
    int em = 0;
    {
        const HFONT font = FontMaker(40, 0, FontName);
        const HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        em = tm.tmHeight - tm.tmInternalLeading;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // The window's rows from y, count of them, as a picture; and the same bytes from HarfBuzz.
    auto screen = [&](int y, int rows) {
        QImage image(xsiz - (TCOL - 20), rows, QImage::Format_RGB32);
        for (int r = 0; r < rows; ++r)
            for (int x = TCOL - 20; x < xsiz; ++x) {
                const COLORREF c = windowPixel(x, y + r);
                image.setPixel(x - (TCOL - 20), r, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        return InkProfileOf(image, image.rect());
    };
    auto shaped = [&](const std::string& bytes, int rows) {
        std::string error;
        const QImage image = HbViewNirvel(bytes, em, &error);
        EXPECT_FALSE(image.isNull()) << error;
        return InkProfileOf(image, HbViewRows(image, 0, rows));
    };
    EXPECT_EQ(InkDifference(screen(TROW, 40), shaped(line, 40), em), "") << "the lesson line";
    // The typed line's rows above the caret's.
    const int rows = lpointy - 7 - (TROW + 40);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        type(line[i]);
        SCOPED_TRACE("typed " + line.substr(0, i + 1));
        ASSERT_EQ(di, int(i));
        ASSERT_EQ(InkDifference(screen(TROW + 40, rows), shaped(line.substr(0, i + 1), rows), em), "");
        // Pixel for pixel the typed part drawn once with its caret, from the gap above it on.
        MemoryCanvas once(xsiz, ysiz);
        const HFONT font = FontMaker(40, 0, FontName);
        const HGDIOBJ old = SelectObject(once.dc(), font);
        SetBkMode(once.dc(), TRANSPARENT);
        TextOut(once.dc(), TCOL, TROW + 40, anstext, di + 1);
        MoveTo(once.dc(), lpointx, lpointy - 7);
        LineTo(once.dc(), lpointx + 15, lpointy - 7);
        SelectObject(once.dc(), old);
        DeleteObject(font);
        int differ = 0;
        for (int y = TROW + 39; y < TROW + 82; ++y)
            for (int x = TCOL - 20; x < xsiz; ++x) differ += windowPixel(x, y) != once.at(x, y);
        ASSERT_EQ(differ, 0);
    }
    snapshot("exercise-devanagari-typed");
}

TEST_F(ExerciseTest, DevanagariCodesAreComparedAsTheyStand) {
    // Codes above 127 are negative characters; they match only themselves.
    const std::string line = "\xE0\xA4\x95\x6B";
    writeFile("test.lsn", line);
    startExercise();
    type(char(0xA4));
    EXPECT_EQ(di, -1);
    type(char(0xE0));
    EXPECT_EQ(di, 0);
}

}  // namespace
