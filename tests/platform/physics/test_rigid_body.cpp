// Rigid bodies through the real World frame loop: falling, the per-step order, forces, gravity,
// kinematic moves and teleports, run-time addition, sleep, time scale 0.

#include "physics_test_scene.hpp"

using namespace fr;
using namespace fr::physics;
using namespace fr::physics::test;

namespace {

class RigidBodyTest : public PhysicsScene {};

/// Writes the order of hooks and the poses they see.
struct StepProbe : Component {
    // Not owned. It points at the test's journal and must be set before the first step, since the
    // hooks use it unchecked.
    std::vector<std::string>* journal = nullptr;
    std::vector<float> heights_at_step;  // transform y seen by physics_step
    std::vector<float> heights_at_enter;
    // Runs before the simulation of its step, so the height noted is the one the previous step
    // left behind.
    void physics_step() override {
        heights_at_step.push_back(transform().position().y);
        journal->push_back("step");
    }
    // Runs after the simulation of its step, so this height already includes that step's movement.
    void on_trigger_enter(Collider&) override {
        heights_at_enter.push_back(transform().position().y);
        journal->push_back("enter");
    }
    void on_trigger_stay(Collider&) override { journal->push_back("stay"); }
};

/// Pushes its body once, in its first physics step.
struct PushOnce : Component {
    // Its unit depends on the mode: a force, an acceleration, an impulse or a change of velocity.
    Vec3 amount;
    ForceMode mode = ForceMode::force;
    bool at_point = false;
    Vec3 point;
    // Set at the first step and not cleared again, so later steps add nothing.
    bool done = false;
    void physics_step() override {
        if (done) return;
        done = true;
        auto* rb = get_component<RigidBody>();
        if (at_point)
            rb->add_force_at_position(amount, point, mode);
        else
            rb->add_force(amount, mode);
    }
};

}  // namespace

TEST_F(RigidBodyTest, ABodyFallsUnderGlobalGravityStepByStep) {
    SceneObject& ball = make_ball({0, 10, 0});
    auto* rb = ball.get_component<RigidBody>();
    const int n = 50;
    run_steps(n);
    // Bullet integrates velocity first, then position: after n steps of dt,
    // v = g·n·dt and y = y0 + g·dt²·n(n+1)/2.
    const double g = -9.81, dt = k_step;
    EXPECT_NEAR(rb->velocity().y, g * n * dt, 1e-4);
    // For 50 steps n(n+1)/2 is 1275, while the continuous formula g·t²/2 would amount to 1250. The
    // tolerance is tight enough to tell the two apart, so a change in the order of integration
    // shows up here.
    EXPECT_NEAR(ball.transform().position().y, 10 + g * dt * dt * n * (n + 1) / 2, 1e-3);
    EXPECT_FLOAT_EQ(rb->position().y, ball.transform().position().y) << "body and transform stay in step";
    // Each call of run_steps(n) has to give exactly n simulated steps; the other tests count on
    // this when they compute times.
    EXPECT_EQ(physics().stats().steps, n);
    EXPECT_EQ(ball.transform().position().x, 0.0f);
}

TEST_F(RigidBodyTest, PhysicsStepSeesTheStateBeforeTheStepAndCallbacksTheStateAfter) {
    SceneObject& ball = make_ball({0, 2, 0});
    make_trigger({0, 0, 0}, {4, 2.5f, 4});  // top at 1.25: the ball's bottom reaches it after a few steps
    auto& probe = ball.add_component<StepProbe>();
    probe.journal = &journal;
    std::vector<float> heights_after;
    // Stays -1 until the probe has noted an entry, then holds the index of that frame.
    int enter_frame = -1;
    // The expected journal is built alongside the run, because the frame of entry is not fixed in
    // advance.
    Lines expected;
    for (int frame = 0; frame < 20; ++frame) {
        world.step_frame(k_step);
        heights_after.push_back(ball.transform().position().y);
        expected.push_back("step");
        // Has to come before enter_frame is set below: the frame of entry logs "enter" only, and
        // "stay" begins with the frame after it.
        if (enter_frame >= 0) expected.push_back("stay");
        if (enter_frame < 0 && !probe.heights_at_enter.empty()) {
            enter_frame = frame;
            expected.push_back("enter");
        }
    }
    // Fatal because enter_frame is used as an index further down; this also rules out -1, the
    // value for a ball that never entered.
    ASSERT_GE(enter_frame, 5) << "the ball needs a few steps to reach the zone";
    ASSERT_EQ(probe.heights_at_step.size(), 20u);
    EXPECT_FLOAT_EQ(probe.heights_at_step[0], 2.0f);
    // What the hook sees in step i is what the world held after step i - 1, so nothing moves the
    // transform between the two.
    for (std::size_t i = 1; i < 20; ++i)
        EXPECT_FLOAT_EQ(probe.heights_at_step[i], heights_after[i - 1]) << "step " << i;
    // The enter callback came after the simulation of its step: the pose is that step's result.
    EXPECT_FLOAT_EQ(probe.heights_at_enter[0], heights_after[static_cast<std::size_t>(enter_frame)]);
    // take() also empties the journal, so the check after the double step sees only the four lines
    // of that frame.
    EXPECT_EQ(take(), expected) << "each step: the hook, then that step's callbacks";

    // Two steps in one frame interleave: hook, callbacks of step 1, hook, callbacks of step 2.
    world.step_frame(2 * k_step);
    EXPECT_EQ(take(), (Lines{"step", "stay", "step", "stay"}));
}

TEST_F(RigidBodyTest, TimeScaleZeroRunsNoStep) {
    SceneObject& ball = make_ball({0, 5, 0});
    auto& probe = ball.add_component<StepProbe>();
    probe.journal = &journal;
    run_steps(3);
    float y = ball.transform().position().y;
    long long steps = physics().stats().steps;
    // At scale 0 a frame brings no simulated time, so no fixed step comes due however many frames
    // run.
    world.set_time_scale(0);
    run_steps(30);
    // Exact comparison is meant: with no step run, nothing may write the transform at all.
    EXPECT_EQ(ball.transform().position().y, y);
    EXPECT_EQ(physics().stats().steps, steps);
    EXPECT_EQ(probe.heights_at_step.size(), 3u) << "no physics_step while paused";
    world.set_time_scale(1);
    run_steps(1);
    EXPECT_LT(ball.transform().position().y, y);
}

TEST_F(RigidBodyTest, ForceKindsChangeVelocityAsDocumented) {
    // Force and impulse are divided by the mass, the other two are not; force and acceleration are
    // multiplied by the step, the other two are not. A push of 10 on mass 2 thus gives 5 for an
    // impulse and 10 for a velocity change.
    struct Case {
        ForceMode mode;
        float expected_vx;  // after one step, for a push of 10 on a body of mass 2
    } cases[] = {
        {ForceMode::force, 10.0f / 2 * k_step},
        {ForceMode::acceleration, 10.0f * k_step},
        {ForceMode::impulse, 10.0f / 2},
        {ForceMode::velocity_change, 10.0f},
    };
    for (const Case& c : cases) {
        // A separate world for each mode, so the body starts at rest and the fixture's world stays
        // out of it.
        World w;
        SceneObject& o = w.create_object("body");
        auto& rb = o.add_component<RigidBody>();
        o.add_component<SphereCollider>();
        rb.set_mass(2);
        // Leaves the push as the only cause of motion, which the check for a vertical velocity of
        // exactly 0 needs.
        rb.set_use_gravity(false);
        auto& push = o.add_component<PushOnce>();
        push.amount = {10, 0, 0};
        push.mode = c.mode;
        w.step_frame(k_step);
        EXPECT_NEAR(rb.velocity().x, c.expected_vx, 1e-5) << "mode " << static_cast<int>(c.mode);
        EXPECT_EQ(rb.velocity().y, 0.0f);
        w.step_frame(k_step);
        // PushOnce adds nothing in this second step. If the force of the first were not cleared,
        // the velocity would grow again.
        EXPECT_NEAR(rb.velocity().x, c.expected_vx, 1e-5) << "forces last one step only";
    }
}

TEST_F(RigidBodyTest, AnImpulseAtAPointTurnsTheBody) {
    SceneObject& o = world.create_object("body");
    auto& rb = o.add_component<RigidBody>();
    o.add_component<BoxCollider>();
    rb.set_use_gravity(false);
    auto& push = o.add_component<PushOnce>();
    push.amount = {0, 0, 0.1f};
    push.mode = ForceMode::impulse;
    push.at_point = true;
    // A point in world space. The body sits at the origin, so this is also the lever arm r in the
    // formula below.
    push.point = {0.5f, 0, 0};
    world.step_frame(k_step);
    // The linear part does not depend on where the impulse acts: 0.1 divided by mass 1.
    EXPECT_NEAR(rb.velocity().z, 0.1f, 1e-5);
    // r × J = (0.5, 0, 0) × (0, 0, 0.1) = (0, −0.05, 0); a unit box of mass 1 has I = 1/6.
    EXPECT_NEAR(rb.angular_velocity().y, -0.05f * 6, 1e-3);
    EXPECT_NEAR(rb.angular_velocity().x, 0.0f, 1e-6);
}

TEST_F(RigidBodyTest, AngularSpeedIsLimited) {
    SceneObject& o = world.create_object("spinner");
    auto& rb = o.add_component<RigidBody>();
    o.add_component<SphereCollider>();
    rb.set_use_gravity(false);
    rb.set_angular_velocity({0, 100, 0});
    // The limit is applied by the setter itself, so the clamped value can be read back before any
    // step has run.
    EXPECT_FLOAT_EQ(rb.angular_velocity().y, 7.0f) << "default maximum 7 rad/s";
    rb.set_max_angular_velocity(50);
    // Set again because the first call had already cut the speed to 7; raising the limit does not
    // bring the lost speed back.
    rb.set_angular_velocity({0, 100, 0});
    run_steps(1);
    EXPECT_NEAR(rb.angular_velocity().length(), 50.0f * (1.0f / (1.0f + 0.05f * k_step)), 1e-2)
        << "angular drag 0.05 slows by 1 / (1 + drag × step)";
}

TEST_F(RigidBodyTest, GlobalGravityAndUseGravity) {
    SceneObject& a = make_ball({0, 10, 0}, 0.5f, "a");
    SceneObject& b = make_ball({5, 10, 0}, 0.5f, "b");
    b.get_component<RigidBody>()->set_use_gravity(false);
    EXPECT_EQ(physics().gravity(), (Vec3{0, -9.81f, 0}));
    physics().set_gravity({0, -3, 0});
    run_steps(10);
    EXPECT_NEAR(a.get_component<RigidBody>()->velocity().y, -3 * 10 * k_step, 1e-4);
    // Compared exactly: without gravity no force acts on b, so its pose must not drift at all.
    EXPECT_EQ(b.transform().position(), (Vec3{5, 10, 0}));
    b.get_component<RigidBody>()->set_use_gravity(true);
    run_steps(1);
    // Gravity counts from the moment it is switched on. One step gives -3 × step, with nothing
    // made up for the ten steps before.
    EXPECT_NEAR(b.get_component<RigidBody>()->velocity().y, -3 * k_step, 1e-5);
}

TEST_F(RigidBodyTest, ConstraintsFreezeAxes) {
    SceneObject& o = make_ball({0, 10, 0});
    auto* rb = o.get_component<RigidBody>();
    rb->set_constraints(RigidbodyConstraints::freeze_position_y | RigidbodyConstraints::freeze_rotation);
    // The push has an x and a y part of equal size. Only x may take effect, which shows that axes
    // are frozen one by one.
    rb->add_force({3, 3, 0}, ForceMode::velocity_change);
    rb->set_angular_velocity({1, 1, 1});
    run_steps(5);
    EXPECT_FLOAT_EQ(o.transform().position().y, 10.0f) << "no fall along a frozen axis";
    // The velocity change acts from the first step on, so five steps at speed 3 cover 15 × step.
    EXPECT_NEAR(o.transform().position().x, 3 * 5 * k_step, 1e-4);
    EXPECT_TRUE(approx_equal(o.transform().rotation(), Quat{})) << "frozen rotation";
}

TEST_F(RigidBodyTest, TransformMovedByCodeTeleportsTheBody) {
    make_floor();
    SceneObject& ball = make_ball({0, 0.5f, 0});
    // Lets the ball settle on the floor, so that it has practically no vertical speed when it is
    // teleported.
    run_steps(5);
    auto* rb = ball.get_component<RigidBody>();
    rb->set_velocity({1, 0, 0});
    ball.transform().set_position({4, 3, 0});
    run_steps(1);
    EXPECT_NEAR(rb->position().x, 4 + 1 * k_step, 1e-3) << "teleported, velocity kept";
    // The fall starts anew at y 3: one step from rest gives a speed of g × step and a drop of g ×
    // step².
    EXPECT_NEAR(rb->position().y, 3 - 9.81f * k_step * k_step, 1e-3);
}

TEST_F(RigidBodyTest, KinematicBodiesTeleportOrMoveSmoothly) {
    SceneObject& o = world.create_object("platform");
    o.add_component<BoxCollider>().set_size({2, 0.2f, 2});
    auto& rb = o.add_component<RigidBody>();
    rb.set_kinematic(true);
    run_steps(3);
    EXPECT_EQ(o.transform().position(), Vec3{}) << "gravity does not move a kinematic body";

    // Teleport: the transform set by code is taken over, with no velocity.
    o.transform().set_position({5, 0, 0});
    run_steps(1);
    // The body takes over the transform's new position exactly; it is not swept there from the old
    // one.
    EXPECT_EQ(rb.position(), (Vec3{5, 0, 0}));
    // A jump must not look like motion. Otherwise 5 units in one step would count as a huge speed.
    EXPECT_EQ(rb.velocity(), Vec3{});

    // A move: reached during the next step, with the velocity that takes.
    rb.move_position({5.1f, 0, 0});
    EXPECT_EQ(o.transform().position(), (Vec3{5, 0, 0})) << "not before the step";
    run_steps(1);
    EXPECT_NEAR(o.transform().position().x, 5.1f, 1e-5);
    // The velocity follows from the distance to the target over one step: 0.1 / step.
    EXPECT_NEAR(rb.velocity().x, 0.1f / k_step, 1e-2);
    run_steps(1);
    // The target is used up by the step that reaches it, so the velocity falls back to zero unless
    // move_position is called again.
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-4) << "no move, no velocity";
}

TEST_F(RigidBodyTest, AKinematicMoveCarriesABodyStandingOnIt) {
    SceneObject& platform = world.create_object("platform");
    platform.add_component<BoxCollider>().set_size({4, 0.2f, 4});
    auto& prb = platform.add_component<RigidBody>();
    prb.set_kinematic(true);
    SceneObject& box = world.create_object("box");
    // The platform's top is at y 0.1 and half the box is 0.5, so the box starts out resting on it
    // without a drop.
    box.transform().set_position({0, 0.6f, 0});
    box.add_component<BoxCollider>();
    box.add_component<RigidBody>();
    run_steps(30);  // settle
    // The targets are absolute positions 0.02 apart, one for each step, so the platform moves at a
    // steady speed and ends at x 0.4.
    for (int i = 1; i <= 20; ++i) {
        prb.move_position({0.02f * static_cast<float>(i), 0, 0});
        run_steps(1);
    }
    // Less than the platform's 0.4 is asked for, which leaves room for some slip while the box
    // gets up to speed.
    EXPECT_GT(box.transform().position().x, 0.25f) << "friction of the moving platform carries the box";
}

TEST_F(RigidBodyTest, ARigidBodyAddedAtRunTimeMakesAStaticColliderFall) {
    make_floor();
    SceneObject& crate = world.create_object("crate");
    crate.transform().set_position({0, 3, 0});
    crate.add_component<BoxCollider>();
    run_steps(10);
    EXPECT_EQ(crate.transform().position().y, 3.0f) << "static without a body";
    auto& rb = crate.add_component<RigidBody>();
    rb.set_mass(0.2f);
    // The new body is counted, and the existing collider attached to it, at once; neither waits
    // for a step.
    EXPECT_EQ(physics().stats().bodies, 1);
    EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), &rb);
    run_steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "rests on the floor";
}

TEST_F(RigidBodyTest, RemovingTheBodyLeavesItsColliderStatic) {
    SceneObject& crate = world.create_object("crate");
    crate.transform().set_position({0, 3, 0});
    auto& box = crate.add_component<BoxCollider>();
    auto& rb = crate.add_component<RigidBody>();
    run_steps(5);
    float y = crate.transform().position().y;
    // Only the body is switched off. Its collider stays enabled and has to go back to being static
    // by itself.
    rb.set_enabled(false);
    EXPECT_EQ(box.attached_rigidbody(), nullptr);
    EXPECT_TRUE(box.in_simulation());
    run_steps(5);
    // The pose at the moment of disabling is kept exactly; the crate neither falls further nor
    // returns to where it began.
    EXPECT_EQ(crate.transform().position().y, y);
    EXPECT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0})) << "still there as static geometry";
}

TEST_F(RigidBodyTest, BodiesSleepAfterRestingAndWakeWhenPushed) {
    make_floor();
    SceneObject& ball = make_ball({0, 0.5f, 0});
    auto* rb = ball.get_component<RigidBody>();
    run_steps(10);
    // Ten steps of rest are too few: a body must lie still for some time before it falls asleep.
    EXPECT_FALSE(rb->is_sleeping());
    run_steps(150);  // more than 2 s of rest
    EXPECT_TRUE(rb->is_sleeping());
    rb->add_force({1, 0, 0}, ForceMode::impulse);
    // The impulse wakes the body straight away, before any step has run.
    EXPECT_FALSE(rb->is_sleeping());
    rb->sleep();
    EXPECT_TRUE(rb->is_sleeping());
    // sleep() also discards motion: the impulse just given would otherwise have left a velocity.
    EXPECT_EQ(rb->velocity(), Vec3{});
    rb->wake_up();
    EXPECT_FALSE(rb->is_sleeping());
}

TEST_F(RigidBodyTest, DragSlowsTheBodyByTheDocumentedFactor) {
    // A RigidBody without a collider is simulated as well, and nothing can touch it, so drag alone
    // changes its speed.
    SceneObject& o = world.create_object("body");
    auto& rb = o.add_component<RigidBody>();
    rb.set_use_gravity(false);
    rb.set_drag(2);
    rb.set_velocity({10, 0, 0});
    run_steps(10);
    // Drag multiplies the speed by 1 / (1 + drag × step) in each step, so ten steps raise that
    // factor to the tenth power.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1.0f / (1.0f + 2 * k_step), 10.0f), 1e-3);
}

TEST_F(RigidBodyTest, AColliderReParentedUnderABodyMovesWithIt) {
    SceneObject& cart = make_ball({0, 0, 0}, 0.5f, "cart");
    auto* rb = cart.get_component<RigidBody>();
    rb->set_use_gravity(false);
    SceneObject& cargo = world.create_object("cargo");
    cargo.transform().set_position({3, 0, 0});
    auto& box = cargo.add_component<BoxCollider>();
    run_steps(1);
    EXPECT_EQ(box.attached_rigidbody(), nullptr);
    // From here on the cargo has a body above it in the hierarchy, so its collider has to leave
    // the static world and join the cart's body.
    cargo.transform().set_parent(&cart.transform());
    run_steps(1);
    EXPECT_EQ(box.attached_rigidbody(), rb);
    rb->set_velocity({0, 0, 5});
    run_steps(10);
    EXPECT_TRUE(physics().raycast({3, 5, 1}, {0, -1, 0}, 10.0f)) << "the cargo moved with the cart";
    // The box is half a unit deep on each side, so a miss at z 0 shows that it has moved on by
    // more than 0.5 and left no static copy behind.
    EXPECT_FALSE(physics().raycast({3, 5, 0}, {0, -1, 0}, 10.0f));
    // The cargo must keep its world position here. Its local position of (3, 0, 0), taken as a
    // world position, would put it back at z 0.
    cargo.transform().set_parent(nullptr);
    run_steps(1);
    EXPECT_EQ(box.attached_rigidbody(), nullptr);
    // The cart drives on for these steps. A cargo still attached would move out from under the ray
    // at z 1.
    run_steps(10);
    EXPECT_TRUE(physics().raycast({3, 5, 1}, {0, -1, 0}, 10.0f)) << "left behind as static geometry";
}
