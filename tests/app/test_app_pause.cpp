// The application going to the background and coming back, as the window hears it from the
// system (offscreen driver, events queued as the system would send them), reaches the game's
// components: the social-SDK starter reports one app activation per return to the foreground.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.hpp"
#include "platform/sdk/social_sdk.hpp"
#include "platform/window/window.hpp"
#include "services/social_sdk_init.hpp"

namespace fr {
namespace {

/// Hears every pause notification.
class PauseEar : public Component {
  public:
    std::string heard;
    void on_application_pause(bool paused) override { heard += paused ? "P" : "R"; }
};

TEST(AppPause, MinimiseAndRestoreThroughTheWindowSendOneActivation) {
    window::use_offscreen_driver();
    window::Window win;
    window::WindowOptions options;
    options.visible = false;
    options.width = 64;
    options.height = 64;
    std::string error;
    if (!win.open(options, error)) GTEST_SKIP() << "no offscreen window on this machine: " << error;

    World world;
    world.create_object("Social_SDK_Init").add_component<services::Social_SDK_Init>();
    auto& ear = world.create_object("Ear").add_component<PauseEar>();
    world.step_frame(1.0f / 60);
    const int activations_at_start = sdk::social_sdk(world.run()).activations();  // the SDK's own completion

    window::post_system_event(window::SystemEvent::minimized);
    ASSERT_TRUE(win.pump_events(world));
    EXPECT_TRUE(world.application_paused());
    EXPECT_EQ(sdk::social_sdk(world.run()).activations(), activations_at_start) << "going away sends nothing";
    window::post_system_event(window::SystemEvent::restored);
    ASSERT_TRUE(win.pump_events(world));
    EXPECT_FALSE(world.application_paused());
    EXPECT_EQ(sdk::social_sdk(world.run()).activations(), activations_at_start + 1);

    // A phone's background/foreground pair does the same; a second "restore" with nothing before
    // it changes nothing.
    window::post_system_event(window::SystemEvent::entered_background);
    window::post_system_event(window::SystemEvent::entered_foreground);
    window::post_system_event(window::SystemEvent::restored);
    ASSERT_TRUE(win.pump_events(world));
    EXPECT_EQ(sdk::social_sdk(world.run()).activations(), activations_at_start + 2);
    EXPECT_EQ(ear.heard, "PRPR");
}

}  // namespace
}  // namespace fr
