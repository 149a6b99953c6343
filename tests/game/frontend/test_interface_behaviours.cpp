// The frame animation, the toggle gate and the placeholders.

#include <gtest/gtest.h>

#include "game/frontend/interface_behaviours.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::game;

namespace {

// Steps small worlds at 60 frames a second to test an image animation and a button that opens by
// the number of toggles switched on. The animation's fixture fills the picture list while its
// object is inactive, then activates it and counts frames until the shown picture changes. The
// toggles report each change to the gate through a listener, and the test compares the button
// after every change. The frame length matters: three frames make the 0.05 s between two pictures,
// and the counts below rest on it.
constexpr float k_frame = 1.0f / 60;

// Members are initialised in the order they are declared, so the world has to stay before the
// object and the object before the image.
struct GifFixture {
    World world;
    SceneObject& object = world.create_object("Gif");
    ui::RawImage& image = object.add_component<ui::RawImage>();
    GIF_Animation* gif = nullptr;

    // The object is inactive while the component is added and filled, so the animation first runs
    // with its list and start index complete.
    explicit GifFixture(int frames, int start_index = 0) {
        object.set_active(false);
        gif = &object.add_component<GIF_Animation>();
        for (int i = 0; i < frames; ++i)
            gif->All_Img.push_back({"textures/frame_" + std::to_string(i) + ".png"});
        gif->index = start_index;
        object.set_active(true);
    }
    /// Steps frames until another frame is shown (at most `limit`); that frame's number.
    int next_shown(int limit = 20) {
        // If nothing changes within the limit the old number comes back, so a stuck animation
        // fails the caller's comparison and does not loop for ever.
        const int before = gif->shown_frame();
        for (int i = 0; i < limit && gif->shown_frame() == before; ++i) world.step_frame(k_frame);
        return gif->shown_frame();
    }
};

}  // namespace

TEST(GifAnimation, ShowsTheFramesInOrderEveryTwentiethOfASecond) {
    GifFixture f(3);
    std::vector<int> shown;
    std::vector<int> frames_between;
    int since = 0;
    // Five changes need 15 frames; the bound of 60 ends the loop if the animation stands still.
    // The wait for the very first picture is counted too, so that one also has to take three
    // frames.
    for (int i = 0; i < 60 && shown.size() < 5; ++i) {
        const int before = f.gif->shown_frame();
        f.world.step_frame(k_frame);
        ++since;
        if (f.gif->shown_frame() != before) {
            shown.push_back(f.gif->shown_frame());
            frames_between.push_back(since);
            since = 0;
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(f.image.texture().path, "textures/frame_1.png");
    for (int n : frames_between) EXPECT_EQ(n, 3) << "0.05 s is three frames at 60 per second";
}

TEST(GifAnimation, ContinuesWhereItStoppedAfterADisable) {
    for (bool object_level : {true, false}) {
        SCOPED_TRACE(object_level ? "object deactivated" : "component disabled");
        GifFixture f(3);
        EXPECT_EQ(f.next_shown(), 0);
        EXPECT_EQ(f.next_shown(), 1);
        if (object_level)
            f.object.set_active(false);
        else
            f.gif->set_enabled(false);
        // Thirty frames are half a second, time for ten pictures if the animation were still
        // running.
        for (int i = 0; i < 30; ++i) f.world.step_frame(k_frame);
        EXPECT_EQ(f.gif->shown_frame(), 1) << "frozen while off";
        // index is the picture to show next, one ahead of the picture on screen.
        EXPECT_EQ(f.gif->index, 2);
        if (object_level)
            f.object.set_active(true);
        else
            f.gif->set_enabled(true);
        // Two frames are not enough for a change, so the wait starts afresh on enabling and the
        // time spent off does not count.
        for (int i = 0; i < 2; ++i) f.world.step_frame(k_frame);
        EXPECT_EQ(f.gif->shown_frame(), 1) << "the next frame comes 0.05 s after enabling";
        f.world.step_frame(k_frame);
        EXPECT_EQ(f.gif->shown_frame(), 2);
        EXPECT_EQ(f.image.texture().path, "textures/frame_2.png");
        // Three more frames move from picture 2 round to 0. A second step left running from before
        // the disable would have carried it further.
        for (int i = 0; i < 3; ++i) f.world.step_frame(k_frame);
        EXPECT_EQ(f.gif->shown_frame(), 0) << "exactly one step runs after re-enabling";
    }
}

TEST(GifAnimation, AnIndexOutsideTheListWrapsBeforeItIsRead) {
    // With three pictures, 7 wraps to 1 and leaves index at 2, and 1000001 wraps to 2 and leaves
    // 0. A start of -1 has to give the last picture, 2, which the % operator alone would not do,
    // as it yields -1.
    struct Case {
        int start_index, first_shown, index_after;
    } cases[] = {{2, 2, 0}, {3, 0, 1}, {7, 1, 2}, {-1, 2, 0}, {1000001, 2, 0}};
    for (const auto& c : cases) {
        GifFixture f(3, c.start_index);
        EXPECT_EQ(f.next_shown(), c.first_shown) << "index " << c.start_index;
        EXPECT_EQ(f.gif->index, c.index_after) << "index " << c.start_index;
    }
}

TEST(GifAnimation, AnEmptyListOrAMissingImageDoesNoHarm) {
    GifFixture empty(0);
    // Ten frames cover three picture changes, so an empty list is met repeatedly and must not be
    // read or divided by.
    for (int i = 0; i < 10; ++i) empty.world.step_frame(k_frame);
    EXPECT_EQ(empty.gif->shown_frame(), -1);
    EXPECT_TRUE(empty.image.texture().empty());

    World world;
    auto& bare = world.create_object("No Image");
    bare.set_active(false);
    auto& gif = bare.add_component<GIF_Animation>();
    gif.All_Img = {{"textures/a.png"}, {"textures/b.png"}};
    // Capturing begins before the object is activated, so a report made on activation is caught as
    // well.
    log::LogCapture capture;
    bare.set_active(true);
    // Twelve frames make four changes, 0, 1, 0, 1, so the count goes on and wraps without an image
    // to draw on.
    for (int i = 0; i < 12; ++i) world.step_frame(k_frame);
    EXPECT_EQ(gif.shown_frame(), 1) << "it keeps counting";
    EXPECT_TRUE(capture.contains("No Image"));
}

TEST(TogglesCheck, TheButtonOpensAboveTwoTogglesOn) {
    World world;
    auto& holder = world.create_object("Accept");
    auto& button = holder.add_component<ui::Button>();
    auto& gate = holder.add_component<TogglesCheck>();
    std::vector<ui::Toggle*> toggles;
    for (int i = 0; i < 4; ++i) {
        auto& t = world.create_object("Toggle " + std::to_string(i)).add_component<ui::Toggle>();
        // The gate is told only the new state, not which toggle changed, so it has to keep a
        // running count.
        t.on_value_changed.add_listener([&gate](bool on) { gate.OnSwitch(on); });
        toggles.push_back(&t);
    }
    world.step_frame(k_frame);
    EXPECT_FALSE(button.interactable()) << "closed before the first frame";
    struct Step {
        int toggle;
        bool on;
        bool open;
    } steps[] = {{0, true, false}, {1, true, false},  {2, true, true}, {3, true, true},
                 {1, false, true}, {0, false, false}, {0, true, true}};
    for (const auto& s : steps) {
        toggles[static_cast<std::size_t>(s.toggle)]->set_is_on(s.on);
        EXPECT_EQ(button.interactable(), s.open) << "toggle " << s.toggle << (s.on ? " on" : " off");
    }
    // Toggles 0, 2 and 3 are on at the end, so the running count still agrees with the real states
    // after switching off and on again.
    EXPECT_EQ(gate._nbToggleOn, 3);
}
