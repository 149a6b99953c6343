// Frame pacing arithmetic: the wait that holds a target frame rate and the clamped frame time.

#include <gtest/gtest.h>

#include "platform/window/frame_pacer.hpp"

using fr::window::FramePacer;

TEST(FramePacer, WaitsOutTheRestOfTheFrameBudget) {
    struct Case {
        double start, now;
        int target;
        double wait;
    } cases[] = {
        {0.0, 0.004, 60, 1.0 / 60 - 0.004},  // a quick frame waits for the rest
        {0.0, 0.020, 60, 0.0},               // a slow frame does not wait
        {1.0, 1.0 + 1.0 / 60, 60, 0.0},      // exactly on budget
        {0.0, 0.004, 30, 1.0 / 30 - 0.004},
        {0.0, 0.004, -1, 0.0},  // platform default: vsync paces, no wait
        {0.0, 0.004, 0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(FramePacer::wait_seconds(c.start, c.now, c.target), c.wait, 1e-12);
}

TEST(FramePacer, FrameTimesAreClampedToATenthOfASecond) {
    EXPECT_FLOAT_EQ(FramePacer::clamp_frame_seconds(0.016), 0.016f);
    EXPECT_FLOAT_EQ(FramePacer::clamp_frame_seconds(0.1), 0.1f);
    EXPECT_FLOAT_EQ(FramePacer::clamp_frame_seconds(2.5), 0.1f);
    EXPECT_FLOAT_EQ(FramePacer::clamp_frame_seconds(-0.01), 0.0f);

    FramePacer p;
    EXPECT_FLOAT_EQ(p.next_frame(10.0), 1.0f / 60) << "the first frame has no measured interval";
    EXPECT_FLOAT_EQ(p.next_frame(10.02), 0.02f);
    EXPECT_NEAR(p.end_frame(10.025, 60), 1.0 / 60 - 0.005, 1e-9);
    EXPECT_FLOAT_EQ(p.next_frame(13.0), 0.1f) << "a stall becomes one clamped frame";
}

TEST(FramePacer, WithoutATargetTheDisplayRateOrSixtyIsHeld) {
    EXPECT_EQ(FramePacer::effective_target(60, 144), 60);
    EXPECT_EQ(FramePacer::effective_target(30, 60), 30);
    EXPECT_EQ(FramePacer::effective_target(-1, 144), 144);
    EXPECT_EQ(FramePacer::effective_target(-1, 0), 60) << "unknown refresh rate (offscreen driver)";
    EXPECT_EQ(FramePacer::effective_target(0, 0), 60);
}
