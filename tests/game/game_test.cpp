// game_test.cpp - the duel: volleys, hits and the score, driven tick by tick.
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/globals.h"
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
};

TEST_F(Game, AVolleyNotTypedRunsItsTwentyFiveStepsAndScoresNothing) {
    ASSERT_EQ(startgame, 1);
    tick();
    EXPECT_EQ(itt, 1);
    EXPECT_GE(ranlen, 1);
    EXPECT_LE(ranlen, 4);
    EXPECT_EQ(lenti, ranlen);
    for (int k = 0; k <= ranlen; ++k) {
        EXPECT_GE(ranchar[k], 'a');
        EXPECT_LE(ranchar[k], 'y') << "never z";
    }
    EXPECT_EQ(gamxl, 640 - 100);
    const int waits = host->waits;
    for (int i = 2; i <= 25; ++i) tick();
    EXPECT_EQ(itt, 25);
    EXPECT_EQ(gamxl, 640 - 330) << "the arrow flew up and to the left";
    EXPECT_EQ(gamy, 480 - 360);
    EXPECT_EQ(host->waits - waits, 23) << "no wait before the first arrow";
    tick();
    EXPECT_EQ(itt, 1) << "the next volley";
    EXPECT_EQ(gamxl, 640 - 100);
    EXPECT_EQ(numb, 0);
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Game, TypingTheLettersScoresAHitAtTheNextTick) {
    tick();
    tick();
    // A wrong letter first: the volley starts over from its first letter.
    SendMessage(window, WM_CHAR, 'z', 0);
    EXPECT_EQ(hii, 0);
    for (int k = 0; k <= ranlen; ++k) SendMessage(window, WM_CHAR, WPARAM(uint8_t(ranchar[k])), 0);
    EXPECT_EQ(thik, 1);
    EXPECT_EQ(hii, 0);
    const size_t beeps = host->beeps.size();
    tick();
    EXPECT_EQ(numb, 1);
    EXPECT_EQ(thik, 0);
    EXPECT_EQ(itt, 1) << "a new volley in the same tick";
    EXPECT_EQ(host->beeps.size(), beeps + 1);
    // The score panel says so.
    int dark = 0;
    for (int x = MTOOLX3 + 4; x < MTOOLX3 + 80; ++x)
        for (int y = MTOOLY3 + 5; y < MTOOLY3 + 20; ++y) {
            const COLORREF c = windowPixel(x, y);
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    EXPECT_GT(dark, 10);
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Game, TheRepaintDrawsBothArchersOnce) {
    justpict = 1;
    GameFunc2(window, 2);
    EXPECT_EQ(justpict, 0);
    EXPECT_EQ(windowPixel(640 - 100, 480 - 130), RGB(0, 0, 255)) << "the opponent's blue ground";
    EXPECT_EQ(leakedObjects(), 0);
}

}  // namespace
