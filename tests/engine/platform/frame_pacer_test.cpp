#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

using gx::GxFramePacer;

namespace {

constexpr double kPeriod = GxFramePacer::kRefreshPeriod;

// Runs passes on the refresh grid for `refreshes` refreshes and returns the refresh indices
// that were frames.
std::vector<int> framesOnGrid(GxFramePacer& pacer, double origin, int refreshes) {
    std::vector<int> frames;
    for (int i = 0; i < refreshes; ++i)
        if (pacer.refresh(origin + i * kPeriod)) frames.push_back(i);
    return frames;
}

}  // namespace

TEST(FramePacer, FramesFallOnEveryIntervalthRefresh) {
    const struct {
        int interval;
        std::vector<int> frames;
    } cases[] = {
        {1, {0, 1, 2, 3, 4, 5, 6, 7}},
        {2, {0, 2, 4, 6}},
        {3, {0, 3, 6}},
        {15, {0}},
    };
    for (const auto& c : cases) {
        GxFramePacer pacer;
        pacer.setInterval(c.interval);
        pacer.restart(100.0);
        EXPECT_EQ(framesOnGrid(pacer, 100.0, 8), c.frames) << "interval " << c.interval;
    }
}

TEST(FramePacer, PausedRateIsFourFramesPerSecond) {
    GxFramePacer pacer;
    pacer.setInterval(15);
    pacer.restart(0.0);
    EXPECT_EQ(framesOnGrid(pacer, 0.0, 60).size(), 4u);
}

TEST(FramePacer, IntervalNeverDropsToZero) {
    GxFramePacer pacer;
    for (int interval : {0, -3}) {
        pacer.setInterval(interval);
        EXPECT_EQ(pacer.interval(), 1);
    }
}

TEST(FramePacer, EarlyPassServesNothingAndWaitsForTheNextRefresh) {
    GxFramePacer pacer;
    pacer.setInterval(1);
    pacer.restart(10.0);
    EXPECT_TRUE(pacer.refresh(10.0));
    EXPECT_DOUBLE_EQ(pacer.nextRefresh(), 10.0 + kPeriod);
    EXPECT_FALSE(pacer.refresh(10.0 + kPeriod * 0.5));
    EXPECT_DOUBLE_EQ(pacer.nextRefresh(), 10.0 + kPeriod);
    EXPECT_TRUE(pacer.refresh(10.0 + kPeriod));
}

TEST(FramePacer, LatePassDoesNotReplayMissedRefreshes) {
    GxFramePacer pacer;
    pacer.setInterval(2);
    pacer.restart(0.0);
    EXPECT_TRUE(pacer.refresh(0.0));
    // Woken 3.5 refreshes late: refreshes 1 to 3 are covered at once, one frame (at 2).
    EXPECT_TRUE(pacer.refresh(3.5 * kPeriod));
    // The grid stays put: the next pass is due at refresh 4, which is a frame again.
    EXPECT_NEAR(pacer.nextRefresh(), 4 * kPeriod, 1e-12);
    EXPECT_TRUE(pacer.refresh(4 * kPeriod));
    // Late by less than a frame's worth without crossing a frame refresh: no frame.
    EXPECT_FALSE(pacer.refresh(5.2 * kPeriod));
}

TEST(FramePacer, RestartStartsANewGridWithAFrameAtOnce) {
    GxFramePacer pacer;
    pacer.setInterval(15);
    pacer.restart(0.0);
    EXPECT_TRUE(pacer.refresh(0.0));
    EXPECT_FALSE(pacer.refresh(3 * kPeriod));
    pacer.setInterval(1);
    pacer.restart(3.25 * kPeriod);
    EXPECT_DOUBLE_EQ(pacer.nextRefresh(), 3.25 * kPeriod);
    EXPECT_TRUE(pacer.refresh(3.25 * kPeriod));
}
