// startup_test.cpp - start-up, the splash and the message loop.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/globals.h"
#include "platform/user/user_private.h"
#include "support/headless.h"

namespace {

// Runs start-up on the headless host: the splash alone through ShowSplash, the program through
// WinMain, and the message loop by itself. Callbacks on the host play the user: onWait acts during
// the splash's waits, onIdle when the loop would block, onPump when it polls. Solid red and green
// pictures stand in for the artwork, so redRun can measure the strip from window pixels. Platform
// and globals outlive a single run, so tests with several cases reset both before each case.
class Startup : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Solid stand-ins, so the strip and the title can be found by colour.
        QImage cap(80, 120, QImage::Format_RGB32);
        cap.fill(QColor(255, 0, 0));
        SetTestPicture("titlecap", cap);
        QImage title(200, 200, QImage::Format_RGB32);
        title.fill(QColor(0, 255, 0));
        SetTestPicture("title", title);
    }
    // Rows [top, bottom) of column x that are red, or {-1, -1}.
    std::pair<int, int> redRun(int x) const {
        int top = -1, bottom = -1;
        for (int y = 0; y < ysiz; ++y)
            if (windowPixel(x, y) == RGB(255, 0, 0)) {
                // The first red row sets the top and the last one the bottom, which is exclusive:
                // red in rows 10 to 12 gives {10, 13}.
                if (top < 0) top = y;
                bottom = y + 1;
            }
        return {top, bottom};
    }
};

TEST_F(Startup, SplashIsCentredAndItsStripRisesOutOfAFixedSlot) {
    // The expected origin is half of what a 350 x 225 panel leaves free: 640 - 350 = 290 gives
    // 145, and 441 - 225 = 216 gives 108. Integer division drops the fraction toward zero, so 215
    // gives 107 and -5 gives -2.
    struct Case {
        int screenW, screenH;  // client is screen less 39 rows
        int co1, ro1;
    } cases[] = {
        {640, 480, 145, 108},  // client 640 x 441
        {640, 479, 145, 107},  // height 440: rounded toward zero
        {345, 259, -2, -2},    // smaller than the panel: (-5) / 2 is -2
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screenW << " x " << k.screenH);
        PlatformReset();
        ResetGlobals();
        host->waits = 0;
        host->slept = 0;
        const HWND h = openWindow(WNDPROC, k.screenW, k.screenH);
        const int co2 = k.co1 + 350, ro1 = k.ro1, x = co2 - 110;
        std::vector<std::pair<int, int>> steps;
        bool checkedFrame = false;
        host->onWait = [&] {
            // Sampled one column inside the strip's left edge, once per wait, so that steps holds
            // the strip's position at every stage of the climb.
            steps.push_back(redRun(x + 1));
            if (!checkedFrame) {
                checkedFrame = true;
                // In the smallest case co1 - 6 is -8, left of the window, where there is no
                // outline pixel to read.
                if (k.co1 - 6 >= 0) {
                    EXPECT_EQ(windowPixel(k.co1 - 6, ro1 + 50), RGB(0, 0, 0)) << "the well's outline";
                }
                EXPECT_EQ(windowPixel(k.co1 + 2 + 10, ro1 + 2 + 10), RGB(0, 255, 0)) << "the title picture";
                EXPECT_EQ(windowPixel(co2 - 120 + 50, ro1 + 30 + 5), RGB(0, 0, 0)) << "the black credit panel";
                EXPECT_EQ(windowPixel(x - 1, ro1 + 150), RGB(0, 0, 0)) << "the strip starts at co2 - 110";
            }
        };
        ShowSplash(h);
        host->onWait = nullptr;

        ASSERT_EQ(steps.size(), 112u) << "111 steps of the strip, then the hold";
        for (size_t i = 0; i < 111; ++i) {
            SCOPED_TRACE(i);
            // The strip shows rows ro1 + 145 to ro1 + 155 at first, 11 rows, and begins at ro1 +
            // 35 after the last step, 121 rows.
            EXPECT_EQ(steps[i].first, ro1 + 145 - int(i)) << "the top climbs one row a step";
            EXPECT_EQ(steps[i].second, ro1 + 156) << "the bottom stays put";
        }
        EXPECT_EQ(steps[111], steps[110]);
        // 111 single ticks and 73 more for the hold: about ten seconds.
        EXPECT_NEAR(double(host->slept) / 1e6, (111 + 73) / 18.2, 0.06);
        // Wiped afterwards.
        EXPECT_EQ(redRun(x + 1).first, -1);
        EXPECT_EQ(windowPixel(k.co1 + 20, ro1 + 20), RGB(255, 255, 255));
        EXPECT_EQ(leakedObjects(), 0);
        EXPECT_EQ(GdiLiveDCs(), 0);
    }
}

TEST_F(Startup, WinMainShowsTheWindowRunsTheLoopAndEndsWithTheQuitCode) {
    // The first idle call closes the window. If the loop still idles once the window is gone, code
    // 99 ends it, so the test fails on the code instead of hanging.
    host->onIdle = [] {
        Window* w = UserMainWindow();
        if (w) PostMessage(w->handle, WM_CLOSE, 0, 0);  // the user closes the window
        else PostQuitMessage(99);
    };
    char cmd[] = "";
    const int code = WinMain(1, 0, cmd, SW_SHOWNORMAL);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(host->title, "Kelvaran");
    EXPECT_EQ(host->icon, "buico");
    EXPECT_EQ(axsiz, 640);
    EXPECT_EQ(aysiz, 480);
    EXPECT_EQ(xsiz, 640) << "WM_SIZE gave the client size";
    EXPECT_EQ(ysiz, 441);
    EXPECT_EQ(jonce, 0);
    EXPECT_GT(host->slept, 9'500'000) << "the splash ran";
    // The first message set the toolbar up: only the Devanagari flag pressed.
    EXPECT_EQ(ftimetool, 0);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(mstat[i], i == 10 ? 1 : 0) << i;
    // Four of the five groups have nothing pressed; group 3, the script flags, is the fifth and
    // stays at 0.
    EXPECT_EQ(eachzero[1] + eachzero[2] + eachzero[3] + eachzero[4] + eachzero[5], 4);
    EXPECT_EQ(eachzero[3], 0);
    EXPECT_FALSE(host->windowAlive);
}

TEST_F(Startup, AKeyOrAClickDuringTheSplashEndsItAtOnceAndGoesNowhereElse) {
    struct Case {
        const char* name;
        void (*input)();
    } cases[] = {
        {"key", [] { PlatformKey(true, 'A', 'a'); }},
        // On the Home button: were it passed on, the button would be pressed.
        {"click", [] { PlatformMouse(WM_LBUTTONDOWN, 20, 20); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlatformReset();
        ResetGlobals();
        host->waits = 0;
        host->slept = 0;
        int waits = 0;
        host->onWait = [&] {
            // The input comes at the tenth wait, well before the 112 waits of a full splash.
            // Eleven waits of one tick are about 0.6 s, hence the limit of one second below.
            if (++waits == 10) k.input();
        };
        host->onIdle = [] { PostQuitMessage(0); };
        char cmd[] = "";
        EXPECT_EQ(WinMain(1, 0, cmd, SW_SHOWNORMAL), 0);
        host->onWait = nullptr;
        EXPECT_LE(host->waits, 11) << "the splash ended at the input";
        EXPECT_LT(host->slept, 1'000'000);
        EXPECT_EQ(jonce, 0) << "the users were loaded and the loop ran";
        for (int i = 1; i <= 16; ++i) EXPECT_EQ(mstat[i], i == 10 ? 1 : 0) << i;
        EXPECT_EQ(justdoit, 0);
    }
}

TEST_F(Startup, ClosingTheWindowDuringTheSplashEndsTheProgramAndSavesNothing) {
    // A records file from an earlier run must come through untouched.
    const std::string earlier(165, 'x');
    if (FILE* f = std::fopen("KelvaUsr.lsn", "wb")) {
        std::fwrite(earlier.data(), 1, earlier.size(), f);
        std::fclose(f);
    }
    int waits = 0;
    host->onWait = [&] {
        if (++waits == 5) PlatformClose();  // the window manager's close button
    };
    host->onIdle = [] { ADD_FAILURE() << "the loop ran"; PostQuitMessage(1); };
    char cmd[] = "";
    EXPECT_EQ(WinMain(1, 0, cmd, SW_SHOWNORMAL), 0);
    host->onWait = nullptr;
    EXPECT_LE(waits, 6);
    EXPECT_EQ(jonce, 1) << "the users were never loaded";
    // The buffer is larger than the 165 bytes written, so a file that had grown would show as well
    // as one that was changed or cut short.
    std::string now(200, '\0');
    FILE* f = std::fopen("KelvaUsr.lsn", "rb");
    ASSERT_NE(f, nullptr);
    now.resize(std::fread(now.data(), 1, now.size(), f));
    std::fclose(f);
    EXPECT_EQ(now, earlier);
}

TEST_F(Startup, LoopEndsOnQuitAndTicksTheGameOnlyWhileOneRuns) {
    const HWND h = openWindow(WNDPROC);
    // What opening the window queued is handled first, so the idle count below starts from an
    // empty queue.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);

    // Idle: the loop blocks instead of polling.
    host->onIdle = [] { PostQuitMessage(7); };
    EXPECT_EQ(RunMessageLoop(h), 7);
    EXPECT_EQ(host->idleCalls, 1);

    // A game runs: the loop never blocks; it ticks and polls until the quit.
    startgame = 1;
    int pumps = 0;
    host->idleCalls = 0;
    host->onPump = [&] {
        // The quit comes from inside the fiftieth poll. Had the loop blocked instead of polling,
        // idleCalls would no longer be 0.
        if (++pumps == 50) PostQuitMessage(3);
    };
    EXPECT_EQ(RunMessageLoop(h), 3);
    EXPECT_EQ(host->idleCalls, 0);
    EXPECT_GE(pumps, 50);

    // WM_QUIT ends it at once, game or not.
    pumps = 0;
    host->onPump = [&] { ++pumps; };
    PostQuitMessage(5);
    EXPECT_EQ(RunMessageLoop(h), 5);
    EXPECT_EQ(pumps, 1);
}

TEST_F(Startup, KeysArriveAsKeyDownThenTheirCharacter) {
    // Static because the window procedure below must convert to a plain function pointer, which a
    // lambda with captures cannot do. It is cleared since it outlives one run of the test.
    static std::vector<std::pair<UINT, WPARAM>> seen;
    seen.clear();
    openWindow([](HWND hw, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_KEYUP) seen.emplace_back(msg, w);
        return DefWindowProc(hw, msg, w, l);
    });
    PlatformKey(true, 'A', 'a');
    // A character of -1 stands for none: Shift is expected to give a WM_KEYDOWN with no WM_CHAR
    // after it.
    PlatformKey(true, VK_SHIFT, -1);
    PlatformKey(true, VK_BACK, 8);
    PlatformKey(false, VK_BACK, -1);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        // The whole burst is queued before the loop starts, yet the character has to come out
        // directly after its own WM_KEYDOWN: 'A', 'a', and only then Shift.
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_BACK},
        {WM_CHAR, 8},      {WM_KEYUP, VK_BACK}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
