// The window's event pump: coordinates into bottom-left pixels (also high-DPI), mouse and touch
// as the one pointer, the back key, repeats and lost focus.

#include <gtest/gtest.h>

#include "platform/core/input.hpp"
#include "platform/window/input_pump.hpp"

using namespace fr;
using namespace fr::window;

// Points are scaled from window to drawable units and y is flipped. With a 540 × 960 window on a
// 1080 × 1920 drawable, {100, 900} gives x = 100 × 2 = 200 and y = (960 - 900) × 2 = 120.
TEST(InputPump, WindowPointsBecomeDrawablePixelsFromTheBottom) {
    struct Case {
        Vec2 window, drawable, point, expected;
    } cases[] = {
        {{540, 960}, {540, 960}, {0, 0}, {0, 960}},      // top-left corner
        {{540, 960}, {540, 960}, {540, 960}, {540, 0}},  // bottom-right corner
        {{540, 960}, {540, 960}, {100, 900}, {100, 60}},
        {{540, 960}, {1080, 1920}, {100, 900}, {200, 120}},  // a 2× high-DPI screen
        {{270, 480}, {540, 960}, {135, 240}, {270, 480}},    // the centre stays the centre
        // a mouse dragged past the window's edges is held at them, as a finger is at the screen's
        {{540, 960}, {540, 960}, {-30, 1200}, {0, 0}},
        {{540, 960}, {1080, 1920}, {600, -5}, {1080, 1920}},
    };
    for (const auto& c : cases) {
        Input input;
        InputPump pump(input);
        pump.set_sizes(c.window, c.drawable);
        EXPECT_EQ(pump.to_pixels(c.point), c.expected);
        EXPECT_EQ(input.screen_size(), c.drawable) << "the input's screen is the drawable";
    }
}

TEST(InputPump, MouseIsThePrimaryPointerAndTouchZero) {
    Input input;
    InputPump pump(input);
    pump.set_sizes({540, 960}, {540, 960});
    pump.mouse_down({100, 900});
    // Input is read only after begin_frame, which turns the events pumped since the last one into
    // this frame's down, held and up states.
    input.begin_frame();
    EXPECT_TRUE(input.pointer_down());
    EXPECT_EQ(input.pointer_position(), (Vec2{100, 60}));
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::began);

    pump.mouse_move({110, 880});
    input.begin_frame();
    EXPECT_TRUE(input.pointer_held());
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::moved);
    // Window y 880 is 80 from the bottom, so the step from {100, 60} to {110, 80} is {10, 20}:
    // moving up the screen counts as positive.
    EXPECT_EQ(input.touches()[0].delta_position, (Vec2{10, 20}));

    // No move is sent to this point beforehand, so the position checked below can only come from
    // the release itself.
    pump.mouse_up({120, 870});
    input.begin_frame();
    EXPECT_TRUE(input.pointer_up());
    EXPECT_EQ(input.pointer_position(), (Vec2{120, 90})) << "the release point counts";
}

TEST(InputPump, FirstFingerHoldsThePointerUntilItLifts) {
    Input input;
    InputPump pump(input);
    pump.set_sizes({540, 960}, {540, 960});
    // Finger points are fractions of the window from its top-left corner: 0.5 × 540 = 270 and (1 -
    // 0.25) × 960 = 720.
    pump.finger_down(7, {0.5f, 0.25f});
    pump.finger_down(8, {0.1f, 0.1f});  // a second finger: ignored
    pump.mouse_down({1, 1});            // the mouse cannot take a held pointer either
    input.begin_frame();
    EXPECT_TRUE(input.pointer_down());
    EXPECT_EQ(input.pointer_position(), (Vec2{270, 720}));

    pump.finger_move(8, {0.9f, 0.9f});
    pump.finger_move(7, {0.5f, 0.5f});
    input.begin_frame();
    EXPECT_EQ(input.pointer_position(), (Vec2{270, 480}));

    pump.finger_up(8, {0.9f, 0.9f});
    input.begin_frame();
    EXPECT_TRUE(input.pointer_held()) << "another finger's lift does not release the pointer";
    pump.finger_up(7, {0.5f, 0.5f});
    input.begin_frame();
    EXPECT_TRUE(input.pointer_up());

    // Finger 8 gets the pointer through a new press after finger 7 has lifted; its earlier,
    // ignored press gave it no claim.
    pump.finger_down(8, {0.25f, 0.5f});
    input.begin_frame();
    EXPECT_TRUE(input.pointer_down()) << "once free, any finger may take the pointer";
    EXPECT_EQ(input.pointer_position(), (Vec2{135, 480}));
}

TEST(InputPump, KeysByNameWithTheBackButtonAsEscape) {
    EXPECT_EQ(InputPump::key_name("AC Back"), "Escape");
    EXPECT_EQ(InputPump::key_name("Left Shift"), "Left Shift");
    Input input;
    InputPump pump(input);
    // The second argument marks an auto-repeat; false is a real press.
    pump.key_down("AC Back", false);
    pump.key_down("Space", false);
    input.begin_frame();
    EXPECT_TRUE(input.key_down("Escape"));
    EXPECT_TRUE(input.button_down("Jump")) << "Space is mapped to the Jump button";

    pump.key_down("Space", true);  // auto-repeat
    input.begin_frame();
    // A repeat must not look like a fresh press, or holding a key would trigger its action again
    // and again, yet the key still counts as held.
    EXPECT_FALSE(input.key_down("Space"));
    EXPECT_TRUE(input.key_held("Space"));
    pump.key_up("Space");
    input.begin_frame();
    EXPECT_TRUE(input.key_up("Space"));
}

// A release that happens while another window has the focus may never reach this one, so without
// the lift the pointer and W would stay held.
TEST(InputPump, LosingFocusLiftsThePointerAndHeldKeys) {
    Input input;
    InputPump pump(input);
    pump.set_sizes({540, 960}, {540, 960});
    pump.mouse_down({10, 10});
    pump.key_down("W", false);
    // The press gets a frame of its own, so that the lift is then seen as the end of something
    // already held.
    input.begin_frame();
    pump.focus_lost();
    input.begin_frame();
    EXPECT_TRUE(input.pointer_up());
    EXPECT_TRUE(input.key_up("W"));
    // The up state lasts one frame; after it nothing may remain held.
    input.begin_frame();
    EXPECT_FALSE(input.pointer_held());
    EXPECT_FALSE(input.key_held("W"));
}
