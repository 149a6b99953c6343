// Texture scrolling: the offset after 2 s of game time, horizontal on the renderer's own copy,
// vertical on a shared level material (every renderer drawing it scrolls), and a paused game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/cameras/offset_move.hpp"
#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace fr::game::test {
namespace {

// Checks how far Offset_Move has scrolled a texture after a given stretch of game time. belt()
// builds a renderer with the component, seconds() steps the world, and the tests read the offset
// from the renderer's own material or from a shared one loaded through the MaterialLibrary. The
// expected values follow from 3.65 units per second of game time, counted downwards.
constexpr float k_frame = 1.0f / 60;

class OffsetMoveTest : public ::testing::Test {
  protected:
    OffsetMoveTest() {
        log::set_stdout_enabled(false);
        dir_ = std::filesystem::path(::testing::TempDir()) / "fr_offset_move";
        std::filesystem::create_directories(dir_ / "materials");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the world can load it.
        std::ofstream(dir_ / "materials" / "Conveyor.json") << R"({"color": "#808080"})";
        world.run().set_assets_dir(dir_);
    }
    ~OffsetMoveTest() override { log::set_stdout_enabled(true); }
    // The renderer is added first, so the component has a material to scroll when it starts.
    Offset_Move& belt(const char* name) {
        SceneObject& o = world.create_object(name);
        o.add_component<render::MeshRenderer>();
        return o.add_component<Offset_Move>();
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest count: 2 s over 1/60 could come out just under 120 and
        // would otherwise be cut to 119.
        for (int i = 0; i < static_cast<int>(s / k_frame + 0.5f); ++i) world.step_frame(k_frame);
    }

    std::filesystem::path dir_;
    World world;
};

void expect_offset(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(OffsetMoveTest, AfterTwoSecondsTheOwnMaterialIsAt7Point3) {
    Offset_Move& m = belt("Belt");
    seconds(2);
    ASSERT_NE(m.scrolled_material(), nullptr);
    auto* renderer = m.object().get_component<render::MeshRenderer>();
    EXPECT_TRUE(renderer->has_own_material()) << "only this renderer scrolls";
    expect_offset(renderer->material().main_texture_offset(), {-7.3f, 0}, "horizontal");
}

TEST_F(OffsetMoveTest, VerticalOnASharedMaterialScrollsEveryRendererDrawingIt) {
    Offset_Move& a = belt("Belt_A");
    a.IS_Y = true;
    // Naming a material makes the component scroll that shared asset instead of a copy of its own.
    a.Mat = {"materials/Conveyor.json"};
    SceneObject& other = world.create_object("Belt_B");
    auto& plain = other.add_component<render::MeshRenderer>();
    plain.set_material(a.Mat);
    seconds(2);
    // Vertical travel is −3.65 × 2 = −7.3. On the shared material the horizontal part stands at
    // 0.7, while Belt_C's own material below keeps 0.
    const Vec2 expected{0.7f, -7.3f};
    expect_offset(world.system<render::MaterialLibrary>().get(a.Mat)->texture_offset("_MainTex"), expected,
                  "shared");
    expect_offset(plain.shared_material()->main_texture_offset(), expected, "the other renderer");

    Offset_Move& own = belt("Belt_C");
    own.IS_Y = true;
    seconds(1);
    // Belt_C is created at 2 s and runs for one, yet its offset matches 3 s: it is worked out from
    // the world's game time, not summed up since the belt appeared.
    expect_offset(own.scrolled_material()->main_texture_offset(), {0, -3 * 3.65f}, "vertical, own material");
}

TEST_F(OffsetMoveTest, APausedGameStopsTheScrolling) {
    Offset_Move& m = belt("Belt");
    seconds(1);
    // Frames still run at scale 0, but game time stands at 1 s, and the offset with it.
    world.set_time_scale(0);
    seconds(1);
    expect_offset(m.scrolled_material()->main_texture_offset(), {-3.65f, 0}, "paused");
}

}  // namespace
}  // namespace fr::game::test
