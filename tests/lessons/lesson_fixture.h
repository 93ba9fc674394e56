// lesson_fixture.h - what the lesson tests share: a 640 x 480 headless screen laid out as the
// window procedure lays it out, a device context of the window, lesson files in the working
// directory, a learner who types on the virtual clock, and key colours read off the screen.
#pragma once

#include <string>

#include "support/headless.h"

class LessonTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to name in the working directory.
    void writeFile(const std::string& name, const std::string& bytes);
    // Puts the virtual clock at the first microsecond of tick t.
    void setTick(int32_t t);

    // The lesson-start call as Selector makes it (counters reset, qdisp 1), on LessonFile.
    void startExercise(char lastTyped = 'A');
    // One key press as the keyboard routing hands it over.
    void type(char ch);
    // Types text, the first key at tick from and the line complete at tick from + ticks
    // (each key press takes the clock on to the next tick).
    void typeTimed(const std::string& text, int32_t from, int32_t ticks);

    // The face colour of ch's key on the on-screen keyboard, and whether it is lit (red).
    COLORREF keyFace(char ch);
    bool keyLit(char ch) { return keyFace(ch) == PaletteColor(2); }
    // The face colour of the left and right Shift keys.
    COLORREF leftShiftFace();
    COLORREF rightShiftFace();
    // Number of character keys lit.
    int litKeys();
    // The window's pixels as a picture, to look at; snapshot saves name.png into the folder
    // KELVARAN_TEST_PNGS names, and does nothing when it is not set.
    bool savePng(const std::string& path);
    void snapshot(const std::string& name);
    // Whether any pixel of (x1, y1)-(x2, y2) has colour c.
    bool anyPixel(int x1, int y1, int x2, int y2, COLORREF c);

    HDC dc = 0;
};
