// PositionInterpolator: points along the span and past its ends, local points of relativeTo, a
// kinematic body moved during the next step (carrying a crate that stands on it), and no body.

#include <gtest/gtest.h>

#include "game/props/position_interpolator.hpp"
#include "platform/core/log.hpp"
#include "props_test_support.hpp"

namespace fr::game::props_test {
namespace {

// Checks where an interpolator puts things for a given t, with a tolerance on each axis because
// the points pass through float rotations and physics steps. The fixture's platform is a kinematic
// body that spans x from 0 to 2; Interpolate hands it a target and the next step carries it there,
// so tests step before reading the body's position. PointAt gives the same point without moving
// anything, and an interpolator without a body sets its own object's transform at once.
void expect_vec(Vec3 actual, Vec3 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class PositionInterpolatorTest : public ::testing::Test {
  protected:
    PositionInterpolatorTest() {
        log::set_stdout_enabled(false);
        SceneObject& o = world.create_object("Platform");
        // The object stays inactive until its body, collider and end points are set, so that
        // nothing starts half configured.
        o.set_active(false);
        platform = &o.add_component<physics::RigidBody>();
        platform->set_kinematic(true);
        o.add_component<physics::BoxCollider>().set_size({2, 0.2f, 2});
        interpolator = &o.add_component<PositionInterpolator>();
        interpolator->body = Ref<physics::RigidBody>(platform);
        interpolator->from = {0, 0, 0};
        interpolator->to = {2, 0, 0};
        o.set_active(true);
    }
    ~PositionInterpolatorTest() override { log::set_stdout_enabled(true); }

    World world;
    physics::RigidBody* platform = nullptr;
    PositionInterpolator* interpolator = nullptr;
};

TEST_F(PositionInterpolatorTest, TheBodyGoesToThePointForTUnclamped) {
    const std::pair<float, Vec3> cases[] = {
        {0, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {1, {2, 0, 0}}, {1.5f, {3, 0, 0}}, {-0.5f, {-1, 0, 0}}};
    // The point is from + t × (to − from) with no clamp: t = 1.5 gives x = 3, one unit past the
    // end, and t = −0.5 gives x = −1.
    for (const auto& [t, expected] : cases) {
        interpolator->Interpolate(t);
        step(world);
        expect_vec(platform->position(), expected, "t = " + std::to_string(t));
    }
}

TEST_F(PositionInterpolatorTest, WithRelativeToFromAndToAreLocalPointsOfThatObject) {
    SceneObject& frame = world.create_object("Frame");
    frame.transform().set_position({10, 0, 0});
    frame.transform().set_rotation(Quat::from_euler({0, 90, 0}));  // local +x turns towards world −z
    frame.transform().set_local_scale({2, 2, 2});
    interpolator->relativeTo = Ref<SceneObject>(&frame);
    expect_vec(interpolator->PointAt(0), {10, 0, 0}, "from");
    // Local x = 1.5 × 2 = 3; the scale makes it 6, the rotation turns it to z = −6, and the
    // frame's position adds x = 10.
    expect_vec(interpolator->PointAt(1.5f), {10, 0, -6}, "1.5: half a span beyond to");
    interpolator->Interpolate(1);
    step(world);
    expect_vec(platform->position(), {10, 0, -4}, "the body");
}

TEST_F(PositionInterpolatorTest, AKinematicPlatformCarriesWhatStandsOnIt) {
    // Gravity presses the crate onto the platform; without that contact there would be no friction
    // to carry it. The kinematic platform itself does not fall.
    world.system<physics::PhysicsWorld>().set_gravity({0, -9.81f, 0});
    SceneObject& crate = world.create_object("Crate");
    crate.set_active(false);
    // The platform's top is at 0.1 and half the crate is 0.25, so a centre at 0.35 starts it just
    // touching.
    crate.transform().set_position({0, 0.35f, 0});
    auto& crate_body = crate.add_component<physics::RigidBody>();
    crate.add_component<physics::BoxCollider>().set_size({0.5f, 0.5f, 0.5f});
    crate.set_active(true);
    step(world, 20);  // settles on the platform
    // Steps of 0.04 over 50 frames make 2 units in one second, slow enough for the crate to
    // follow.
    for (int i = 1; i <= 50; ++i) {
        interpolator->Interpolate(static_cast<float>(i) / 50);
        step(world);
    }
    step(world, 10);
    expect_vec(platform->position(), {2, 0, 0}, "platform");
    // The bound is looser than the platform's 2 because the crate may slip a little.
    EXPECT_GT(crate_body.position().x, 1.5f) << "friction carried the crate along";
}

// Without a body the interpolator moves its own object (no null dereference, no silent no-op).
TEST_F(PositionInterpolatorTest, WithoutABodyItMovesItsOwnObject) {
    SceneObject& sign = world.create_object("Sign");
    auto& own = sign.add_component<PositionInterpolator>();
    own.from = {0, 1, 0};
    own.to = {0, 3, 0};
    own.Interpolate(0.25f);
    // 1 + 0.25 × (3 − 1) = 1.5, read without a step because no physics body is involved.
    expect_vec(sign.transform().position(), {0, 1.5f, 0}, "own object");
}

}  // namespace
}  // namespace fr::game::props_test
