// The signal light's cycle on the fixed clock: "05" and the red lamp at once, "00" five seconds
// later, the green lamp and "05" 0.2 s after that, red again after two phases (10.4 s); a fresh
// red phase after disabling and enabling again, with only one cycle; time scale 0 freezes it.

#include <gtest/gtest.h>

#include "game/arcade/red_green_light.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/text_label.hpp"

using namespace fr;
using namespace fr::game;

namespace {

struct SignalScene {
    SignalScene() {
        SceneObject& o = world.create_object("Signal");
        o.set_active(false);
        red = &world.create_object("Red", &o.transform());
        green = &world.create_object("Green", &o.transform());
        label = &world.create_object("Timer", &o.transform()).add_component<ui::TextLabel>();
        light = &o.add_component<RED_GREEN_Light>();
        light->RED_Light_Obj = Ref<SceneObject>(red);
        light->Green_Light_Obj = Ref<SceneObject>(green);
        light->Timer_TXT = Ref<ui::TextLabel>(label);
        signal = &o;
    }
    void frame() { world.step_frame(1.0f / 60); }
    /// Seconds of frames until the condition holds (at most 30 s).
    float seconds_until(const std::function<bool()>& done) {
        for (int i = 1; i <= 1800; ++i) {
            frame();
            if (done()) return static_cast<float>(i) / 60.0f;
        }
        return -1;
    }
    std::string lamps() const {
        return std::string(red->active_self() ? "R" : "-") + (green->active_self() ? "G" : "-");
    }

    World world;
    SceneObject* signal = nullptr;
    SceneObject* red = nullptr;
    SceneObject* green = nullptr;
    ui::TextLabel* label = nullptr;
    RED_GREEN_Light* light = nullptr;
};

constexpr float k_frame = 1.0f / 60;

}  // namespace

TEST(RedGreenLight, EachPhaseCountsDownFromFiveAndSwapsTheLamps0Point2SecondsAfterZero) {
    SignalScene s;
    s.green->set_active(true);  // whatever the level data left on, enabling starts red
    s.signal->set_active(true);
    EXPECT_EQ(s.label->text, "05");
    EXPECT_EQ(s.lamps(), "R-");
    EXPECT_NEAR(s.seconds_until([&] { return s.label->text == "04"; }), 1.0f, k_frame);
    EXPECT_NEAR(s.seconds_until([&] { return s.label->text == "00"; }), 4.0f, k_frame)
        << "00 five seconds in";
    EXPECT_EQ(s.lamps(), "R-") << "still red while it reads 00";
    EXPECT_NEAR(s.seconds_until([&] { return s.green->active_self(); }), 0.2f, k_frame);
    EXPECT_EQ(s.lamps(), "-G");
    EXPECT_EQ(s.label->text, "05");
    EXPECT_NEAR(s.seconds_until([&] { return s.red->active_self(); }), 5.2f, 2 * k_frame)
        << "red again at 10.4 s";
    EXPECT_EQ(s.light->Timer_TEMP, 5);
}

TEST(RedGreenLight, EnablingAgainStartsAFreshRedPhaseWithOneCycle) {
    SignalScene s;
    s.signal->set_active(true);
    s.seconds_until([&] { return s.green->active_self(); });
    s.seconds_until([&] { return s.label->text == "03"; });
    s.light->set_enabled(false);
    s.light->set_enabled(true);
    EXPECT_EQ(s.lamps(), "R-");
    EXPECT_EQ(s.label->text, "05");
    // With two cycles running the text would drop twice as fast and the lamps would swap early.
    EXPECT_NEAR(s.seconds_until([&] { return s.label->text == "00"; }), 5.0f, k_frame);
    EXPECT_NEAR(s.seconds_until([&] { return s.green->active_self(); }), 0.2f, k_frame);

    s.signal->set_active(false);
    s.frame();
    s.signal->set_active(true);
    EXPECT_EQ(s.lamps(), "R-");
    EXPECT_NEAR(s.seconds_until([&] { return s.green->active_self(); }), 5.2f, k_frame);
}

TEST(RedGreenLight, TimeScaleZeroFreezesTheSignal) {
    SignalScene s;
    s.signal->set_active(true);
    s.world.set_time_scale(0);
    for (int i = 0; i < 600; ++i) s.frame();
    EXPECT_EQ(s.label->text, "05");
    s.world.set_time_scale(1);
    EXPECT_NEAR(s.seconds_until([&] { return s.label->text == "04"; }), 1.0f, k_frame);
}
