// game_test.cpp - the duel: volleys, hits and the score, driven tick by tick.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "core/globals.h"
#include "draw/frame.h"
#include "draw/kit.h"
#include "game/game.h"
#include "support/headless.h"

namespace {

class Game : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        axsiz = 640;  // WinMain takes the screen size; the game is placed by it
        aysiz = 480;
        openWindow(WNDPROC, 640, 480);
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        SendMessage(window, WM_COMMAND, 119, 0);  // game mode
        SendMessage(window, WM_COMMAND, 101, 0);  // new game
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    void tick() { GameFunc(window, xsiz, ysiz); }
    void letter(char c) { SendMessage(window, WM_CHAR, WPARAM(uint8_t(c)), 0); }
    // Pixels of (x, y)-(x + w, y + h) in colour c, or not in it.
    int pixelsIn(int x, int y, int w, int h, COLORREF c) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += windowPixel(i, j) == c;
        return n;
    }
    int pixelsNotIn(int x, int y, int w, int h, COLORREF c) const { return w * h - pixelsIn(x, y, w, h, c); }
    // The typed letters' strip, wiped on a hit and on a wrong letter.
    int typedLetterInk() const { return pixelsIn(90, 480 - 175, 80, 50, kWhite); }

    static constexpr COLORREF kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);
};

TEST_F(Game, AVolleyNotTypedRunsItsTwentyFiveStepsAndScoresNothing) {
    ASSERT_EQ(startgame, 1);
    tick();
    EXPECT_EQ(itt, 1);
    EXPECT_GE(ranlen, 1);
    EXPECT_LE(ranlen, 4);
    EXPECT_EQ(lenti, ranlen);
    // The last index is ranlen itself, so a volley has ranlen + 1 letters, from 2 to 5.
    for (int k = 0; k <= ranlen; ++k) {
        EXPECT_GE(ranchar[k], 'a');
        EXPECT_LE(ranchar[k], 'y') << "never z";
    }
    EXPECT_EQ(gamxl, 640 - 100);
    const int waits = host->waits;
    for (int i = 2; i <= 25; ++i) tick();
    EXPECT_EQ(itt, 25);
    // From 540 at step 1 to 310 at step 25, a flight of 230 pixels.
    EXPECT_EQ(gamxl, 640 - 330) << "the arrow flew up and to the left";
    EXPECT_EQ(gamy, 480 - 360);
    // The loop makes 24 ticks, one of which does not wait.
    EXPECT_EQ(host->waits - waits, 23) << "no wait before the first arrow";
    tick();
    EXPECT_EQ(itt, 1) << "the next volley";
    EXPECT_EQ(gamxl, 640 - 100);
    EXPECT_EQ(numb, 0);
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Game, TypingAllTheLettersScoresAHitAtTheNextTickOneShortDoesNot) {
    tick();
    tick();
    ASSERT_GE(ranlen, 1) << "two letters at least";
    // A wrong letter after a right one: the volley starts over from its first letter, and
    // the letters typed so far are wiped.
    letter(ranchar[0]);
    EXPECT_EQ(hii, 1);
    EXPECT_GT(typedLetterInk(), 0) << "the letter typed is shown";
    letter('z');  // never in a volley
    EXPECT_EQ(hii, 0);
    EXPECT_EQ(typedLetterInk(), 0);
    // One letter short is no hit, not even at the next tick.
    for (int k = 0; k < ranlen; ++k) letter(ranchar[k]);
    EXPECT_EQ(thik, 0);
    EXPECT_EQ(hii, ranlen);
    tick();
    EXPECT_EQ(numb, 0);
    EXPECT_EQ(itt, 3) << "the volley flies on";
    letter(ranchar[ranlen]);
    EXPECT_EQ(thik, 1);
    EXPECT_EQ(hii, 0);
    const size_t beeps = host->beeps.size();
    tick();
    EXPECT_EQ(numb, 1);
    EXPECT_EQ(thik, 0);
    EXPECT_EQ(itt, 1) << "a new volley in the same tick";
    EXPECT_EQ(host->beeps.size(), beeps + 1);
    // The score panel says so, counted before it is drawn.
    MemoryCanvas want(640, 40);
    MessageFrame(want.dc(), MTOOLX3, MTOOLY3 + 2, MTOOLX3 + 130, MTOOLY3 + 22, "Score 1", 7, 8, 1);
    int differ = 0;
    for (int y = MTOOLY3 + 1; y <= MTOOLY3 + 22; ++y)  // the frame and its outline
        for (int x = MTOOLX3 - 1; x <= MTOOLX3 + 130; ++x) differ += windowPixel(x, y) != want.at(x, y);
    EXPECT_EQ(differ, 0) << "the panel reads Score 1";
    // The burst was shown for the wait, then wiped with the typed letters.
    EXPECT_EQ(pixelsNotIn(640 / 2 - 32, 480 / 3 - 64, 64, 64, kBlue), 0) << "no burst left";
    EXPECT_EQ(typedLetterInk(), 0);
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Game, TypedDevanagariLettersLookAsTheLettersDrawnAtOnce) {
    // The face picks a letter's form by the letters after it, so the letters typed so far are
    // drawn afresh after each one, not over their shorter selves.
    ASSERT_STREQ(FontName, "Nirvel");
    tick();
    std::memcpy(ranchar, "lstfa", 5);  // ि before क, क before त
    ranlen = lenti = 4;
    for (int k = 0; k < ranlen; ++k) {
        letter(ranchar[k]);
        SCOPED_TRACE("typed " + std::string(ranchar, size_t(k + 1)));
        ASSERT_EQ(hii, k + 1);
        MemoryCanvas field(640, 480);
        RangeErase(field.dc(), 0, 0, 640, 480, 4);
        TextDisp(field.dc(), 100, aysiz - 160, ranchar, k + 1, 10);
        int differ = 0;
        for (int y = aysiz - 160; y < aysiz - 135; ++y)
            for (int x = 90; x < 170; ++x) differ += windowPixel(x, y) != field.at(x, y);
        EXPECT_EQ(differ, 0);
    }
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Game, TheRepaintDrawsBothArchersAndALetterThePlayerOnly) {
    const int playerX = 20, opponentX = 640 - 100, top = 480 - 130;
    // A repaint: the field in blue, both archers on it.
    InvalidateRect(window, nullptr, TRUE);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(justpict, 0);
    EXPECT_GT(pixelsNotIn(playerX, top, 80, 80, kBlue), 200) << "the player's archer";
    EXPECT_GT(pixelsNotIn(opponentX, top, 80, 80, kBlue), 200) << "the opponent";

    // A letter typed (justpict 0) draws the player's archer alone.
    const HDC hDC = GetDC(window);
    RangeErase(hDC, 0, top, 640, top + 80, 10);
    ReleaseDC(window, hDC);
    GameFunc2(window, 1);
    EXPECT_EQ(justpict, 0);
    EXPECT_GT(pixelsIn(playerX, top, 80, 80, kBlue), 200) << "the archer on his blue ground";
    EXPECT_EQ(pixelsIn(opponentX, top, 80, 80, kWhite), 80 * 80) << "the opponent left alone";
    EXPECT_EQ(leakedObjects(), 0);
}

}  // namespace
