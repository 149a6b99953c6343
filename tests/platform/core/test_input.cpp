// Input latching: every phase of a frame sees the same pointer, key, button and axis state.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/core/world.hpp"

using namespace fr;

namespace {
/// Samples the pointer in each phase of the frame.
struct PointerSampler : Component {
    std::vector<std::string> seen;
    // Records a phase only while pointer_down() is true, so `seen` ends up listing, in order, the
    // phases that saw the press.
    void note(const char* phase) {
        const Input& in = world().input();
        if (in.pointer_down()) seen.push_back(std::string(phase) + " down");
    }
    void physics_step() override { note("step"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
};
}  // namespace

TEST(Input, WentDownStaysTrueForTheWholeFrameIncludingPhysicsSteps) {
    World world;
    auto& s = world.create_object("s").add_component<PointerSampler>();
    world.step_frame(0.02f);
    // Fed between frames: the press becomes visible when the next step_frame begins.
    world.input().feed_press({100, 200});
    world.step_frame(0.04f);  // two fixed steps in this frame
    // The frame before the press left no entry. Both fixed steps come ahead of update and must see
    // the press too; if the first one used it up, the second "step down" would be missing.
    EXPECT_EQ(s.seen, (std::vector<std::string>{"step down", "step down", "update down", "late down"}));
    EXPECT_TRUE(world.input().pointer_held());
    world.step_frame(0.02f);
    EXPECT_FALSE(world.input().pointer_down()) << "only in the frame it went down";
    EXPECT_TRUE(world.input().pointer_held());
}

TEST(Input, PointerPhasesAndTouchZero) {
    Input in;
    // The rows form one sequence on the same Input, so each expectation builds on the state left
    // by the rows above it. A released touch is still counted once, as ended, and is gone in the
    // next frame.
    struct Frame {
        const char* feed;  // p = press, m = move, r = release, - = nothing
        bool down, held, up;
        TouchPhase phase;
        int touches;
    } frames[] = {
        {"p", true, true, false, TouchPhase::began, 1},
        {"-", false, true, false, TouchPhase::stationary, 1},
        {"m", false, true, false, TouchPhase::moved, 1},
        {"r", false, false, true, TouchPhase::ended, 1},
        {"-", false, false, false, TouchPhase::began, 0},
        {"pr", true, false, true, TouchPhase::began, 1},  // a tap inside one frame: down and up
    };
    float x = 10;
    for (const auto& f : frames) {
        for (const char* c = f.feed; *c; ++c) {
            if (*c == 'p') in.feed_press({x, 20});
            // The single move takes x from 10 to 15, and the later tap presses at that same x,
            // hence the final position of 15, 20.
            if (*c == 'm') in.feed_move({x += 5, 20});
            if (*c == 'r') in.feed_release();
        }
        // Latches what was fed since the last call; the queries below are expected to answer for
        // that whole frame.
        in.begin_frame();
        EXPECT_EQ(in.pointer_down(), f.down) << f.feed;
        EXPECT_EQ(in.pointer_held(), f.held) << f.feed;
        EXPECT_EQ(in.pointer_up(), f.up) << f.feed;
        // Stops the test on a wrong count, so that touches()[0] is not read from an empty list.
        ASSERT_EQ(in.touch_count(), f.touches) << f.feed;
        if (f.touches) {
            EXPECT_EQ(in.touches()[0].phase, f.phase) << f.feed;
        }
    }
    EXPECT_EQ(in.pointer_position(), (Vec2{15, 20}));
}

TEST(Input, NamedButtonsAndAxesFollowTheMapAndDriverValues) {
    std::string path = ::testing::TempDir() + "input_map.json";
    {
        std::ofstream out(path);
        // Keys may be given as one name or as a list, and the axis uses both forms. One key of a
        // list is enough: W alone presses "Jump".
        out << R"({"buttons": {"Jump": ["Space", "W"]}, "axes": {"Horizontal Camera": {"positive": "L", "negative": ["J"]}}})";
    }
    InputMap map;
    std::string error;
    ASSERT_TRUE(map.load(path, error)) << error;
    Input in;
    in.set_map(map);
    in.feed_key_down("W");
    in.feed_key_down("J");
    in.begin_frame();
    EXPECT_TRUE(in.button_down("Jump"));
    EXPECT_TRUE(in.button_held("Jump"));
    EXPECT_FALSE(in.button_down("Climb")) << "an unmapped button is never pressed";
    EXPECT_FLOAT_EQ(in.axis("Horizontal Camera"), -1);
    // J stays down from here on, so the keys alone would still give -1 and the 0.5 can only come
    // from the driver.
    in.feed_key_up("W");
    in.feed_axis("Horizontal Camera", 0.5f);
    in.begin_frame();
    EXPECT_FALSE(in.button_held("Jump"));
    EXPECT_TRUE(in.button_up("Jump"));
    EXPECT_FLOAT_EQ(in.axis("Horizontal Camera"), 0.5f) << "a driver's value wins over keys";
    // A driver value of 0 hands the axis back to the keys, and J still holds it at -1.
    in.feed_axis("Horizontal Camera", 0);
    in.begin_frame();
    EXPECT_FLOAT_EQ(in.axis("Horizontal Camera"), -1);

    {
        // Opening the file again truncates it, so the faulty map replaces the good one under the
        // same path.
        std::ofstream out(path);
        out << R"({"buttons": {"Jump": 3}})";
    }
    EXPECT_FALSE(map.load(path, error));
    // Only this part of the message is looked for, which leaves the text around it free to change.
    EXPECT_NE(error.find("button \"Jump\" must be a key name or a list of key names"), std::string::npos)
        << error;
    std::remove(path.c_str());
}
