// The safe area: its rectangle from the insets, the setting that overrides them, and interface
// layout (anchors, pivots, offsets, canvas scale) resolved inside it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/safe_area.hpp"

using namespace fr;
using namespace fr::ui;

// Insets are given as left, bottom, right, top, with y pointing up. For {0, 34, 0, 88} the bottom
// edge rises to 34 and the top edge drops to 960 - 88 = 872.
TEST(SafeArea, InsetsTakeTheirSidesOffTheScreen) {
    struct Case {
        Vec2 screen;
        Insets insets;
        // The rectangle may become empty but never inverted. With 500 at both bottom and top, the
        // upper edge would fall to 460 and is held at 500 instead; a left inset of 600 stops at
        // the screen width of 540.
        Rect expected;
    } cases[] = {
        {{540, 960}, {}, {{0, 0}, {540, 960}}},                   // desktop: the whole window
        {{540, 960}, {0, 34, 0, 88}, {{0, 34}, {540, 872}}},      // a notch and a home bar
        {{1080, 1920}, {40, 0, 40, 0}, {{40, 0}, {1040, 1920}}},  // side cut-outs (landscape-style)
        {{540, 960}, {600, 0, 0, 0}, {{540, 0}, {540, 960}}},     // larger than the screen: empty
        {{540, 960}, {0, 500, 0, 500}, {{0, 500}, {540, 500}}},   // top and bottom meet
    };
    for (const auto& c : cases) EXPECT_EQ(safe_rect(c.screen, c.insets), c.expected);
}

TEST(SafeArea, SettingTextIsFourPixelCounts) {
    std::string error;
    // Spaces after a comma are accepted.
    auto in = parse_insets("0, 34,0,88", error);
    ASSERT_TRUE(in) << error;
    EXPECT_EQ(*in, (Insets{0, 34, 0, 88}));
    // Covers empty text, too few and too many values, a non-number, a negative, an empty field,
    // and infinity and NaN, which a plain float parser would let through.
    for (const char* bad :
         {"", "1,2,3", "1,2,3,4,5", "1,x,3,4", "1,-2,3,4", "1,,3,4", "inf,0,0,0", "0,nan,0,0"}) {
        EXPECT_FALSE(parse_insets(bad, error)) << bad;
        // The message has to quote the rejected text. For empty text the test looks for a pair of
        // quotes instead, because searching for an empty string succeeds in any message.
        EXPECT_NE(error.find(bad[0] ? bad : "\"\""), std::string::npos) << error;
    }
}

// The variable is set before each World is made, and each block uses its own World so that the
// setting is read afresh. It is removed at the end because it would otherwise carry over to other
// tests in the same process.
TEST(SafeArea, TheEnvironmentSettingOverridesTheInsetsAndABadOneIsReported) {
    ::setenv("FR_SAFE_AREA", "10,20,30,40", 1);
    {
        World w;
        EXPECT_EQ(w.system<SafeAreaSystem>().insets(), (Insets{10, 20, 30, 40}));
        // From 540 × 960 the right edge is 540 - 30 = 510 and the top edge 960 - 40 = 920.
        EXPECT_EQ(w.system<SafeAreaSystem>().rect(), (Rect{{10, 20}, {510, 920}}));
    }
    ::setenv("FR_SAFE_AREA", "ten", 1);
    {
        // Must exist before the system is first used, or the report would be logged before
        // anything was listening.
        log::LogCapture capture;
        World w;
        // A setting that can't be read falls back to no insets, not to a partial result.
        EXPECT_EQ(w.system<SafeAreaSystem>().insets(), Insets{});
        EXPECT_TRUE(capture.contains("FR_SAFE_AREA"));
    }
    ::unsetenv("FR_SAFE_AREA");
}

namespace {

// Units are mixed: insets and the expected rectangle are in screen pixels, while position and size
// are in canvas units, which are half a pixel in this test.
struct LayoutCase {
    const char* name;
    Insets insets;
    Vec2 anchor_min, anchor_max, pivot, position, size;
    Rect expected;
};

}  // namespace

// Takes the top-right button as an example: the safe area is (0, 40)-(540, 880), 20 units in is 10
// px, so the corner is at (530, 870), and 160 units make 80 px, which puts the minimum at (450,
// 790).
TEST(SafeArea, NodesAnchorToTheSafeAreaAsTheyWouldToTheScreen) {
    // A 540 × 960 screen with a canvas at reference 1080 × 1920 (scale 0.5) and a SafeArea node.
    const LayoutCase cases[] = {
        {"stretch fills the safe area",
         {0, 40, 0, 80},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {{0, 40}, {540, 880}}},
        {"top bar pinned under the notch",
         {0, 40, 0, 80},
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 100},
         {{0, 830}, {540, 880}}},
        {"top-right button, 20 units in",
         {0, 40, 0, 80},
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -20},
         {160, 160},
         {{450, 790}, {530, 870}}},
        {"bottom-left, no insets", {}, {0, 0}, {0, 0}, {0, 0}, {40, 40}, {400, 200}, {{20, 20}, {220, 120}}},
        {"centre point with left and right cut-outs",
         {30, 0, 10, 0},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {{230, 455}, {330, 505}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.input().set_screen_size({540, 960});
        w.system<SafeAreaSystem>().set_insets(c.insets);
        auto& canvas = w.create_object("Canvas");
        auto& cv = canvas.add_component<Canvas>();
        // Width and height give the same ratio of 0.5, so the canvas's matching setting makes no
        // difference here.
        cv.reference_resolution = {1080, 1920};
        canvas.add_component<RectNode>();
        auto& safe = w.create_object("Safe", &canvas.transform());
        safe.add_component<RectNode>();
        // Fits the RectNode on the same object to the safe area. The item knows nothing of insets;
        // it only anchors to this parent.
        safe.add_component<SafeArea>();
        auto& item = w.create_object("Item", &safe.transform());
        auto& node = item.add_component<RectNode>();
        node.anchor_min = c.anchor_min;
        node.anchor_max = c.anchor_max;
        node.pivot = c.pivot;
        node.anchored_position = c.position;
        node.size_delta = c.size;
        // Read without stepping a frame, so the layout must already be right when first asked for.
        const Rect r = node.screen_rect();
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f);
    }
}

// The two changes arrive by different routes: set_insets takes effect immediately, while a new
// screen size is picked up during the next step.
TEST(SafeArea, RefitsWhenTheScreenOrTheInsetsChange) {
    World w;
    w.input().set_screen_size({540, 960});
    auto& canvas = w.create_object("Canvas");
    canvas.add_component<Canvas>();
    auto& safe = w.create_object("Safe", &canvas.transform());
    auto& node = safe.add_component<RectNode>();
    safe.add_component<SafeArea>();
    EXPECT_EQ(node.screen_rect(), (Rect{{0, 0}, {540, 960}}));

    w.system<SafeAreaSystem>().set_insets({0, 0, 0, 96});
    EXPECT_EQ(node.screen_rect(), (Rect{{0, 0}, {540, 864}})) << "at once";

    w.input().set_screen_size({1080, 1920});  // the window was resized
    // Insets are pixel counts and do not grow with the window: the 96 set earlier still applies,
    // so the top is at 1920 - 96 = 1824.
    w.step_frame(1.0f / 60);
    EXPECT_EQ(node.screen_rect(), (Rect{{0, 0}, {1080, 1824}})) << "at the start of the next frame";
}

// Checks the anchors themselves instead of the resulting rectangle: each is a safe-area edge
// divided by the screen size.
TEST(SafeArea, AnchorsAreTheSafeAreaInScreenFractionsOnPhoneShapes) {
    // The device's safe area (x, y, width, height in pixels) on three phones, upright and turned.
    struct Case {
        const char* phone;
        Vec2 screen;
        float x, y, width, height;
        Vec2 anchor_min, anchor_max;
    } cases[] = {
        {"1080 x 2340", {1080, 2340}, 0, 80, 1080, 2200, {0, 0.0342f}, {1, 0.9744f}},
        {"1080 x 2400", {1080, 2400}, 0, 96, 1080, 2232, {0, 0.04f}, {1, 0.97f}},
        {"720 x 1560", {720, 1560}, 0, 48, 720, 1440, {0, 0.0308f}, {1, 0.9538f}},
        {"1080 x 2340 turned", {2340, 1080}, 80, 0, 2200, 1080, {0.0342f, 0}, {0.9744f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        World w;
        w.input().set_screen_size(c.screen);
        // Converts a position and size into insets; right and top are what remains of the screen.
        // For 1080 × 2340 the top is 2340 - 80 - 2200 = 60, which gives anchors of 80 / 2340 =
        // 0.0342 and 2280 / 2340 = 0.9744.
        w.system<SafeAreaSystem>().set_insets(
            {c.x, c.y, c.screen.x - c.x - c.width, c.screen.y - c.y - c.height});
        auto& canvas = w.create_object("Canvas");
        canvas.add_component<Canvas>();
        canvas.add_component<RectNode>();
        auto& safe = w.create_object("Safe", &canvas.transform());
        auto& node = safe.add_component<RectNode>();
        safe.add_component<SafeArea>();
        w.step_frame(1.0f / 60);
        // The tolerance is half a unit in the fourth decimal, the precision to which the expected
        // values are written.
        EXPECT_NEAR(node.anchor_min.x, c.anchor_min.x, 5e-5f);
        EXPECT_NEAR(node.anchor_min.y, c.anchor_min.y, 5e-5f);
        EXPECT_NEAR(node.anchor_max.x, c.anchor_max.x, 5e-5f);
        EXPECT_NEAR(node.anchor_max.y, c.anchor_max.y, 5e-5f);
    }
}

TEST(SafeArea, FollowsARotationAndLeavesANonInterfaceObjectAlone) {
    World w;
    w.input().set_screen_size({1080, 2340});
    w.system<SafeAreaSystem>().set_insets({0, 80, 0, 60});
    auto& canvas = w.create_object("Canvas");
    canvas.add_component<Canvas>();
    auto& safe = w.create_object("Safe", &canvas.transform());
    auto& node = safe.add_component<RectNode>();
    safe.add_component<SafeArea>();
    auto& plain = w.create_object("Not Interface");
    plain.add_component<SafeArea>();  // no RectNode: nothing to fit
    // This step also runs with the SafeArea on the plain object, which has to get through it
    // without a node.
    w.step_frame(1.0f / 60);
    EXPECT_NEAR(node.anchor_min.y, 80.0f / 2340, 1e-6f);

    w.input().set_screen_size({2340, 1080});  // the phone turned; the notch is now on the left
    // Set along with the new screen size before the next step, so the frame sees a matching pair.
    w.system<SafeAreaSystem>().set_insets({80, 0, 60, 0});
    w.step_frame(1.0f / 60);
    EXPECT_NEAR(node.anchor_min.x, 80.0f / 2340, 1e-6f);
    // The right inset of 60 leaves 2340 - 60 = 2280.
    EXPECT_NEAR(node.anchor_max.x, 2280.0f / 2340, 1e-6f);
    // The vertical anchors must return to the full 0 to 1, with nothing left over from the upright
    // insets.
    EXPECT_NEAR(node.anchor_min.y, 0.0f, 1e-6f);
    EXPECT_NEAR(node.anchor_max.y, 1.0f, 1e-6f);
    EXPECT_EQ(node.screen_rect(), (Rect{{80, 0}, {2280, 1080}}));
}
