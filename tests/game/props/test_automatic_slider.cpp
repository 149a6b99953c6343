// AutomaticSlider: idle until enabled, runs forwards and backwards, bounces or stops exactly at
// the ends, smoothstep, reports every step including the last, and keeps its value while idle.

#include <gtest/gtest.h>

#include <vector>

#include "game/props/automatic_slider.hpp"
#include "platform/core/log.hpp"
#include "props_test_support.hpp"

namespace fr::game::props_test {
namespace {

// Steps a slider through real frames and checks its value, its direction, whether it still runs,
// and what it reports to listeners. Enabling the component starts a run; each 0.02 s frame then
// moves the value by 0.02 divided by the duration, and a run without auto-reverse ends by the
// slider disabling itself. The fixture's listener collects the reports in order, so their number
// is also the number of frames in which the slider ran. Direction and options are set before
// enabling, because the first frame already uses them.
class AutomaticSliderTest : public ::testing::Test {
  protected:
    AutomaticSliderTest() {
        log::set_stdout_enabled(false);
        slider.onValueChanged.add_listener([this](float v) { reported.push_back(v); });
    }
    ~AutomaticSliderTest() override { log::set_stdout_enabled(true); }

    // The world comes first because the slider's initialiser creates its object in it; members are
    // initialised in declaration order.
    World world;
    AutomaticSlider& slider = world.create_object("Slider").add_component<AutomaticSlider>();
    std::vector<float> reported;
};

TEST_F(AutomaticSliderTest, IdleUntilSomethingEnablesIt) {
    EXPECT_FALSE(slider.enabled());
    step(world, 5);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(slider.value, 0);
}

// Duration 1, step 0.02 s: one step moves the value by 0.02.
TEST_F(AutomaticSliderTest, OneStepFromAnEdgeCase) {
    // Bounces reflect the overshoot: 1.01 becomes 2 − 1.01 = 0.99 and −0.01 becomes 0.01, with the
    // direction flipped. Smoothing changes the report but not the value: at 0.25 the report is 3 ×
    // 0.0625 − 2 × 0.015625 = 0.15625.
    struct Case {
        const char* what;
        float value;
        bool reversed, autoReverse, smoothstep;
        float value_after;
        bool reversed_after, running_after;
        float reported;
    } cases[] = {
        {"bounce at 1: 0.99 → 1.01 → 0.99", 0.99f, false, true, false, 0.99f, true, true, 0.99f},
        {"bounce at 0: 0.01 → −0.01 → 0.01", 0.01f, true, true, false, 0.01f, false, true, 0.01f},
        {"stop at exactly 1", 0.99f, false, false, false, 1, false, false, 1},
        {"stop at exactly 0", 0.01f, true, false, false, 0, true, false, 0},
        {"stop at exactly 0, smoothed", 0.01f, true, false, true, 0, true, false, 0},
        {"smoothstep of 0.5 is 0.5", 0.48f, false, false, true, 0.5f, false, true, 0.5f},
        {"smoothstep of 0.25 is 0.15625", 0.23f, false, false, true, 0.25f, false, true, 0.15625f},
        {"linear", 0.23f, false, false, false, 0.25f, false, true, 0.25f},
    };
    for (const Case& k : cases) {
        World w;
        auto& s = w.create_object("Slider").add_component<AutomaticSlider>();
        // −1 lies outside the slider's range, so a missing report cannot match an expected one.
        float seen = -1;
        s.onValueChanged.add_listener([&](float v) { seen = v; });
        s.value = k.value;
        s.SetReversed(k.reversed);
        s.autoReverse = k.autoReverse;
        s.smoothstep = k.smoothstep;
        s.set_enabled(true);
        step(w);
        EXPECT_NEAR(s.value, k.value_after, 1e-5f) << k.what;
        EXPECT_EQ(s.Reversed(), k.reversed_after) << k.what;
        EXPECT_EQ(s.enabled(), k.running_after) << k.what;
        EXPECT_NEAR(seen, k.reported, 1e-5f) << k.what;
        // A stopped slider must rest on the end itself: the tolerance above would also accept
        // 0.999995, so these rows are compared again without one.
        if (!k.running_after) {
            EXPECT_EQ(s.value, k.value_after) << k.what << ": exactly";
            EXPECT_EQ(seen, k.reported) << k.what << ": exactly";
        }
    }
}

TEST_F(AutomaticSliderTest, AFullRunTakesTheDurationAndTheValueWaitsWhileIdle) {
    slider.duration = 0.5f;
    slider.set_enabled(true);
    // With duration 0.5 a step moves the value by 0.04, so 1 is reached after 25 steps; the five
    // left over must add no report.
    step(world, 30);
    ASSERT_EQ(reported.size(), 25u) << "0.5 s of 0.02 s steps";
    EXPECT_EQ(reported.back(), 1);
    EXPECT_FALSE(slider.enabled());

    // Back again: the direction is chosen before enabling; the value starts from where it stopped.
    reported.clear();
    slider.SetReversed(true);
    slider.set_enabled(true);
    step(world, 5);
    ASSERT_EQ(reported.size(), 5u);
    // The run starts at 1, so the first report is 1 − 0.04 = 0.96 and the fifth leaves the value
    // at 0.8.
    EXPECT_NEAR(reported.front(), 0.96f, 1e-5f);
    slider.set_enabled(false);
    step(world, 5);
    EXPECT_EQ(reported.size(), 5u);
    EXPECT_NEAR(slider.value, 0.8f, 1e-5f) << "kept while idle";
}

TEST_F(AutomaticSliderTest, WithAutoReverseItBouncesUntilDisabled) {
    slider.duration = 0.1f;
    slider.SetAutoReverse(true);
    EXPECT_TRUE(slider.AutoReverse());
    slider.set_enabled(true);
    // A step is 0.02 / 0.1 = 0.2, about five steps from end to end, so 100 steps cross the range
    // some twenty times.
    step(world, 100);
    EXPECT_TRUE(slider.enabled());
    EXPECT_EQ(reported.size(), 100u);
    for (float v : reported) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 1);
    }
    // SmoothedValue follows the curve 3v² − 2v³ even here, where smoothstep was not switched on.
    EXPECT_NEAR(slider.SmoothedValue(),
                3 * slider.value * slider.value - 2 * slider.value * slider.value * slider.value, 1e-6f);
}

TEST_F(AutomaticSliderTest, DurationKeepsTheEditorMinimum) {
    log::LogCapture capture;
    slider.duration = 0;
    apply_declared_ranges(slider, "AutomaticSlider");  // as the level editor applies them
    EXPECT_EQ(slider.duration, 0.01f);
    EXPECT_TRUE(capture.contains(
        "AutomaticSlider on 'Slider': duration 0 is outside the editor's range 0.01 or more; 0.01 is used"));
}

}  // namespace
}  // namespace fr::game::props_test
