// The depth pre-pass's choice: a batch draws its depth first only when the screen area its
// instances can cover pays for the second trip of its triangles. The area bound never falls
// below what a box really covers, grows with size and nearness, and is the whole screen for a
// box that reaches the camera; a small finely divided mesh is left out, the ground is not, and
// the picture is the one every batch pre-passed or none would draw.

#include "platform/render/depth_prepass.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "gl_fixture.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"

using namespace fr;
using namespace fr::render;

namespace {

// A camera at the origin looking along +z, 1000 pixels per metre at one metre.
constexpr ScreenScale k_perspective{1000.0f, false, 540.0f * 960.0f};
constexpr ScreenScale k_orthographic{50.0f, true, 540.0f * 960.0f};
constexpr Vec3 k_eye{0, 0, 0}, k_forward{0, 0, 1};
constexpr Vec3 k_lo{-0.5f, -0.5f, -0.5f}, k_hi{0.5f, 0.5f, 0.5f};  // a unit box

float bound(const ScreenScale& scale, Vec3 position, Vec3 euler, Vec3 size) {
    return screen_pixels_bound(scale, k_eye, k_forward, Mat4::trs(position, Quat::from_euler(euler), size),
                               k_lo, k_hi);
}

}  // namespace

TEST(DepthPrepass, TheAreaBoundCoversTheBoxAndGrowsWithItsSizeOnScreen) {
    const float unit_at_10 = bound(k_perspective, {0, 0, 10}, {}, {1, 1, 1});
    // Face on at 10 m the box covers a 100 × 100 pixel square; its bounding disc is larger.
    EXPECT_GE(unit_at_10, 100.0f * 100.0f);
    EXPECT_LE(unit_at_10, 3.0f * 100.0f * 100.0f);

    struct Case {
        const char* what;
        float area;
        float expected_ratio;  // to the unit box at 10 m
    };
    const Case cases[] = {
        {"twice as large", bound(k_perspective, {0, 0, 10}, {}, {2, 2, 2}), 4.0f},
        {"twice as far", bound(k_perspective, {0, 0, 20}, {}, {1, 1, 1}), 0.25f},
        {"off to the side at the same depth", bound(k_perspective, {3, 2, 10}, {}, {1, 1, 1}), 1.0f},
        {"mirrored", bound(k_perspective, {0, 0, 10}, {}, {-1, 1, 1}), 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.area / unit_at_10, c.expected_ratio, 1e-3f) << c.what;

    EXPECT_GE(bound(k_perspective, {0, 0, 10}, {30, 45, 10}, {1, 1, 1}), unit_at_10)
        << "turned, never smaller";
    EXPECT_GE(bound(k_perspective, {0, 0, 10}, {}, {4, 0.1f, 0.1f}), 400.0f * 10.0f)
        << "a thin rod's length counts";
}

TEST(DepthPrepass, ABoxReachingTheCameraOrFillingTheScreenCountsAsTheWholeScreen) {
    const struct {
        const char* what;
        Vec3 position;
        Vec3 size;
    } cases[] = {
        {"round the camera", {0, 0, 0.2f}, {1, 1, 1}},
        {"behind the camera", {0, 0, -5}, {1, 1, 1}},
        {"huge in front", {0, 0, 30}, {100, 100, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bound(k_perspective, c.position, {}, c.size), k_perspective.screen_pixels) << c.what;
}

TEST(DepthPrepass, AnOrthographicCameraSizesByScaleAlone) {
    const float near_box = bound(k_orthographic, {0, 0, 2}, {}, {1, 1, 1});
    EXPECT_FLOAT_EQ(near_box, bound(k_orthographic, {0, 0, 40}, {}, {1, 1, 1}));
    const float radius_px = 50.0f * std::sqrt(3.0f) / 2.0f;
    EXPECT_NEAR(near_box, 3.14159265f * radius_px * radius_px, 1.0f);
}

TEST(DepthPrepass, TheChoiceWeighsAreaAgainstTriangles) {
    EXPECT_TRUE(worth_prepass(k_prepass_pixels_per_triangle * 12, 12));
    EXPECT_FALSE(worth_prepass(k_prepass_pixels_per_triangle * 12 - 1, 12));
    EXPECT_TRUE(worth_prepass(540.0f * 960.0f, 1024)) << "a sphere filling the screen";
    EXPECT_FALSE(worth_prepass(2000.0f, 1024)) << "a sphere a few dozen pixels wide";
}

TEST(DepthPrepass, ASmallFinelyDividedMeshIsLeftOutAndThePictureStaysTheSame) {
    FR_REQUIRE_GL(view);
    World world;
    world.run().set_assets_dir(FR_SOURCE_DIR "/tests/fixtures/render");
    fr::test::add_camera_and_sun(world, {0, 4, -8}, 20);
    auto mesh = [&](PrimitiveMesh kind, Vec3 position, Vec3 scale, Color color) -> SceneObject& {
        return fr::test::add_mesh(world, kind, position, scale, color).object();
    };
    // The ground and a post (one batch of boxes), and a small sphere lamp on the post: half hidden
    // by a second post in front of it, the rest over the ground.
    mesh(PrimitiveMesh::box, {0, -0.5f, 10}, {20, 1, 40}, {0.4f, 0.7f, 0.4f, 1});
    mesh(PrimitiveMesh::box, {0.5f, 0.75f, 9.5f}, {0.3f, 1.5f, 0.3f}, {0.5f, 0.5f, 0.55f, 1});
    mesh(PrimitiveMesh::box, {0.9f, 1.75f, 10}, {0.3f, 3.5f, 0.3f}, {0.5f, 0.5f, 0.55f, 1});
    SceneObject& lamp =
        mesh(PrimitiveMesh::sphere, {0.6f, 1.8f, 10}, {0.6f, 0.6f, 0.6f}, {1, 0.85f, 0.2f, 1});

    Renderer& renderer = view->renderer();
    struct Step {
        const char* what;
        Vec3 lamp_at;
        int prepassed;  // batches: the boxes always, the sphere only when large on screen
    };
    const Step steps[] = {
        {"the lamp small and far", {0.6f, 1.8f, 10}, 1},
        {"the lamp right in front of the camera", {0, 3.6f, -6.5f}, 2},
    };
    for (const Step& s : steps) {
        lamp.transform().set_position(s.lamp_at);
        renderer.set_depth_prepass(false);
        const Image plain = view->capture(world);
        EXPECT_EQ(renderer.last_frame().prepass_batches, 0) << s.what;
        renderer.set_depth_prepass(true);
        const Image prepassed = view->capture(world);
        EXPECT_EQ(renderer.last_frame().prepass_batches, s.prepassed) << s.what;
        ASSERT_TRUE(fr::test::has_variation(prepassed, 0, 0, prepassed.width, prepassed.height)) << s.what;
        ASSERT_EQ(plain.rgba.size(), prepassed.rgba.size());
        EXPECT_EQ(fr::test::differing_bytes(plain, prepassed), 0u) << s.what;
    }
}
