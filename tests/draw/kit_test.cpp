// kit_test.cpp - palette, erasing, delays and the random generator.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/globals.h"
#include "draw/kit.h"
#include "support/headless.h"

namespace {

// Checks the drawing kit's palette, rectangle fill, tick-based delay and random numbers against
// fixed tables. Most timing runs on the fixture's simulated host clock, which a test moves by
// setting host->now; one test swaps in a real clock to measure processor use. The current colour
// and the random state persist between calls, so tests set them to a known value before relying on
// them.
class Kit : public HeadlessTest {};

TEST_F(Kit, ColorMakerSetsThePaletteAndIgnoresIndicesOutsideIt) {
    struct Case {
        int index, r, g, b;
    } cases[] = {{1, 0, 0, 0}, {4, 0, 0, 255}, {7, 192, 192, 192}, {8, 128, 128, 128},
                 {10, 255, 255, 255}, {14, 115, 128, 85}, {15, 128, 128, 64}, {16, 255, 255, 128}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        ColorMaker(k.index);
        EXPECT_EQ(acolo, k.r);
        EXPECT_EQ(bcolo, k.g);
        EXPECT_EQ(ccolo, k.b);
        EXPECT_EQ(CurrentColor(), PaletteColor(k.index));
    }
    // A valid colour is set first; the rejected indices, two of them just beyond the ends of 1 to
    // 16, must then leave it in place.
    ColorMaker(2);
    for (int bad : {0, 17, -1}) {
        ColorMaker(bad);
        EXPECT_EQ(CurrentColor(), PaletteColor(2)) << bad;
    }
}

TEST_F(Kit, RangeEraseFillsEdgesInAndLeavesNothingAlive) {
    MemoryCanvas c(10, 10);
    // Right and bottom are exclusive: the fill ends at pixel (5, 7), and (6, 7) and (5, 8) keep
    // the canvas's white.
    RangeErase(c.dc(), 2, 3, 6, 8, 4);
    EXPECT_EQ(c.at(2, 3), PaletteColor(4));
    EXPECT_EQ(c.at(5, 7), PaletteColor(4));
    EXPECT_EQ(c.at(6, 7), PaletteColor(10));
    EXPECT_EQ(c.at(5, 8), PaletteColor(10));
    // An index outside the palette paints in the last valid colour.
    RangeErase(c.dc(), 0, 0, 2, 2, 17);
    EXPECT_EQ(c.at(0, 0), PaletteColor(4));
    EXPECT_EQ(leakedObjects(), 0);
}

TEST_F(Kit, StopThatWaitsWholeTickBoundaries) {
    struct Case {
        float secu;
        int boundaries;
    } cases[] = {{0.0f, 1}, {0.05f, 1}, {0.2f, 4}, {0.5f, 10}, {4.0f, 73}, {-1.0f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.secu);
        // Start at different points inside a tick: the wait ends on a tick boundary.
        for (int64_t start : {int64_t(0), int64_t(30'000), int64_t(54'900)}) {
            host->now = start;
            const int32_t before = ClockTicks();
            StopThat(k.secu);
            EXPECT_EQ(ClockTicks() - before, k.boundaries);
            if (k.boundaries > 0) {
                // One microsecond earlier the clock must still be in the previous tick. For the
                // first boundary now is 54,946, and 54,945 * 182 / 10,000,000 gives 0.
                EXPECT_EQ((host->now - 1) * 182 / 10'000'000, ClockTicks() - 1) << "ends on the boundary";
            }
        }
    }
}

TEST_F(Kit, StopThatSleepsInsteadOfSpinning) {
    // A host with the real clock.
    struct RealClock : HeadlessHost {
        std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
        int64_t nowMicros() override {
            return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
        }
        // Takes times on the same scale as nowMicros, counted from t0.
        void sleepUntilMicros(int64_t t) override {
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(t));
        }
    } real;
    PlatformSetHost(&real);
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // User and system time together, in microseconds.
        return u.ru_utime.tv_sec * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_sec * 1e6 + u.ru_stime.tv_usec;
    };
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = cpu();
    StopThat(0.2f);
    const double cpuUs = cpu() - cpu0;
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall0).count();
    // The real-clock host is a local object, so the fixture's host has to be back in place before
    // the test returns.
    PlatformSetHost(host.get());
    // The wait may begin late in a tick, so 4 boundaries guarantee only 3 full ticks, about 165
    // ms.
    EXPECT_GE(wallMs, 160);
    EXPECT_LT(cpuUs, 0.1 * double(wallMs) * 1000) << "the wait must not keep the processor busy";
}

TEST_F(Kit, RandomFollowsTheRunTimeGenerator) {
    // From state 1 the first step gives 22695478, whose bits 16 to 30 are 346.
    RandomSeed(1);
    // state = state * 22695477 + 1; bits 16..30.
    const int expected[] = {346, 130, 10982, 1090, 11656, 7117};
    for (int e : expected) EXPECT_EQ(random(32768), e);
    RandomSeed(1);
    // The draw is scaled, not reduced by remainder: 346 * 25 / 32768 is 0, whereas 346 % 25 would
    // be 21.
    EXPECT_EQ(random(25), 0);

    std::set<int> seen;
    RandomSeed(12345);
    for (int i = 0; i < 20000; ++i) {
        const int r = random(25);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 25) << "'a' + random(25) is never 'z'";
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 25u) << "every value can occur";
    for (int i = 0; i < 1000; ++i) {
        const int v = random(2) + 1;
        ASSERT_TRUE(v == 1 || v == 2);
    }
}

TEST_F(Kit, RandomizeTwiceInOneSecondRepeatsTheSequence) {
    host->now = 2'000'000;
    randomize();
    const int a = random(1000), b = random(1000), c = random(1000);
    // The clock goes from 2.0 to 2.4 s, so the second randomize starts the same sequence again;
    // the later step to 3.4 s changes the seed.
    host->now += 400'000;  // still the same calendar second
    randomize();
    EXPECT_EQ(random(1000), a);
    EXPECT_EQ(random(1000), b);
    EXPECT_EQ(random(1000), c);
    host->now += 1'000'000;
    randomize();
    const int d = random(1000), e = random(1000), f = random(1000);
    // All three draws are compared together, since a single one could match by chance.
    EXPECT_FALSE(d == a && e == b && f == c) << "a new second seeds anew";
}

}  // namespace
