// Where the orbit camera stands: the relaxed focus point, the camera behind it along the look
// direction, the gravity alignment (6° per frame of 1/60 s at 360°/s, stopped while paused, kept
// without a source), and the box cast that pulls the camera in front of obstructions in a real
// physics world.

#include <cmath>

#include "game/gravity/gravity_plane.hpp"
#include "game/gravity/gravity_sphere.hpp"
#include "orbit_camera_test_support.hpp"
#include "platform/core/log.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

// Places an OrbitCamera in a live world and compares its focus point, alignment and position with
// values worked out by hand. A test sets fields in the wake_camera callback, moves the player or
// the gravity sources, steps frames and reads the result. Within a frame the focus point follows
// the player, gravity tilts the orbit rotation, and a box cast from the player towards the camera
// may shorten the distance. Table-driven tests build a new OrbitCameraScene for each case, so no
// focus point or alignment carries over.
class OrbitPlacementTest : public OrbitCameraTest {};

/// The angle in degrees between two directions.
float degrees_between(Vec3 a, Vec3 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    return std::acos(clamp(dot(a.normalized(), b.normalized()), -1.0f, 1.0f)) * k_rad_to_deg;
}

}  // namespace

TEST_F(OrbitPlacementTest, TheFocusPointRelaxesTowardsTheFocusObject) {
    struct Case {
        const char* what;
        float radius, centering;
        float away;      // where the player goes after the camera woke at the origin
        float expected;  // distance of the focus point from the player after one frame
        float time_scale = 1;
    };
    // Centering 0.5 leaves half the gap after one second, so one frame leaves 0.5^(1/60) ≈ 0.9885
    // of it: 0.5 becomes about 0.494.
    const float eased = 0.5f * std::pow(0.5f, k_frame);
    // In the last case centering alone would leave 4 × 0.9885 ≈ 3.95, but the radius allows 1, so
    // 1 wins. The paused case expects the same value as the running one.
    const Case cases[] = {
        {"radius 0: always on the object", 0, 0.5f, 3, 0},
        {"no centering, inside the radius: stays", 1, 0, 0.5f, 0.5f},
        {"no centering, outside the radius: pulled to it", 1, 0, 2, 1},
        {"closer than 0.01: no centering", 1, 0.5f, 0.005f, 0.005f},
        {"centering 0.5 over one frame", 1, 0.5f, 0.5f, eased},
        {"centering 1: on the object", 1, 1, 0.5f, 0},
        {"centering while paused (unscaled time)", 1, 0.5f, 0.5f, eased, 0},
        {"outside the radius with centering: the nearer of both", 1, 0.5f, 4, 1},
    };
    for (const Case& c : cases) {
        OrbitCameraScene s;
        s.wake_camera([&](OrbitCamera& o) {
            o.focusRadius = c.radius;
            o.focusCentering = c.centering;
        });
        EXPECT_EQ(s.orbit->focusPoint, Vec3{}) << c.what << ": the focus object's position when woken";
        s.world.set_time_scale(c.time_scale);
        const Vec3 target{c.away, 0, 0};
        // The player moves after waking; otherwise the focus point would start on it and there
        // would be no gap to relax.
        s.player->transform().set_position(target);
        s.frame();
        EXPECT_NEAR(distance(s.orbit->focusPoint, target), c.expected, 1e-5) << c.what;
        EXPECT_NEAR(s.orbit->focusPoint.y, 0, 1e-6) << c.what << ": on the line to the object";
        // It holds the focus point from before this frame's update, which is still the origin.
        EXPECT_EQ(s.orbit->previousFocusPoint, Vec3{}) << c.what;
    }
}

TEST_F(OrbitPlacementTest, TheCameraStandsDistanceBehindTheFocusPointAlongItsLook) {
    wake_camera([](OrbitCamera& o) {
        o.focusRadius = 0;
        o.distance = 8;
    });
    player->transform().set_position({1, 2, 3});
    frame();
    const Quat look = Quat::from_euler(45, 0, 0);
    EXPECT_TRUE(approx_equal(camera_object->transform().rotation(), look));
    // The look at 45° pitch is (0, −0.707, 0.707), so stepping back 8 from (1, 2, 3) gives about
    // (1, 7.657, −2.657).
    EXPECT_TRUE(approx_equal(camera_object->transform().position(),
                             Vec3{1, 2, 3} - (look * Vec3::forward()) * 8.0f, 1e-4f));
    EXPECT_TRUE(approx_equal(camera_object->transform().forward(), Vec3{0, -std::sqrt(0.5f), std::sqrt(0.5f)},
                             1e-5f));
}

TEST_F(OrbitPlacementTest, GravityTurningByNinetyDegreesTurnsTheCameraSixDegreesPerFrame) {
    SceneObject& plane = world.create_object("Tilted Plane");
    plane.transform().set_euler_angles({0, 0, 90});  // its up is world left
    plane.add_component<GravityPlane>();
    const Vec3 left{-1, 0, 0};
    // Confirms the direction gravity gives before the camera is tested against it, so a wrong
    // plane setup fails here and not as a camera error.
    ASSERT_TRUE(approx_equal(CustomGravity::GetUpAxis({}), left, 1e-5f));
    wake_camera();

    // 360°/s × 1/60 s = 6° per frame: after 14 frames the camera has turned 84°, and the last 6°
    // are left for the fifteenth.
    for (int k = 1; k <= 14; ++k) {
        frame();
        EXPECT_NEAR(degrees_between(camera_up(), Vec3::up()), 6.0f * static_cast<float>(k), 0.01f)
            << "frame " << k;
    }
    frame();
    EXPECT_NEAR(degrees_between(camera_up(), left), 0, 0.01f) << "the new up after 15 frames";
    // One more frame after arrival shows that the alignment stops at the new up and does not run
    // past it.
    frame();
    EXPECT_NEAR(degrees_between(camera_up(), left), 0, 0.01f);
    // The look is the orbit rotation carried by the alignment.
    EXPECT_TRUE(
        approx_equal(camera_object->transform().rotation(), orbit->gravityAlignment * orbit->orbitRotation));
    EXPECT_TRUE(approx_equal(camera_object->transform().up(),
                             orbit->gravityAlignment * (orbit->orbitRotation * Vec3::up())));
}

TEST_F(OrbitPlacementTest, GravityAlignmentStopsWhilePausedAndRotationGoesOn) {
    SceneObject& plane = world.create_object("Tilted Plane");
    plane.transform().set_euler_angles({0, 0, 90});
    plane.add_component<GravityPlane>();
    wake_camera();
    // One frame at full speed leaves a 6° tilt, a half-finished alignment that a pause could
    // wrongly carry on.
    frame();
    const Quat aligned = orbit->gravityAlignment;
    world.set_time_scale(0);
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, 1);
    frames(10);
    EXPECT_EQ(orbit->gravityAlignment, aligned);
    // Ten paused frames at 90°/s of unscaled time: 10 × 1.5° = 15°.
    EXPECT_NEAR(orbit->orbitAngles.y, 15, 1e-3);
    world.set_time_scale(0.5f);
    frame();
    // The 6° from before the pause plus one step of 3° at half scale.
    EXPECT_NEAR(degrees_between(camera_up(), Vec3::up()), 9, 0.01f) << "half the speed at time scale 0.5";
}

TEST_F(OrbitPlacementTest, WithoutAGravitySourceTheAlignmentStaysAsItIs) {
    auto& sphere_obj = world.create_object("Planet");
    sphere_obj.transform().set_position({0, -10, 0});
    auto& sphere = sphere_obj.add_component<GravitySphere>();
    (void)sphere;
    // With radius 0 the focus point sits exactly on the player, so the up axis is the one at the
    // player's position.
    wake_camera([](OrbitCamera& o) { o.focusRadius = 0; });
    player->transform().set_position({8, -4, 0});  // on the planet's shell, up (0.8, 0.6, 0)
    // The tilt from world up to (0.8, 0.6, 0) is about 53°, nine frames at 6° each, so 30 frames
    // are enough to settle.
    frames(30);
    const Quat tilted = orbit->gravityAlignment;
    ASSERT_NEAR(degrees_between(camera_up(), {0.8f, 0.6f, 0}), 0, 0.01f)
        << "the sphere has turned the camera";

    // Out of every source's reach: up axis (0, 0, 0); the camera keeps its tilt and stays finite.
    sphere_obj.set_active(false);
    // A zero up axis has no direction; normalizing it could spread NaN into the alignment and the
    // position, hence the finite checks below.
    ASSERT_EQ(CustomGravity::GetUpAxis({8, -4, 0}), Vec3{});
    frames(30);
    EXPECT_TRUE(approx_equal(orbit->gravityAlignment, tilted));
    const Vec3 p = camera_object->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(OrbitPlacementTest, AnObstructionPullsTheNearClipRectangleOntoIt) {
    // The camera looks along +z at the player from (0, 0, −5); walls stand between or beside.
    struct Case {
        const char* what;
        Vec3 wall_position, wall_size;
        bool trigger = false;
        int layer = 0;
        bool pulled;
    };
    // The two poles bracket the rectangle's half width: the first covers 0.07 to 0.09 from the
    // centre line and is hit, the second covers 0.19 to 0.21 and is missed. The wall at −6 lies
    // past the camera's place at −5, beyond the end of the cast.
    const Case cases[] = {
        {"a wall between", {0, 0, -3}, {20, 20, 0.2f}, false, 0, true},
        {"a trigger wall: ignored", {0, 0, -3}, {20, 20, 0.2f}, true, 0, false},
        {"a wall on a layer outside the mask", {0, 0, -3}, {20, 20, 0.2f}, false, 8, false},
        {"a wall behind the camera", {0, 0, -6}, {20, 20, 0.2f}, false, 0, false},
        // Thinner than the rectangle is wide and off the centre line: a ray would miss it.
        {"a pole inside the rectangle's half width", {0.08f, 0, -3}, {0.02f, 20, 0.2f}, false, 0, true},
        {"a pole just outside it", {0.2f, 0, -3}, {0.02f, 20, 0.2f}, false, 0, false},
    };
    for (const Case& c : cases) {
        OrbitCameraScene s;
        // The player's own ball: the cast starts inside it, so it never blocks the view.
        s.player->add_component<physics::SphereCollider>();
        SceneObject& wall = s.world.create_object("Wall");
        wall.transform().set_position(c.wall_position);
        wall.set_layer(c.layer);
        auto& box = wall.add_component<physics::BoxCollider>();
        box.set_size(c.wall_size);
        box.set_trigger(c.trigger);
        s.wake_camera([](OrbitCamera& o) {
            o.orbitAngles = {0, 0};
            o.focusRadius = 0;
            // All bits but bit 8 are set, so the wall on layer 8 is not seen while the default
            // layer is.
            o.obstructionMask = LayerMask{0xFFFFFFFFu & ~(1u << 8)};
        });
        s.frame();
        const Vec3 at = s.camera_object->transform().position();
        EXPECT_NEAR(at.x, 0, 1e-5) << c.what;
        EXPECT_NEAR(at.y, 0, 1e-5) << c.what;
        if (c.pulled) {
            // The cast comes from the player's side and meets the wall's +z face first: −3 + 0.1 =
            // −2.9. The camera then stands one near-clip distance behind that face.
            const float face = c.wall_position.z + c.wall_size.z * 0.5f;
            EXPECT_NEAR(at.z + s.camera->near_clip_plane, face, 0.01f)
                << c.what << ": the near-clip plane touches the face";
        } else {
            EXPECT_NEAR(at.z, -5, 1e-5) << c.what;
        }
        EXPECT_TRUE(approx_equal(s.camera_object->transform().rotation(), Quat::identity())) << c.what;
    }
}

TEST_F(OrbitPlacementTest, TheRectangleIsTheNearClipPlanesHalfSize) {
    wake_camera();
    camera->near_clip_plane = 0.5f;
    camera->field_of_view = 90;
    camera->aspect_ = 2;
    const Vec3 half = orbit->CameraHalfExtends();
    // Half height is 0.5 × tan(45°) = 0.5, and the aspect of 2 widens that to 1. The box has no
    // depth.
    EXPECT_NEAR(half.y, 0.5f, 1e-6);
    EXPECT_NEAR(half.x, 1.0f, 1e-6);
    EXPECT_EQ(half.z, 0);
}

TEST_F(OrbitPlacementTest, MissingFocusOrCameraIsReportedAndHandled) {
    {
        OrbitCameraScene s;
        // The capture starts before waking so that messages logged on waking are caught too.
        log::LogCapture logs;
        s.orbit->focus.reset();
        s.camera_object->transform().set_position({1, 2, 3});
        s.wake_camera();
        s.frames(3);
        EXPECT_TRUE(logs.contains("OrbitCamera on 'Orbit Camera': focus is not set"));
        EXPECT_EQ(s.camera_object->transform().position(), (Vec3{1, 2, 3})) << "it stays where it is";
    }
    {
        // No view::Camera: the obstruction is a line from the player to the camera.
        World w;
        SceneObject& target = w.create_object("Player");
        SceneObject& wall = w.create_object("Wall");
        wall.transform().set_position({0, 0, -3});
        wall.add_component<physics::BoxCollider>().set_size({20, 20, 0.2f});
        SceneObject& cam = w.create_object("Bare Camera");
        // Kept asleep until focus and angles are set, as this test has no wake_camera helper to do
        // it.
        cam.set_active(false);
        auto& bare = cam.add_component<OrbitCamera>();
        bare.focus = &target;
        bare.orbitAngles = {0, 0};
        log::LogCapture logs;
        cam.set_active(true);
        w.step_frame(k_frame);
        EXPECT_TRUE(logs.contains("OrbitCamera on 'Bare Camera': no Camera on the object"));
        EXPECT_EQ(bare.CameraHalfExtends(), Vec3{});
        // With no near-clip distance to add, the camera lands on the wall face itself, −3 + 0.1 =
        // −2.9.
        EXPECT_NEAR(cam.transform().position().z, -2.9f, 0.01f);
    }
}
