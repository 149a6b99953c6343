// The frustum test the drawing passes cull with: boxes wholly outside a view-projection's volume
// are out; inside, partly inside, stretched or mirrored into it are in.

#include "platform/render/frustum.hpp"

#include <gtest/gtest.h>

#include "platform/core/world.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;

namespace {

struct BoxCase {
    const char* what;
    Vec3 position;
    Vec3 scale;
    bool inside;
};

}  // namespace

TEST(Frustum, TheClipCubeKeepsWhatReachesIntoItAndDropsWhatIsWhollyOutside) {
    // The identity maps the cube −1..1 onto itself: the simplest volume to reason about.
    const Frustum cube = Frustum::from_view_projection(Mat4{});
    const BoxCase cases[] = {
        {"inside", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
        {"right of it", {3, 0, 0}, {1, 1, 1}, false},
        {"left of it", {-3, 0, 0}, {1, 1, 1}, false},
        {"above it", {0, 3, 0}, {1, 1, 1}, false},
        {"below it", {0, -3, 0}, {1, 1, 1}, false},
        {"behind the near side", {0, 0, -3}, {1, 1, 1}, false},
        {"past the far side", {0, 0, 3}, {1, 1, 1}, false},
        {"straddling the right side", {1.2f, 0, 0}, {1, 1, 1}, true},
        {"just touching the top", {0, 1.5f, 0}, {1, 1, 1}, true},
        {"centred outside, stretched into it", {5, 0, 0}, {12, 1, 1}, true},
        {"mirrored inside", {0, 0, 0}, {-1, 1, 1}, true},
        {"mirrored outside", {-4, 0, 0}, {-1, 1, 1}, false},
        {"bigger than the whole cube", {0, 0, 0}, {10, 10, 10}, true},
    };
    for (const BoxCase& c : cases) {
        const Mat4 to_world = Mat4::trs(c.position, Quat{}, c.scale);
        EXPECT_EQ(cube.intersects(to_world, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), c.inside) << c.what;
    }
}

TEST(Frustum, AnObjectTurnedIntoTheVolumeIsKept) {
    const Frustum cube = Frustum::from_view_projection(Mat4{});
    // A long thin bar beside the cube lies outside; turned 90° about z it reaches into the cube.
    const Vec3 lo{-3, -0.05f, -0.05f}, hi{3, 0.05f, 0.05f};
    const Mat4 along_y = Mat4::trs({0, 2.5f, 0}, Quat{}, {1, 1, 1});
    EXPECT_FALSE(cube.intersects(along_y, lo, hi));
    const Mat4 turned = Mat4::trs({0, 2.5f, 0}, Quat::from_euler(0, 0, 90), {1, 1, 1});
    EXPECT_TRUE(cube.intersects(turned, lo, hi));
}

TEST(Frustum, APerspectiveCameraSeesAheadWithinItsAngleAndClipPlanes) {
    World world;
    world.input().set_screen_size({540, 960});
    auto& o = world.create_object("Camera");
    auto& cam = o.add_component<view::Camera>();
    cam.field_of_view = 60;
    cam.near_clip_plane = 0.3f;
    cam.far_clip_plane = 100;
    const Frustum f = Frustum::from_view_projection(cam.projection_matrix() * cam.view_matrix());
    // At 10 m ahead the view is 10 · tan 30° ≈ 5.77 m high and 0.5625 of that wide (± 3.25 m).
    const BoxCase cases[] = {
        {"ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -5}, {1, 1, 1}, false},
        {"far to the side", {20, 0, 10}, {1, 1, 1}, false},
        {"on the right edge", {3.6f, 0, 10}, {1, 1, 1}, true},
        {"past the right edge", {4.5f, 0, 10}, {1, 1, 1}, false},
        {"above the top edge", {0, 7.5f, 10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 120}, {1, 1, 1}, false},
        {"around the camera", {0, 0, 0}, {1, 1, 1}, true},
    };
    for (const BoxCase& c : cases)
        EXPECT_EQ(
            f.intersects(Mat4::trs(c.position, Quat{}, c.scale), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}),
            c.inside)
            << c.what;
}
