// `fruitroll run --screenshot`: the real renderer pictures a run with no display (the offscreen
// video driver). The picture holds the scene's objects where the camera projects them and the
// HUD's text in its corners. Skipped, saying why, only where no GL context can be made at all.

#include <gtest/gtest.h>

#include "app/register_types.hpp"
#include "app_test_support.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/render/texture.hpp"
#include "platform/view/camera.hpp"

#include "platform/window/offscreen_view.hpp"

using namespace fr;
using namespace fr::app::testing;

namespace {

const std::string k_level = std::string(FR_SOURCE_DIR) + "/tests/fixtures/window/screenshot_level.json";
const std::string k_assets = std::string(FR_SOURCE_DIR) + "/assets";

struct Px {
    int r, g, b;
};
Px at(const render::Image& img, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}
/// Near-white pixels (text on the HUD) in a rectangle, bottom-left origin.
int white_in(const render::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Px p = at(img, x, y);
            n += p.r > 235 && p.g > 235 && p.b > 235;
        }
    return n;
}

/// Skips the test when this machine cannot make any GL ES 3.0 context.
std::string gl_unavailable() {
    window::OffscreenView probe;
    std::string why;
    return probe.open(16, 16, why) ? std::string() : why;
}

render::Image shoot(const Scratch& s, const std::vector<std::string>& more, std::string& error) {
    std::vector<std::string> args = {"run",    "--screenshot", s.path("shot.png"), "--assets",
                                     k_assets, "--data-dir",   s.data_dir()};
    args.insert(args.end(), more.begin(), more.end());
    RunResult r = run_app(args);
    render::Image img;
    if (r.status != 0) {
        error = "fruitroll exited with " + std::to_string(r.status) + ": " + r.err;
        return img;
    }
    if (!render::load_image(s.path("shot.png"), img, error)) return {};
    return img;
}

}  // namespace

TEST(Screenshot, TheTestLevelShowsItsObjectsWhereTheCameraSaysAndItsHud) {
    if (auto why = gl_unavailable(); !why.empty())
        GTEST_SKIP() << "no OpenGL ES 3.0 context can be created: " << why;
    Scratch s;
    std::string error;
    render::Image img = shoot(s, {"--scene", k_level, "--frames", "3"}, error);
    ASSERT_FALSE(img.empty()) << error;
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);

    // Where the level's camera puts the ball and the crate.
    TypeRegistry registry;
    app::register_all_types(registry);
    World world;
    world.set_registry(registry);
    world.input().set_screen_size({540, 960});
    SceneLoadOptions options;
    options.assets_dir = k_assets;
    auto scene = load_scene_file(world, k_level, registry, options, error);
    ASSERT_TRUE(scene) << error;
    world.attach_loaded(std::move(scene->objects));
    const view::Camera* cam = view::Camera::main(world);
    ASSERT_TRUE(cam);
    const Vec3 ball = cam->world_to_screen_point(world.find_object("Ball")->transform().position());
    const Vec3 crate = cam->world_to_screen_point(world.find_object("Crate")->transform().position());
    Px b = at(img, static_cast<int>(ball.x), static_cast<int>(ball.y));
    EXPECT_GT(b.r, 200) << "the orange ball";
    EXPECT_GT(b.r, b.g + 40);
    EXPECT_GT(b.g, b.b + 40);
    Px c = at(img, static_cast<int>(crate.x), static_cast<int>(crate.y));
    EXPECT_GT(c.b, c.r + 60) << "the blue crate";
    Px ground = at(img, 270, 200);
    EXPECT_GT(ground.g, ground.r + 40) << "the green ground below";
    // The ball's blob shadow darkens the ground just in front of it (the ground has a collider).
    const Vec3 shade = cam->world_to_screen_point({0, 0, -0.6f});
    const Vec3 open_ground = cam->world_to_screen_point({-2, 0, -0.6f});
    Px in_shadow = at(img, static_cast<int>(shade.x), static_cast<int>(shade.y));
    Px lit = at(img, static_cast<int>(open_ground.x), static_cast<int>(open_ground.y));
    EXPECT_LT(in_shadow.g + 25, lit.g) << "the blob shadow";
    EXPECT_GT(in_shadow.g, in_shadow.r) << "a shadow on green ground, not a hole";
    Px sky = at(img, 270, 800);
    EXPECT_GT(sky.b, 180) << "the sky above the horizon";

    // The HUD: score top left, level top middle, clock top right, the start prompt at the bottom.
    EXPECT_GT(white_in(img, 0, 880, 150, 960), 150) << "score";
    EXPECT_GT(white_in(img, 180, 880, 360, 960), 300) << "level";
    EXPECT_GT(white_in(img, 390, 880, 540, 960), 200) << "clock";
    EXPECT_GT(white_in(img, 95, 60, 445, 130), 500) << "tap to start";
    EXPECT_EQ(white_in(img, 0, 300, 540, 700), 0) << "no stray text over the play field";
}

TEST(Screenshot, TheGameSceneShowsItsHudText) {
    if (auto why = gl_unavailable(); !why.empty())
        GTEST_SKIP() << "no OpenGL ES 3.0 context can be created: " << why;
    Scratch s;
    std::string error;
    render::Image img = shoot(s, {"--scene", "Game", "--frames", "10"}, error);
    ASSERT_FALSE(img.empty()) << error;
    // The level-flow HUD: score, "Level 1" and the clock along the top.
    EXPECT_GT(white_in(img, 0, 890, 180, 960), 100) << "score";
    EXPECT_GT(white_in(img, 180, 890, 360, 960), 200) << "level";
    EXPECT_GT(white_in(img, 360, 890, 540, 960), 150) << "clock";
}

TEST(Screenshot, BadArgumentsAndUnwritableFilesFailWithAMessage) {
    Scratch s;
    RunResult r = run_app({"run", "--screenshot", s.path("shot.jpg")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("expected a .png file"), std::string::npos) << r.err;
    if (auto why = gl_unavailable(); !why.empty())
        GTEST_SKIP() << "no OpenGL ES 3.0 context can be created: " << why;
    r = run_app({"run", "--screenshot", s.path("no/such/folder/shot.png"), "--assets", k_assets, "--data-dir",
                 s.data_dir(), "--scene", k_level, "--frames", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no picture was written"), std::string::npos) << r.err;
}
