// typing_pace_test.cpp - a typist faster than the pressed look: keys are never kept waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "draw/kit.h"
#include "platform/user/user_private.h"

namespace {

class TypingPace : public TutorTest {
protected:
    // A key as the window system delivers it: down with its character, then up.
    void arrive(char c) {
        const WPARAM vk = WPARAM(c >= 'a' && c <= 'z' ? c - 32 : c);
        PlatformKey(true, vk, uint8_t(c));
        PlatformKey(false, vk, -1);
    }
    void startEnglishLesson() {
        RandomSeed(1);  // the same lesson variant every time
        command(122);
        drain();
        startLesson(105);
        ASSERT_EQ(justdoit, 1);
    }
    std::vector<uint32_t> frame() const { return UserWindow(window)->framebuffer.px; }
};

TEST_F(TypingPace, KeysTypedAtOnceAreHandledAtOnceEachWithItsPressAndTheSamePixels) {
    // Slowly: every key handled and its press over before the next one comes.
    startEnglishLesson();
    const std::string line = questext;
    ASSERT_GE(line.size(), 4u);
    const std::string typed = line.substr(0, line.size() - 1);  // the line stays on screen
    for (char c : typed) {
        arrive(c);
        drain();
        passTicks(1);
    }
    ASSERT_EQ(di, int(typed.size()) - 1);
    const std::vector<uint32_t> slow = frame();

    TearDown();
    SetUp();

    // All at once, inside one tick: each key is handled as soon as the loop sees it.
    startEnglishLesson();
    ASSERT_EQ(std::string(questext), line);
    passTicks(1);
    const int32_t start = ClockTicks();
    const int waits = host->waits;
    for (char c : typed) arrive(c);
    drain();
    EXPECT_EQ(di, int(typed.size()) - 1) << "every key checked, in order";
    EXPECT_TRUE(host->beeps.empty());
    EXPECT_EQ(host->waits, waits) << "no key waited for the one before";
    EXPECT_EQ(ClockTicks(), start);
    EXPECT_EQ(holds(), int(typed.size())) << "each key with its own press";

    // The last press is still on screen over the released keyboard beneath it.
    const Hold last = UserWindow(window)->holds.back();
    bool differs = false;
    for (int y = last.rc.top; y < last.rc.bottom && !differs; ++y)
        for (int x = last.rc.left; x < last.rc.right && !differs; ++x)
            differs = screenPixel(x, y) != windowPixel(x, y);
    EXPECT_TRUE(differs) << "the pressed look shows";

    // One tick later every press has ended, and the screen is the one typed slowly.
    passTicks(1);
    EXPECT_EQ(holds(), 0);
    EXPECT_TRUE(frame() == slow) << "not a pixel differs from keys typed one at a time";
}

TEST_F(TypingPace, ALineIsTimedFromTheKeysArrivalNotFromTheirHandling) {
    startEnglishLesson();
    const std::string line = questext;
    ASSERT_GE(line.size(), 2u);
    // The keys come at ticks 100 to 250 but the program gets to them only at tick 300.
    constexpr int32_t first = 100, ticks = 150;
    for (size_t i = 0; i < line.size(); ++i) {
        const int32_t t = i + 1 == line.size() ? first + ticks : first + int32_t(i);
        host->now = (int64_t(t) * 10'000'000 + 181) / 182;
        arrive(line[i]);
    }
    host->now = (int64_t(300) * 10'000'000 + 181) / 182;
    drain();
    ASSERT_EQ(ntime, 1) << "the line was completed";
    EXPECT_NEAR(letpermin, 3412.5 / (ticks - 1.25), 0.01);
}

TEST_F(TypingPace, APaintOverAHeldPressEndsItSoTheNewScreenIsNotCoveredByAnOldKey) {
    startEnglishLesson();
    passTicks(1);
    arrive(questext[0]);
    drain();
    ASSERT_EQ(holds(), 1);
    const RECT held = UserWindow(window)->holds[0].rc;
    command(119);  // the game: the whole window is painted anew within the tick
    drain();
    EXPECT_EQ(holds(), 0);
    for (int y = held.top; y < held.bottom; y += 4)
        for (int x = held.left; x < held.right; x += 4)
            ASSERT_EQ(screenPixel(x, y), windowPixel(x, y)) << x << ", " << y;
    EXPECT_EQ(windowPixel(held.left + 5, held.top + 5), RGB(0, 0, 255)) << "the game's field";
}

}  // namespace
