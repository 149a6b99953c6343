// Outline rings: the offsets of the eight copies an outline is made of, the coverage the ring holds
// for a glyph (one layer leaving what the eight copies leave), its cell's quad round the glyph,
// the glyph moved into the ring's texture, glyphs past the ring's room, and a label outlined from
// the ring looking as it does with copies.

#include "platform/render/outline_ring.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "gl_fixture.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;

namespace {

/// A 16 × 16 atlas whose one glyph is the 2 × 1 block at (5, 7) … (6, 7) (rows top first), at
/// half and full coverage.
FontAtlas tiny_atlas() {
    FontAtlas a;
    a.pixel_size = 8;
    a.width = a.height = 16;
    a.pixels.assign(256, 0);
    a.pixels[7 * 16 + 5] = 128;
    a.pixels[7 * 16 + 6] = 255;
    return a;
}

/// The atlas's glyph laid out with its bottom-left at (100, 200) on screen.
GlyphQuad tiny_glyph() {
    GlyphQuad g;
    g.min = {100, 200};
    g.max = {102, 201};
    g.uv_min = {5.0f / 16, 8.0f / 16};
    g.uv_max = {7.0f / 16, 7.0f / 16};
    return g;
}

}  // namespace

TEST(OutlineRing, TheEightCopiesSitAtTheWidthOnTheSidesAndRoundedOnTheCorners) {
    const struct {
        float width;
        float side, corner;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 2}, {4, 4, 3}};
    for (const auto& c : cases) {
        int sides = 0, corners = 0;
        for (const Vec2 o : outline_offsets(c.width)) {
            if (o.x == 0 || o.y == 0) {
                sides += std::fabs(o.x + o.y) == c.side;
            } else {
                corners += std::fabs(o.x) == c.corner && std::fabs(o.y) == c.corner;
            }
        }
        EXPECT_EQ(sides, 4) << "width " << c.width;
        EXPECT_EQ(corners, 4) << "width " << c.width;
    }
}

TEST(OutlineRing, ACellHoldsWhatTheEightCopiesLeaveRoundTheGlyph) {
    const FontAtlas atlas = tiny_atlas();
    OutlineRing ring(atlas, 1);
    const std::optional<GlyphQuad> q = ring.ring_of(atlas, tiny_glyph());
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(ring.texture_width(), 16);
    EXPECT_EQ(ring.atlas_height(), 16);
    const auto [first, end] = ring.take_changed_rows();
    EXPECT_LT(first, end) << "rows to upload: the cleared ones and the cell";
    const auto none = ring.take_changed_rows();
    EXPECT_EQ(none.first, none.second) << "and then none";
    // The glyph itself moves into the ring's texture: the same texels, over a taller texture.
    const GlyphQuad moved = ring.in_texture(tiny_glyph());
    EXPECT_FLOAT_EQ(moved.uv_max.y * static_cast<float>(ring.texture_height()), 7.0f);
    EXPECT_FLOAT_EQ(moved.uv_min.y * static_cast<float>(ring.texture_height()), 8.0f);
    EXPECT_FLOAT_EQ(moved.uv_min.x, 5.0f / 16);
    // Width 1 reaches one pixel out; the cell keeps one pixel more: the quad grows by 2 a side.
    EXPECT_EQ(q->min.x, 98);
    EXPECT_EQ(q->min.y, 198);
    EXPECT_EQ(q->max.x, 104);
    EXPECT_EQ(q->max.y, 203);

    // Read the ring back at screen pixel (x, y) through the quad's texture coordinates.
    auto at = [&](int x, int y) {
        const float u = q->uv_min.x + (static_cast<float>(x) + 0.5f - q->min.x) / (q->max.x - q->min.x) *
                                          (q->uv_max.x - q->uv_min.x);
        const float v = q->uv_min.y + (static_cast<float>(y) + 0.5f - q->min.y) / (q->max.y - q->min.y) *
                                          (q->uv_max.y - q->uv_min.y);
        const int px = static_cast<int>(std::floor(u * static_cast<float>(ring.texture_width())));
        const int py =
            static_cast<int>(std::floor(v * static_cast<float>(ring.texture_height()))) - ring.atlas_height();
        return static_cast<int>(ring.cell_pixels()[static_cast<std::size_t>(py * ring.texture_width() + px)]);
    };
    // The glyph's pixels on screen: (100, 200) half covered, (101, 200) full.
    const struct {
        const char* what;
        int x, y;
        int expected;
    } cases[] = {
        {"left of the half pixel: only the copy shifted left from it", 99, 200, 128},
        {"above the full pixel: copies of both, the full one wins", 101, 201, 255},
        {"on the half pixel: the copy of the full one shifted left", 100, 200, 255},
        {"right of the full pixel", 102, 200, 255},
        {"a corner off the half pixel only", 99, 201, 128},
        {"two pixels out: nothing", 97, 200, 0},
        {"two above: nothing", 100, 202, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.what;
}

TEST(OutlineRing, GlyphsPastItsRoomOrLargerThanACellKeepTheirCopies) {
    FontAtlas atlas;
    atlas.pixel_size = 4;
    atlas.width = 128;
    atlas.height = 16;
    atlas.pixels.assign(128 * 16, 200);
    OutlineRing ring(atlas, 1);
    auto glyph_at = [](int x, int w) {
        GlyphQuad g;
        g.max = {static_cast<float>(w), 2};
        g.uv_min = {static_cast<float>(x) / 128, 2.0f / 16};
        g.uv_max = {static_cast<float>(x + w) / 128, 0};
        return g;
    };
    for (int i = 0; i < k_ring_cells; ++i) {
        // Distinct glyphs: one column apart (the ring knows a glyph by where it sits in the atlas).
        ASSERT_TRUE(ring.ring_of(atlas, glyph_at(i, 1)).has_value()) << i;
    }
    EXPECT_FALSE(ring.ring_of(atlas, glyph_at(k_ring_cells, 1)).has_value()) << "the ring is full";
    EXPECT_TRUE(ring.ring_of(atlas, glyph_at(3, 1)).has_value()) << "a glyph it holds stays";

    OutlineRing roomy(atlas, 1);
    EXPECT_FALSE(roomy.ring_of(atlas, glyph_at(0, 40)).has_value()) << "wider than a cell";
}

TEST(OutlineRing, ALabelOutlinedFromTheRingLooksAsItDoesWithTheEightCopies) {
    FR_REQUIRE_GL(view);
    World world;
    world.run().set_assets_dir(FR_SOURCE_DIR "/assets");
    auto& cam = world.create_object("Main Camera").add_component<view::Camera>();
    cam.clear_flags = view::ClearFlags::solid_color;
    cam.background_color = {0.5f, 0.7f, 1.0f, 1};
    auto& canvas = world.create_object("Canvas");
    canvas.add_component<ui::Canvas>();
    auto& o = world.create_object("label", &canvas.transform());
    auto& n = o.add_component<ui::RectNode>();
    n.anchor_min = n.anchor_max = {0, 0};
    n.pivot = {0, 0};
    n.anchored_position = {40, 400};
    n.size_delta = {460, 160};
    auto& label = o.add_component<ui::TextLabel>();
    label.text = "Level 10: 00:53";
    label.font_size = 48;
    label.outline_width = 3;

    // A hair below opaque, the outline is blended from its eight copies.
    label.outline_color = {0.1f, 0.1f, 0.2f, 254.0f / 255.0f};
    const Image copies = view->capture(world);
    const long long copies_triangles = view->renderer().last_frame().triangles;
    label.outline_color.a = 1;
    const Image ringed = view->capture(world);
    const long long ring_triangles = view->renderer().last_frame().triangles;

    ASSERT_EQ(copies.rgba.size(), ringed.rgba.size());
    int changed = 0, worst = 0;
    for (std::size_t i = 0; i < copies.rgba.size(); ++i) {
        const int d = std::abs(static_cast<int>(copies.rgba[i]) - static_cast<int>(ringed.rgba[i]));
        changed += d > 0;
        worst = std::max(worst, d);
    }
    EXPECT_GT(changed, 0) << "the picture was drawn a second way";
    EXPECT_LE(worst, 4) << "rounding only: a level or two of the ring's soft edge";
    // Text and ring: two triangles a glyph each, where the copies took eight quads a glyph.
    EXPECT_LT(ring_triangles * 3, copies_triangles);
}
