// Interface layout: anchors, pivots, offsets, nesting and canvas scaling.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.hpp"
#include "platform/ui/rect_node.hpp"

using namespace fr;
using namespace fr::ui;

namespace {

// Fills in the layout fields in the same order as the case table below and returns the new node,
// so a test can ask for its rectangle straight away.
RectNode& node(SceneObject& o, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto& n = o.add_component<RectNode>();
    n.anchor_min = amin;
    n.anchor_max = amax;
    n.pivot = pivot;
    n.anchored_position = pos;
    n.size_delta = size;
    return n;
}

}  // namespace

// Size is the anchor span of the parent plus the size delta, and the pivot is the point of the box
// that the position offsets from the anchors. For the top-right case the anchor is (540, 960), the
// offset puts the pivot at (520, 940), and a 160 × 50 box hanging from its top-right corner starts
// at (360, 890).
TEST(RectNode, AnchorsPivotsAndOffsetsOnA540x960Screen) {
    struct Case {
        const char* what;
        Vec2 amin, amax, pivot, pos, size;
        Rect expected;
    };
    // In the bottom strip the anchors span the width only, so -20 narrows it to 540 - 20 = 520
    // while 80 is the full height.
    const Case cases[] = {
        {"a point in the middle",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {{220, 455}, {320, 505}}},
        {"pinned to the top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -20},
         {160, 50},
         {{360, 890}, {520, 940}}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {540, 960}}},
        {"stretched with 20 px margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {{20, 20}, {520, 940}}},
        {"a bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 80}, {{10, 10}, {530, 90}}},
        {"pivot at the bottom-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, -10},
         {100, 100},
         {{280, 470}, {380, 570}}},
    };
    for (const Case& c : cases) {
        // No screen size is set, so the cases rely on the input's default of 540 × 960.
        World world;
        auto& canvas = world.create_object("Canvas");
        canvas.add_component<Canvas>();
        auto& o = world.create_object("Widget", &canvas.transform());
        RectNode& n = node(o, c.amin, c.amax, c.pivot, c.pos, c.size);
        EXPECT_EQ(n.screen_rect(), c.expected) << c.what;
    }
}

// An object without a RectNode adds no box of its own: its children are laid out in the nearest
// node above it.
TEST(RectNode, NestedNodesPlaceInTheirParentAndPassThroughPlainObjects) {
    World world;
    auto& canvas = world.create_object("Canvas");
    canvas.add_component<Canvas>();
    node(canvas, {0, 0}, {0, 0}, {0, 0}, {999, 999}, {1, 1});  // a canvas's own node is ignored
    auto& panel = world.create_object("Panel", &canvas.transform());
    node(panel, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {200, 100});     // (100,200)-(300,300)
    auto& group = world.create_object("Group", &panel.transform());  // no RectNode
    auto& child = world.create_object("Child", &group.transform());
    // Stretched over the panel and not the group: 200 × 100 less 20 each way is 180 × 80, centred
    // in (100, 200)-(300, 300).
    RectNode& c = node(child, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    EXPECT_EQ(c.screen_rect(), (Rect{{110, 210}, {290, 290}}));
    // A canvas fills the screen, whatever offset its own node carries.
    EXPECT_EQ(canvas.get_component<RectNode>()->screen_rect(), (Rect{{0, 0}, {540, 960}}));

    // Without a canvas the topmost node lays out on the screen too.
    auto& loose = world.create_object("Loose");
    EXPECT_EQ(node(loose, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {40, 40}).screen_rect(),
              (Rect{{500, 0}, {540, 40}}));
}

// The first part checks the scale formula on its own, the second that layout really uses it.
TEST(RectNode, CanvasScaleFollowsWidthHeightOrBetween) {
    struct Case {
        Vec2 reference, screen;
        float match, scale;
    };
    // On a 1080 × 960 screen the width ratio is 2 and the height ratio 1. Half way between them is
    // √2, not 1.5, because the blend multiplies powers of the ratios instead of averaging them.
    const Case cases[] = {
        {{0, 0}, {1080, 1920}, 0, 1},  // no reference: one unit is a pixel
        {{540, 960}, {1080, 1920}, 0, 2},
        {{540, 960}, {1080, 960}, 0, 2},  // follows the width
        {{540, 960}, {1080, 960}, 1, 1},  // follows the height
        {{540, 960}, {1080, 960}, 0.5f, std::sqrt(2.0f)},
        {{1080, 1920}, {540, 960}, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Needs no world or object here, as the screen size is passed in.
        Canvas canvas;
        canvas.reference_resolution = c.reference;
        canvas.match_width_or_height = c.match;
        EXPECT_NEAR(canvas.scale_factor(c.screen), c.scale, 1e-5)
            << c.screen.x << "x" << c.screen.y << " m=" << c.match;
    }
    World world;
    world.input().set_screen_size({1080, 1920});
    auto& root = world.create_object("Canvas");
    root.add_component<Canvas>().reference_resolution = {540, 960};
    auto& button = world.create_object("Button", &root.transform());
    // At scale 2 the offset becomes -40 and the size 320 × 100, so from the corner (1080, 1920)
    // the box runs from (720, 1780) to (1040, 1880).
    RectNode& n = node(button, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {160, 50});
    EXPECT_FLOAT_EQ(n.scale_factor(), 2);
    EXPECT_EQ(n.screen_rect(), (Rect{{720, 1780}, {1040, 1880}}))
        << "offsets and sizes scale with the canvas";
}
