// AccelerationZone on the real physics world: the speed table along the zone's up axis, tilted
// zones keep the sideways parts, the rolling body is kept from snapping, and level data.

#include <gtest/gtest.h>

#include "../player/player_test_support.hpp"
#include "game/props/acceleration_zone.hpp"
#include "platform/core/log.hpp"
#include "props_test_support.hpp"

namespace fr::game::props_test {
namespace {

// Runs an acceleration zone against real physics bodies and compares the velocity left after a
// known number of 0.02 s steps. Each test builds its own world; most then set the zone's
// acceleration and speed, give a body a starting state and step. The zone acts during the step, so
// velocity is read afterwards. The fixture holds no scene state: it mutes the log's standard
// output, a global switch, and turns it back on when the test ends.
class AccelerationZoneTest : public ::testing::Test {
  protected:
    AccelerationZoneTest() { log::set_stdout_enabled(false); }
    ~AccelerationZoneTest() override { log::set_stdout_enabled(true); }
};

// Speed 10, step 0.02 s; the body floats inside the zone from the start: the first step's
// callbacks are its enter, each later one a stay.
TEST_F(AccelerationZoneTest, RisingSpeedMovesTowardsTheZoneSpeed) {
    struct Case {
        float acceleration, rising, steps, expected;
        const char* what;
    } cases[] = {
        {10, 3, 1, 3.2f, "rising at 3: one step of 10 × 0.02"},
        {10, 3, 3, 3.6f, "enter, then stays: every step"},
        {10, 12, 5, 12, "faster than the zone: left alone"},
        {10, -20, 1, -19.8f, "falling at −20: lifted by 0.2"},
        {10, -20, 4, -19.2f, "falling: lifted by 0.2 per step"},
        {0, 3, 1, 10, "acceleration 0: at once"},
        {1000, 3, 1, 10, "closer than one step: exactly the speed"},
    };
    for (const Case& k : cases) {
        // A new world per row, so that no ball or zone from an earlier row overlaps this one at
        // the origin.
        World world;
        auto& zone = make_trigger_zone<AccelerationZone>(world, "Pad", {0, 0, 0}, {4, 4, 4});
        zone.acceleration = k.acceleration;
        zone.speed = 10;
        auto& body = make_ball(world, "Ball", {0, 0, 0});
        body.set_velocity({0.5f, k.rising, -0.25f});
        float seen = 0;
        for (int i = 0; i < static_cast<int>(k.steps); ++i) {
            step(world);
            seen = body.velocity().y;
        }
        // The change is capped at 0.2 per step: from 3, three steps give 3.6; from −20, four give
        // −19.2. At acceleration 1000 one step could add 20, more than the 7 still missing, so the
        // result stops at 10.
        EXPECT_NEAR(seen, k.expected, 1e-4f) << k.what;
        EXPECT_NEAR(body.velocity().x, 0.5f, 1e-5f) << k.what;
        EXPECT_NEAR(body.velocity().z, -0.25f, 1e-5f) << k.what;
    }
}

TEST_F(AccelerationZoneTest, ATiltedZonePushesAlongItsOwnUpAndKeepsTheRest) {
    World world;
    // +90° about z turns the zone's up towards −x.
    auto& zone = make_trigger_zone<AccelerationZone>(world, "Booster", {}, {4, 4, 4}, {0, 0, 90});
    zone.acceleration = 0;
    zone.speed = 8;
    auto& body = make_ball(world, "Ball", {});
    body.set_velocity({0, 5, 1});
    step(world);
    const Vec3 v = body.velocity();
    // Up is now −x. The velocity along it starts at 0 and becomes 8, so x = −8, while y = 5 and z
    // = 1 are sideways to the zone and stay.
    EXPECT_NEAR(v.x, -8, 1e-4f);
    EXPECT_NEAR(v.y, 5, 1e-4f);
    EXPECT_NEAR(v.z, 1, 1e-4f);
}

TEST_F(AccelerationZoneTest, CollidersWithoutABodyAndBodiesOutsideAreUntouched) {
    World world;
    make_trigger_zone<AccelerationZone>(world, "Pad", {}, {2, 2, 2});
    SceneObject& rock = world.create_object("Rock");  // static collider inside the zone
    rock.add_component<physics::SphereCollider>();
    auto& outside = make_ball(world, "Far", {10, 0, 0});
    // The ball at x = 10 is far outside the box, which reaches 1 from the origin. The rock has no
    // velocity to check; the steps just have to get through its contact without a body.
    step(world, 3);
    EXPECT_EQ(outside.velocity().y, 0);
}

TEST_F(AccelerationZoneTest, ALaunchedRollingBodyDoesNotSnapBack) {
    World world;
    fr::game::test::make_gravity_plane(world);
    auto& zone = make_trigger_zone<AccelerationZone>(world, "Pad", {0, 0.5f, 0}, {2, 1, 2});
    zone.acceleration = 0;
    zone.speed = 9;
    fr::game::test::make_box(world, "Ground", {20, 1, 20}, {0, -0.5f, 0});
    auto p = fr::game::test::make_player(world, {0, 0.5f, 0});
    // 99 cannot pass the check for −1, so a probe that never ran makes the test fail.
    int steps_since_jump = 99;
    float rising = 0;
    auto& after = world.create_object("After").add_component<fr::game::test::StepProbe>();
    after.on_update = [&] {
        steps_since_jump = p.sphere->stepsSinceLastJump;
        rising = p.body->velocity().y;
    };
    step(world);
    EXPECT_EQ(steps_since_jump, -1) << "PreventSnapToGround";
    // 9 × (1 − 0.006) = 8.946: the probe sees the launch speed after one frame of steering.
    EXPECT_NEAR(rising, 9 * (1 - 0.3f * 0.02f), 1e-3f) << "launched at 9, then eased by the frame's steering";
    step(world, 10);
    EXPECT_GT(p.body->position().y, 1.5f) << "launched, not snapped back to the ground";
}

TEST_F(AccelerationZoneTest, EditorMinimumsApplyWithAWarning) {
    World world;
    log::LogCapture capture;
    SceneObject& o = world.create_object("Pad");
    auto& zone = o.add_component<AccelerationZone>();
    zone.acceleration = -1;
    zone.speed = -5;
    // The capture has to exist before this call, or the warning would not be recorded.
    apply_declared_ranges(zone, "AccelerationZone");  // as the level editor applies them
    EXPECT_EQ(zone.acceleration, 0);
    EXPECT_EQ(zone.speed, 0);
    EXPECT_TRUE(capture.contains(
        "AccelerationZone on 'Pad': speed -5 is outside the editor's range 0 or more; 0 is used"));
}

}  // namespace
}  // namespace fr::game::props_test
