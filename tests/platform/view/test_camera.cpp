// The camera without any drawing: which camera is the main one, the pointer ray through a screen
// point, world and screen points, and the clip-space matrices the renderer takes.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::view;

namespace {

constexpr float k_frame = 1.0f / 60.0f;

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
  protected:
    Camera& add_camera(const char* name, Vec3 position, Vec3 euler = {0, 0, 0}) {
        SceneObject& o = world.create_object(name);
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        return o.add_component<Camera>();
    }
    World world;
};

}  // namespace

TEST_F(CameraTest, MainIsTheFirstRunningTaggedCameraElseTheFirstRunningOne) {
    EXPECT_EQ(Camera::main(world), nullptr);
    Camera& plain = add_camera("plain", {});
    Camera& tagged_off = add_camera("tagged but disabled", {});
    tagged_off.object().set_tag("MainCamera");
    tagged_off.set_enabled(false);
    Camera& hidden = add_camera("tagged on an inactive object", {});
    hidden.object().set_tag("MainCamera");
    hidden.object().set_active(false);
    world.step_frame(k_frame);
    EXPECT_EQ(Camera::main(world), &plain);

    Camera& tagged = add_camera("tagged", {});
    tagged.object().set_tag("MainCamera");
    world.step_frame(k_frame);
    EXPECT_EQ(Camera::main(world), &tagged);

    tagged.set_enabled(false);
    world.step_frame(k_frame);
    EXPECT_EQ(Camera::main(world), &plain);
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessFixed) {
    Camera& cam = add_camera("cam", {});
    world.input().set_screen_size({540, 960});
    EXPECT_FLOAT_EQ(cam.aspect(), 540.0f / 960.0f);
    cam.aspect_ = 2.0f;
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    cam.aspect_ = 0.0f;
    world.input().set_screen_size({0, 0});  // no screen yet: square
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
}

TEST_F(CameraTest, PointerRaysStartOnTheNearPlaneThroughTheScreenPoint) {
    world.input().set_screen_size({200, 100});
    Camera& cam = add_camera("cam", {1, 2, 3}, {0, 90, 0});  // looking along +x
    cam.field_of_view = 90.0f;
    cam.near_clip_plane = 0.5f;

    Ray centre = cam.screen_point_to_ray({100, 50});
    expect_near(centre.origin, {1.5f, 2, 3});
    expect_near(centre.direction, {1, 0, 0});

    // The top edge at 90° vertical field of view: 45° up; the right edge with aspect 2 goes
    // two units sideways per unit forward (the camera's right is world −z here).
    Ray top = cam.screen_point_to_ray({100, 100});
    expect_near(top.direction, Vec3{1, 1, 0}.normalized());
    expect_near(top.origin, {1.5f, 2.5f, 3});
    Ray right = cam.screen_point_to_ray({200, 50});
    expect_near(right.direction, Vec3{1, 0, -2}.normalized());

    cam.orthographic = true;
    cam.orthographic_size = 4.0f;
    Ray ortho = cam.screen_point_to_ray({200, 100});  // top-right corner: (8, 4) off the axis
    expect_near(ortho.direction, {1, 0, 0});
    expect_near(ortho.origin, {1.5f, 6, -5});
}

TEST_F(CameraTest, WorldAndScreenPointsConvertBackAndForth) {
    world.input().set_screen_size({540, 960});
    Camera& cam = add_camera("cam", {0, 4, -6}, {30, 20, 0});
    const Vec3 points[] = {{0, 0, 0}, {1.5f, -0.5f, 3}, {-2, 1, 8}};
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        for (Vec3 p : points) {
            SCOPED_TRACE(ortho ? "orthographic" : "perspective");
            Vec3 s = cam.world_to_screen_point(p);
            EXPECT_GT(s.z, 0.0f);
            expect_near(cam.screen_to_world_point(s), p, 1e-3f);
        }
    }
    cam.orthographic = false;
    EXPECT_LT(cam.world_to_screen_point({0, 4, -10}).z, 0.0f);  // behind the camera
}

TEST_F(CameraTest, ProjectionPutsNearAndFarOnTheClipBounds) {
    world.input().set_screen_size({100, 100});
    Camera& cam = add_camera("cam", {0, 0, -5});
    cam.near_clip_plane = 1.0f;
    cam.far_clip_plane = 50.0f;
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        Mat4 clip = cam.projection_matrix() * cam.view_matrix();
        auto ndc_z = [&](float distance) {
            Vec3 p{0, 0, -5 + distance};
            float w = clip.at(3, 0) * p.x + clip.at(3, 1) * p.y + clip.at(3, 2) * p.z + clip.at(3, 3);
            float z = clip.at(2, 0) * p.x + clip.at(2, 1) * p.y + clip.at(2, 2) * p.z + clip.at(2, 3);
            return z / w;
        };
        EXPECT_NEAR(ndc_z(1.0f), -1.0f, 1e-4f);
        EXPECT_NEAR(ndc_z(50.0f), 1.0f, 1e-4f);
    }
}

TEST_F(CameraTest, AFitAspectKeepsAnOrthographicCamerasWidthOnNarrowerScreens) {
    // Size 5 laid out for 9:16 (2.8125 m either side): a 20:9 phone keeps those sides and shows
    // more height; a screen as wide or wider, or a camera without a fit aspect, shows its size.
    struct Case {
        const char* what;
        Vec2 screen;
        float fit_aspect;
        float half_width, half_height;
    };
    const Case cases[] = {
        {"9:16, fit 9:16", {540, 960}, 0.5625f, 2.8125f, 5.0f},
        {"20:9 portrait, fit 9:16", {720, 1600}, 0.5625f, 2.8125f, 6.25f},
        {"20:9 portrait, no fit", {720, 1600}, 0.0f, 2.25f, 5.0f},
        {"3:4 tablet, fit 9:16", {768, 1024}, 0.5625f, 3.75f, 5.0f},
    };
    Camera& cam = add_camera("cam", {0, 0, -10});
    cam.orthographic = true;
    cam.orthographic_size = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.input().set_screen_size(c.screen);
        cam.fit_aspect = c.fit_aspect;
        EXPECT_NEAR(cam.view_half_height(), c.half_height, 1e-4f);
        // The view's edges through every conversion the game uses: drawing, taps, points.
        const Vec3 corner = cam.world_to_screen_point({c.half_width, c.half_height, 0});
        EXPECT_NEAR(corner.x, c.screen.x, 0.01f);
        EXPECT_NEAR(corner.y, c.screen.y, 0.01f);
        const Ray ray = cam.screen_point_to_ray({c.screen.x, 0});
        EXPECT_NEAR(ray.origin.x, c.half_width, 1e-4f);
        EXPECT_NEAR(ray.origin.y, -c.half_height, 1e-4f);
        const Mat4 p = cam.projection_matrix();
        EXPECT_NEAR(p.at(0, 0), 1.0f / c.half_width, 1e-4f);
        EXPECT_NEAR(p.at(1, 1), 1.0f / c.half_height, 1e-4f);
    }
}
