// The swipe runner's chase camera in the real physics world: idle until CanFollow, the desired
// point behind and above a moving target growing with its speed, the catch-up rates, and a
// target at rest keeping the last heading.

#include <gtest/gtest.h>

#include "game/cameras/camera_follow.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game::test {
namespace {

constexpr float k_step = 0.02f;

class CameraFollowTest : public ::testing::Test {
  protected:
    CameraFollowTest() {
        log::set_stdout_enabled(false);
        world.system<physics::PhysicsWorld>().set_gravity({});
        target = &world.create_object("Runner");
        target->transform().set_position({0, 0.5f, 0});
        body = &target->add_component<physics::RigidBody>();
        target->add_component<physics::SphereCollider>();
        camera = &world.create_object("Chase_Camera");
        camera->transform().set_position({0, 3, -6});
        follow = &camera->add_component<CameraFollow>();
        follow->target = Ref<SceneObject>(target);
    }
    ~CameraFollowTest() override { log::set_stdout_enabled(true); }
    void step() { world.step_frame(k_step); }

    World world;
    SceneObject* target = nullptr;
    physics::RigidBody* body = nullptr;
    SceneObject* camera = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, BeforeTheFirstTouchTheCameraDoesNotMove) {
    body->set_velocity({0, 0, 6});
    const Quat rotation = camera->transform().rotation();
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(camera->transform().position(), (Vec3{0, 3, -6}));
    EXPECT_EQ(camera->transform().rotation(), rotation);
}

TEST_F(CameraFollowTest, TheDesiredPointIsAboveAndBehindGrowingWithSpeedPlusOneStepOfTravel) {
    // Full catch-up in one step (50 × 0.02 = 1) puts the camera on the desired point itself.
    follow->followSpeed = 50;
    follow->rotationSpeed = 50;
    follow->set_CanFollow(true);
    body->set_velocity({0, 0, 6});
    const Vec3 p = target->transform().position();
    step();
    // height 2 + 6 / 3 above, distance 0 + 6 / 3 behind, plus 6 × 0.02 ahead.
    const Vec3 expected = p + Vec3{0, 0, 6 * k_step} + Vec3{0, 4, -2};
    EXPECT_TRUE(approx_equal(camera->transform().position(), expected, 1e-4f));
    EXPECT_TRUE(approx_equal(camera->transform().rotation(), Quat::identity(), 1e-2f))
        << "looks along the velocity";
}

TEST_F(CameraFollowTest, TheCameraClosesAFifthOfTheGapPerStepAtTheDefaultRates) {
    follow->set_CanFollow(true);
    body->set_velocity({6, 0, 0});
    const Vec3 p = target->transform().position();
    const Vec3 start = camera->transform().position();
    step();
    // Along +x the heading turns "behind" into −x.
    const Vec3 desired = p + Vec3{6 * k_step, 4, 0} + Vec3{-2, 0, 0};
    const Vec3 expected = start + (desired - start) * (5 * k_step);
    EXPECT_TRUE(approx_equal(camera->transform().position(), expected, 1e-4f));
    // The rotation goes 0.1 of the way from looking at the target to looking along +x.
    Transform& t = camera->transform();
    const Quat looking = look_rotation(p - start);
    EXPECT_TRUE(approx_equal(t.rotation(), slerp(looking, look_rotation({1, 0, 0}), 5 * k_step), 1e-2f));
}

TEST_F(CameraFollowTest, ATargetAtRestKeepsTheLastHeading) {
    follow->distance = 3;
    follow->set_CanFollow(true);
    body->set_velocity({6, 0, 0});
    step();
    body->set_velocity({});
    follow->followSpeed = 50;
    const Vec3 p = target->transform().position();
    step();
    // Still 3 behind along −x (not swung round to −z), 2 above.
    EXPECT_TRUE(approx_equal(camera->transform().position(), p + Vec3{-3, 2, 0}, 1e-4f));
    EXPECT_TRUE(approx_equal(follow->heading, look_rotation({1, 0, 0}), 1e-3f));
}

TEST_F(CameraFollowTest, DisabledItStopsFollowing) {
    follow->set_CanFollow(true);
    body->set_velocity({0, 0, 6});
    step();
    follow->set_enabled(false);
    const Vec3 at = camera->transform().position();
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(camera->transform().position(), at);
}

}  // namespace
}  // namespace fr::game::test
