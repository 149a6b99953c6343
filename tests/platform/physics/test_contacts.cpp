// Contacts and triggers through the real World frame loop and a real Bullet world: enter / stay /
// exit on both sides, normals, disabled receivers, sleeping bodies, deactivation, destruction,
// run-time changes (trigger flag, radius, shared material), kinematic triggers, compound bodies.

#include "physics_test_scene.hpp"

using namespace fr;
using namespace fr::physics;
using namespace fr::physics::test;

namespace {

class ContactsTest : public PhysicsScene {
  protected:
    /// Runs steps until a step writes journal lines; returns them (empty after `limit` steps).
    Lines run_until_lines(int limit) {
        // The journal is not cleared first: lines left over from earlier steps would end the run
        // after its first step and be returned with the new ones.
        for (int i = 0; i < limit; ++i) {
            run_steps(1);
            if (!journal.empty()) return take();
        }
        return {};
    }
};

/// Turns its trigger into a solid loose body of mass 0.2 when the ball touches it.
struct TurnsSolidOnTouch : Component {
    // Any object but the ball is ignored, and so is a second touch, because the body added here
    // makes the guard return early. The trigger flag is cleared before the body is added, so the
    // new body starts with a solid collider.
    void on_trigger_enter(Collider& other) override {
        if (other.object().name() != "ball" || get_component<RigidBody>()) return;
        get_component<SphereCollider>()->set_trigger(false);
        object().add_component<RigidBody>().set_mass(0.2f);
    }
};

/// Takes its own object's collider out of the world on a contact (a pickup switching off).
struct SwitchesOffOnTouch : Component {
    void on_trigger_enter(Collider&) override { get_component<Collider>()->set_enabled(false); }
    void on_collision_enter(const Collision&) override { get_component<Collider>()->set_enabled(false); }
};

struct DestroysItselfOnTouch : Component {
    // The object outlives this call: it is freed at the end of the frame, so the rest of the
    // step's callbacks can still name it.
    void on_trigger_enter(Collider&) override { world().destroy(object()); }
};

}  // namespace

TEST_F(ContactsTest, CollisionsEnterStayAndExitOnBothSides) {
    SceneObject& floor = make_floor();
    SceneObject& ball = make_ball({0, 2, 0});
    record(floor);
    record(ball);
    // The floor entered the world first, so it hears of each pair first.
    EXPECT_EQ(run_until_lines(100), (Lines{"floor collision-enter ball", "ball collision-enter floor"}));
    // Each step must give exactly one stay per side, in the same order as the enter. A missing
    // line, a second enter or an early exit stops the test at that step.
    for (int i = 0; i < 40; ++i) {
        run_steps(1);
        ASSERT_EQ(take(), (Lines{"floor collision-stay ball", "ball collision-stay floor"})) << "step " << i;
    }
    // The jump leaves the ball's lowest point at 5 - 0.5 = 4.5 above the floor, so the pair ends
    // in the next step. The ten steps after that are too few for the ball to fall back, and the
    // journal stays empty.
    ball.transform().set_position({0, 5, 0});
    run_steps(1);
    EXPECT_EQ(take(), (Lines{"floor collision-exit ball", "ball collision-exit floor"}));
    run_steps(10);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(ContactsTest, ContactNormalsPointTowardsTheReceiver) {
    SceneObject& floor = make_floor();
    // With radius 0.5 and its centre at 0.5, the ball starts out just touching the floor, so there
    // is no fall or bounce to wait for.
    SceneObject& ball = make_ball({0, 0.5f, 0});
    auto& on_floor = record(floor);
    auto& on_ball = record(ball);
    run_steps(20);
    // These two checks guard the loops below, which would pass without testing anything if no
    // contact had been recorded. Equal sizes mean both sides were given the same set of points.
    ASSERT_FALSE(on_ball.contacts.empty());
    ASSERT_EQ(on_ball.contacts.size(), on_floor.contacts.size());
    for (const ContactPoint& p : on_ball.contacts) {
        EXPECT_TRUE(approx_equal(p.normal, Vec3::up(), 1e-4f)) << "the floor pushes the ball up";
        EXPECT_NEAR(p.point.y, 0.0f, 0.01f);
        EXPECT_LE(p.separation, 0.01f);
        EXPECT_EQ(p.this_collider, ball.get_component<SphereCollider>());
        EXPECT_EQ(p.other_collider, floor.get_component<BoxCollider>());
    }
    for (const ContactPoint& p : on_floor.contacts) {
        EXPECT_TRUE(approx_equal(p.normal, Vec3::down(), 1e-4f));
        EXPECT_EQ(p.this_collider, floor.get_component<BoxCollider>());
    }
    EXPECT_EQ(on_ball.other_body, nullptr) << "static geometry has no rigid body";
    EXPECT_EQ(on_floor.other_body, ball.get_component<RigidBody>());
    EXPECT_EQ(on_ball.this_collider, ball.get_component<SphereCollider>());
    // The floor holds the ball up: about m·g·dt per step, towards the ball.
    EXPECT_NEAR(on_ball.impulse.y, 9.81f * k_step, 0.02f);
    // Both sides are told of the same push, each from its own point of view, so the floor's value
    // is the ball's with the sign turned.
    EXPECT_NEAR(on_floor.impulse.y, -9.81f * k_step, 0.02f);
}

TEST_F(ContactsTest, TriggersEnterStayAndExitAndReachDisabledComponents) {
    make_floor();
    // The zone spans y = 2.5 to 3.5. The ball starts above it with its lowest point at 5.5, falls
    // right through and lands on the floor, so one run covers enter, stay and exit.
    SceneObject& zone = make_trigger({0, 3, 0}, {4, 1, 4});
    SceneObject& ball = make_ball({0, 6, 0});
    auto& on_zone = record(zone);
    auto& on_ball = record(ball);
    on_zone.set_enabled(false);
    on_ball.set_enabled(false);
    run_steps(150);
    Lines lines = take();
    // Index of the first line equal to `l`, or the number of lines if there is none. A missing
    // stay therefore fails the order checks below: its index would be past that of the exit.
    auto first = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) - lines.begin();
    };
    EXPECT_EQ(count(lines, "zone trigger-enter ball"), 1);
    EXPECT_EQ(count(lines, "ball trigger-enter zone"), 1);
    EXPECT_EQ(count(lines, "zone trigger-exit ball"), 1);
    EXPECT_EQ(count(lines, "ball trigger-exit zone"), 1);
    EXPECT_GT(on_zone.trigger_stays, 5);
    // Stays come in pairs, one per side for each step, so the two counters must agree whatever the
    // length of the fall.
    EXPECT_EQ(on_zone.trigger_stays, on_ball.trigger_stays);
    EXPECT_LT(first("zone trigger-enter ball"), first("zone trigger-stay ball"));
    EXPECT_LT(first("zone trigger-stay ball"), first("zone trigger-exit ball"));
    EXPECT_EQ(count(lines, "ball collision-enter floor"), 1) << "a trigger does not stop the ball";
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

TEST_F(ContactsTest, ASleepingBodyKeepsStayingInATrigger) {
    make_floor();
    // The zone spans y = -1 to 2, so it holds the resting ball and also reaches into the floor.
    // The count below still rises by one per step: the static floor adds no stays of its own.
    SceneObject& zone = make_trigger({0, 0.5f, 0}, {4, 3, 4});
    SceneObject& ball = make_ball({0, 0.5f, 0});
    auto& on_zone = record(zone);
    run_steps(200);
    ASSERT_TRUE(ball.get_component<RigidBody>()->is_sleeping());
    // Drops the lines written so far, so the exit count at the end covers just the ten steps after
    // the ball fell asleep.
    take();
    int stays = on_zone.trigger_stays;
    run_steps(10);
    EXPECT_EQ(on_zone.trigger_stays, stays + 10);
    EXPECT_EQ(count(take(), "zone trigger-exit ball"), 0);
}

TEST_F(ContactsTest, AnObjectDeactivatedInsideATriggerLeavesWithoutExit) {
    SceneObject& zone = make_trigger({0, 0, 0}, {2, 2, 2});
    SceneObject& ball = make_ball({0, 0, 0});
    // Without gravity the ball stays at the zone's centre, so what ends or starts the pair here is
    // the activation and not a movement.
    ball.get_component<RigidBody>()->set_use_gravity(false);
    record(zone);
    record(ball);
    run_steps(3);
    EXPECT_EQ(count(take(), "zone trigger-enter ball"), 1);
    ball.set_active(false);
    run_steps(5);
    EXPECT_EQ(take(), Lines{}) << "no exit: the collider left the world";
    // The pair was forgotten when the ball left, so the return counts as a first touch and reports
    // an enter on both sides, although neither object has moved.
    ball.set_active(true);
    run_steps(1);
    EXPECT_EQ(take(), (Lines{"zone trigger-enter ball", "ball trigger-enter zone"}));
}

TEST_F(ContactsTest, AColliderOnAnInactiveObjectOrDisabledTakesPartInNothing) {
    SceneObject& ball = make_ball({0, 0, 0});
    ball.get_component<RigidBody>()->set_use_gravity(false);
    SceneObject& zone = make_trigger({0, 0, 0}, {2, 2, 2});
    zone.set_active(false);
    // The helper builds a trigger; the next two lines make it a solid wall and then take it out of
    // the world. It spans z = 4.5 to 5.5.
    SceneObject& wall = make_trigger({0, 0, 5}, {2, 2, 1}, "wall");
    wall.get_component<BoxCollider>()->set_trigger(false);
    wall.get_component<BoxCollider>()->set_enabled(false);
    record(ball);
    record(zone);
    run_steps(5);
    EXPECT_EQ(take(), Lines{});
    RaycastHit hit;
    // The ray starts at z = 10 and is 8 long, so it ends at z = 2. It crosses the wall's place but
    // stops short of the ball at the origin, which leaves the wall as the one thing it could hit.
    EXPECT_FALSE(physics().raycast({0, 0, 10}, {0, 0, -1}, hit, 8.0f)) << "the disabled wall is not hit";
    std::vector<Collider*> found;
    // The ball and the inactive zone both cover the origin, so a count of 1 shows that the zone
    // was left out.
    EXPECT_EQ(physics().overlap_sphere({0, 0, 0}, 0.1f, found), 1) << "only the ball";
    EXPECT_FALSE(zone.get_component<BoxCollider>()->in_simulation());
    zone.set_active(true);
    run_steps(1);
    // The ball is named first here because the zone joined the world later, on its activation,
    // although both objects were created before the first step.
    EXPECT_EQ(take(), (Lines{"ball trigger-enter zone", "zone trigger-enter ball"}));
    wall.get_component<BoxCollider>()->set_enabled(true);
    // No step runs between enabling the wall and this ray: queries must find a collider as soon as
    // it is back.
    EXPECT_TRUE(physics().raycast({0, 0, 10}, {0, 0, -1}, hit, 8.0f));
}

TEST_F(ContactsTest, AnObjectDestroyedInItsCallbackReportsNothingMore) {
    SceneObject& coin = make_trigger({0, 2, 0}, {1, 1, 1}, "coin");
    coin.add_component<DestroysItselfOnTouch>();
    make_floor();
    SceneObject& ball = make_ball({0, 4, 0});
    record(ball);
    // Taken while the coin is still in the world, so the count at the end must be lower by exactly
    // one: the coin's collider is gone, the floor's and the ball's remain.
    int colliders = physics().stats().colliders;
    run_steps(100);
    Lines lines = take();
    EXPECT_EQ(count(lines, "ball trigger-enter coin"), 1) << "both sides hear the enter of that step";
    EXPECT_EQ(count(lines, "ball trigger-stay coin"), 0);
    EXPECT_EQ(count(lines, "ball trigger-exit coin"), 0);
    EXPECT_EQ(physics().stats().colliders, colliders - 1);
}

TEST_F(ContactsTest, AColliderSwitchedOffInItsOwnCallbackStillLetsEveryListenerHearThatContact) {
    // Whichever side switches off, and whichever side's callbacks run first (the collider that
    // entered the world first), every component of both objects hears the enter of that step,
    // and nothing more follows.
    struct Case {
        const char* name;
        bool ball_first;     // the ball enters the world before the other object
        bool ball_switches;  // the ball's collider switches off (else the other's)
        bool trigger;        // a trigger zone (else a solid crate)
    } cases[] = {
        {"zone first, zone switches", false, false, true},
        {"ball first, zone switches", true, false, true},
        {"zone first, ball switches", false, true, true},
        {"ball first, ball switches", true, true, true},
        {"crate first, crate switches", false, false, false},
        {"ball first, crate switches", true, false, false},
        {"crate first, ball switches", false, true, false},
        {"ball first, ball switches (crate)", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a world of its own rather than the fixture's, because the order in which
        // colliders enter must start afresh.
        World w;
        std::vector<std::string> lines;
        auto recorder = [&](SceneObject& o) {
            auto& r = o.add_component<Recorder>();
            r.journal = &lines;
        };
        auto make_other = [&]() -> SceneObject& {
            SceneObject& o = w.create_object("other");
            o.transform().set_position({0, 0, 0});
            auto& box = o.add_component<BoxCollider>();
            box.set_size({2, 1, 2});
            box.set_trigger(c.trigger);
            return o;
        };
        auto make_falling_ball = [&]() -> SceneObject& {
            SceneObject& o = w.create_object("ball");
            // In the trigger cases the ball starts inside the zone and floats there. In the crate
            // cases it falls: the crate's top is at 0.5 and the ball's lowest point at 1.2 - 0.5 =
            // 0.7, so it drops 0.2 before touching.
            o.transform().set_position({0, c.trigger ? 0.0f : 1.2f, 0});
            o.add_component<RigidBody>().set_use_gravity(!c.trigger);
            o.add_component<SphereCollider>().set_radius(0.5f);
            return o;
        };
        SceneObject* ball = nullptr;
        SceneObject* other = nullptr;
        if (c.ball_first) {
            ball = &make_falling_ball();
            other = &make_other();
        } else {
            other = &make_other();
            ball = &make_falling_ball();
        }
        SceneObject& switching = c.ball_switches ? *ball : *other;
        // Listeners before and after the one that switches off, on both objects.
        recorder(*ball);
        recorder(*other);
        // Added between two recorders on the same object, so one listener comes before the
        // switch-off and one after it. The second would miss the contact if disabling the collider
        // cut the delivery short.
        switching.add_component<SwitchesOffOnTouch>();
        recorder(*ball);
        recorder(*other);
        for (int i = 0; i < 60; ++i) w.step_frame(k_step);
        const std::string kind = c.trigger ? "trigger" : "collision";
        EXPECT_EQ(count(lines, "ball " + kind + "-enter other"), 2) << "both listeners of the ball";
        EXPECT_EQ(count(lines, "other " + kind + "-enter ball"), 2) << "both listeners of the other object";
        // Two listeners on each of two objects, one enter apiece: 2 × 2 = 4 lines. Comparing the
        // total also catches kinds of line that the two counts above do not look for.
        EXPECT_EQ(lines.size(), 4u) << "no stay or exit after the collider left";
        // Shows that the switch-off really ran; without it the counts above would say nothing
        // about a collider leaving in its own callback.
        EXPECT_FALSE(switching.get_component<Collider>()->enabled());
    }
}

TEST_F(ContactsTest, SeveralStepsInOneFrameDropADestroyedObjectBeforeTheNextStep) {
    SceneObject& coin = make_trigger({0, 0, 0}, {2, 2, 2}, "coin");
    coin.add_component<DestroysItselfOnTouch>();
    SceneObject& ball = make_ball({0, 0, 0});
    ball.get_component<RigidBody>()->set_use_gravity(false);
    record(ball);
    world.step_frame(3 * k_step);  // three steps; the coin is freed only at the end of the frame
    // The enter comes from the first of the three steps. The ball does not move away, so if the
    // doomed coin still took part, the second and third steps would each add a stay.
    EXPECT_EQ(take(), (Lines{"ball trigger-enter coin"}));
}

TEST_F(ContactsTest, ATriggerTurnedSolidWithABodyAddedInItsCallbackBecomesALooseObstacle) {
    make_floor();
    SceneObject& fruit = world.create_object("fruit");
    fruit.transform().set_position({0, 0.5f, 0});
    fruit.add_component<SphereCollider>().set_trigger(true);
    fruit.add_component<TurnsSolidOnTouch>();
    // The ball's name matters: the fruit's component reacts to an object called "ball" and to
    // nothing else, so the floor cannot turn the fruit solid.
    SceneObject& ball = make_ball({-3, 0.5f, 0});
    record(ball);
    run_steps(5);
    ball.get_component<RigidBody>()->set_velocity({4, 0, 0});
    run_steps(60);
    Lines lines = take();
    ASSERT_EQ(count(lines, "ball trigger-enter fruit"), 1);
    auto* body = fruit.get_component<RigidBody>();
    // An assert and not an expect, since the next line dereferences the pointer.
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 0.2f);
    EXPECT_FALSE(fruit.get_component<SphereCollider>()->is_trigger());
    EXPECT_EQ(count(lines, "ball trigger-exit fruit"), 1)
        << "the trigger pair ends when the fruit turns solid";
    // The number of solid touches is left open, as the two loose bodies may part and meet again
    // within the run. The trigger enter above can happen just once, because the fruit is no
    // trigger afterwards.
    EXPECT_GE(count(lines, "ball collision-enter fruit"), 1) << "the next touch is an ordinary collision";
    EXPECT_GT(fruit.transform().position().x, 0.5f) << "the ball pushed the loose fruit";
}

TEST_F(ContactsTest, AResizedSphereCollidesAtItsNewRadius) {
    make_floor();
    SceneObject& ball = make_ball({0, 0.5f, 0});
    run_steps(10);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
    ball.get_component<SphereCollider>()->set_radius(1.0f);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({5, 1.3f, 0}, {-1, 0, 0}, hit)) << "queries see the new size at once";
    // The ray runs at y = 1.3, which is 0.8 above the centre at 0.5. A sphere of radius 1 is
    // sqrt(1 - 0.64) = 0.6 wide to each side there, so the hit is at x = 0.6 and the distance is 5
    // - 0.6 = 4.4. At the old radius of 0.5 the ray would pass over the ball.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(1 - 0.8f * 0.8f), 0.01f);
    // Growing in place leaves the sphere 0.5 deep in the floor: its centre is at 0.5 and its
    // radius is now 1. The solver has to push it out until the centre is at 1.
    run_steps(60);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f) << "the floor pushes the bigger ball up";
}

TEST_F(ContactsTest, ASharedMaterialChangedAtRunTimeActsOnEveryColliderSharingIt) {
    // The material lives on an object of its own, and the floor and both boxes hold a pointer to
    // it, so the three share one set of values.
    auto& material = world.create_object("material").add_component<PhysicsMaterial>();
    SceneObject& floor = make_floor();
    floor.get_component<BoxCollider>()->set_material(&material);
    RigidBody* boxes[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject& box = world.create_object("box" + std::to_string(i));
        // The boxes stand 3 apart in z and slide along x, so they never touch and each one's speed
        // depends on the floor's friction alone.
        box.transform().set_position({0, 0.5f, 3.0f * static_cast<float>(i)});
        box.add_component<BoxCollider>().set_material(&material);
        boxes[i] = &box.add_component<RigidBody>();
    }
    run_steps(5);
    for (RigidBody* b : boxes) b->set_velocity({3, 0, 0});
    run_steps(10);
    for (RigidBody* b : boxes)  // dynamic friction 0.6: the speed drops by 0.6 · g per second
        EXPECT_NEAR(b->velocity().x, 3 - 0.6f * 9.81f * 10 * k_step, 0.1f);
    // The fields are written directly, with no call to a collider, so the steps that follow must
    // pick up the new values by themselves.
    material.dynamic_friction = 0;
    material.static_friction = 0;
    // Both boxes get their full speed back, so the second measurement does not depend on what
    // friction took away in the first.
    for (RigidBody* b : boxes) b->set_velocity({3, 0, 0});
    run_steps(10);
    for (RigidBody* b : boxes) EXPECT_NEAR(b->velocity().x, 3.0f, 0.01f) << "no friction any more";
}

TEST_F(ContactsTest, StaticFrictionHoldsUntilTheBodySlides) {
    // A box on a slope of 30°: tan 30° ≈ 0.577. Static friction 0.7 holds it; once it is pushed
    // into sliding, dynamic friction 0.3 cannot stop it.
    auto& material = world.create_object("material").add_component<PhysicsMaterial>();
    material.static_friction = 0.7f;
    material.dynamic_friction = 0.3f;
    SceneObject& slope = make_floor(0, {20, 1, 20}, "slope");
    slope.transform().set_rotation(Quat::from_euler(0, 0, 30));
    slope.get_component<BoxCollider>()->set_material(&material);
    SceneObject& box = world.create_object("box");
    Quat tilt = Quat::from_euler(0, 0, 30);
    // The floor is 1 thick and turned about its centre. Along the tilted up axis it is 0.5 from
    // that centre to the top face and another 0.5 to the centre of the box, which puts the box
    // flat on the slope.
    box.transform().set_position_and_rotation(
        tilt * Vec3{0, 0.5f, 0} + slope.transform().position() + tilt * Vec3{0, 0.5f, 0}, tilt);
    box.add_component<BoxCollider>().set_material(&material);
    auto& rb = box.add_component<RigidBody>();
    run_steps(50);
    EXPECT_LT(rb.velocity().length(), 0.05f) << "held by static friction";
    // In the slope's own axes -x points downhill, so this starts the box sliding at 2 units per
    // second in the direction gravity pulls it.
    rb.set_velocity(tilt * Vec3{-2, 0, 0});
    run_steps(25);
    // Along the slope the pull is g · sin 30° ≈ 4.9 and dynamic friction takes 0.3 · g · cos 30° ≈
    // 2.5, so the box gains about 2.4 units per second each second and must end faster than the 2
    // it was given.
    EXPECT_GT(rb.velocity().length(), 2.0f) << "sliding: dynamic friction is weaker than the pull";
}

TEST_F(ContactsTest, KinematicTriggersMeetStaticTriggersAndEachOther) {
    // Makes a trigger box carried by a kinematic body. The body is made kinematic before the first
    // step, so gravity never moves it, and the test drives it with move_position.
    auto make_runner = [&](std::string name, Vec3 at) -> RigidBody& {
        SceneObject& o = make_trigger(at, {1, 1, 1}, std::move(name));
        auto& rb = o.add_component<RigidBody>();
        rb.set_kinematic(true);
        record(o);
        return rb;
    };
    RigidBody& runner = make_runner("runner", {0, 0, 0});
    RigidBody& other = make_runner("other", {0, 0, 4});
    // The edge begins at x = 2.5 and the runner reaches 0.5 ahead of its centre, so they meet when
    // the runner is near x = 2, about 20 steps into the first loop. It ends at x = 3, right on the
    // edge.
    SceneObject& edge = make_trigger({3, 0, 0}, {1, 1, 1}, "edge");
    record(edge);
    SceneObject& wall = make_trigger({0, 3, 0}, {1, 1, 1}, "wall");
    wall.get_component<BoxCollider>()->set_trigger(false);
    record(wall);
    SceneObject& pusher = world.create_object("pusher");
    // The pusher travels from z = -3 to 0 at the wall's height and ends inside the wall, so the
    // missing callbacks below cannot come from a near miss.
    pusher.transform().set_position({0, 3, -3});
    pusher.add_component<BoxCollider>();
    auto& prb = pusher.add_component<RigidBody>();
    prb.set_kinematic(true);
    record(pusher);
    run_steps(2);
    EXPECT_EQ(take(), Lines{});
    for (int i = 1; i <= 30; ++i) {
        runner.move_position({0.1f * static_cast<float>(i), 0, 0});
        prb.move_position({0, 3, -3 + 0.1f * static_cast<float>(i)});  // solid kinematic into a static wall
        run_steps(1);
    }
    Lines lines = take();
    EXPECT_EQ(count(lines, "runner trigger-enter edge"), 1);
    EXPECT_EQ(count(lines, "edge trigger-enter runner"), 1);
    EXPECT_EQ(count(lines, "wall collision-enter pusher"), 0) << "kinematic and static solids do not pair";
    EXPECT_EQ(count(lines, "pusher collision-enter wall"), 0);
    for (int i = 1; i <= 40; ++i) {
        // The runner is still at x = 3, so the first move also shifts the other trigger over to
        // that x. From there it closes in along z from 3.9 to 0 and ends on top of the runner.
        other.move_position({3, 0, 4 - 0.1f * static_cast<float>(i)});
        run_steps(1);
    }
    EXPECT_EQ(count(take(), "other trigger-enter runner"), 1) << "two kinematic triggers";
}

TEST_F(ContactsTest, ABodyIsMadeOfTheCollidersOnItsObjectAndItsChildren) {
    make_floor();
    SceneObject& body = world.create_object("body");
    body.transform().set_position({0, 3, 0});
    body.add_component<SphereCollider>();
    SceneObject& foot = world.create_object("foot", &body.transform());
    foot.transform().set_local_position({0, -0.6f, 0});
    // The foot's underside is 0.6 + 0.2 = 0.8 below the body's origin, which gives the resting
    // height checked further down.
    foot.add_component<BoxCollider>().set_size({1, 0.4f, 1});  // overlaps the sphere: same body, no pair
    SceneObject& sensor = world.create_object("sensor", &body.transform());
    auto& sensor_sphere = sensor.add_component<SphereCollider>();
    // The sensor is centred on the body, which starts at y = 3, so its lowest point is at 1 and it
    // is clear of the floor at first. It meets the floor once the body has fallen below y = 2.
    sensor_sphere.set_radius(2);
    sensor_sphere.set_trigger(true);
    // The body is added last, when the colliders on the object and its children already exist. It
    // has to take them over at once, as the two checks before the first step show.
    auto& rb = body.add_component<RigidBody>();
    auto& on_body = record(body);
    record(foot);
    EXPECT_EQ(foot.get_component<BoxCollider>()->attached_rigidbody(), &rb);
    EXPECT_EQ(sensor_sphere.attached_rigidbody(), &rb);
    run_steps(120);
    Lines lines = take();
    EXPECT_NEAR(body.transform().position().y, 0.8f, 0.02f) << "rests on the foot";
    EXPECT_EQ(count(lines, "foot collision-enter floor"), 1);
    EXPECT_EQ(count(lines, "body collision-enter floor"), 1)
        << "the body's object hears its colliders' contacts";
    // The recorder sits on the body's object, yet the collider reported as its own is the child
    // that touched the floor, not the sphere beside the recorder.
    EXPECT_EQ(on_body.this_collider, foot.get_component<BoxCollider>());
    for (const char* own : {"body collision-enter body", "body collision-enter foot",
                            "body trigger-enter body", "body trigger-enter foot"})
        EXPECT_EQ(count(lines, own), 0) << own << ": colliders of one body never pair";
    EXPECT_EQ(count(lines, "body trigger-enter floor"), 1)
        << "the trigger child follows the body and meets the floor";
}

namespace {

/// Counts, per step, the collision stays it hears and their contact points, and its trigger stays.
struct StayCounter : Component {
    int pairs = 0, points = 0;
    // Runs before the step's contacts are delivered, so after a run the counters hold the last
    // step alone and not a sum over the run.
    void physics_step() override { pairs = points = 0; }
    void on_collision_stay(const Collision& c) override {
        ++pairs;
        points += c.contact_count();
        // Tests each point's own collider against the one the callback was made for, so contacts
        // of a sibling collider in the same body would show up here. Unlike the other counters,
        // this one is not reset and covers the whole run.
        for (const ContactPoint& p : c.contacts)
            if (p.this_collider != c.this_collider) ++wrong_owner;
    }
    // A trigger stay counts as a pair but adds no points, in line with how the world's own counts
    // are compared below.
    void on_trigger_stay(Collider&) override { ++pairs; }
    int wrong_owner = 0;
};

}  // namespace

TEST_F(ContactsTest, TheStepCountsTouchingPairsAndContactPointsAsTheCallbacksDeliverThem) {
    // On one floor: a ball inside a trigger zone, a box, and a body made of two boxes side by
    // side, whose one Bullet object holds the contacts of both (each collider hears only its own).
    auto& floor_count = make_floor(0, {40, 1, 40}).add_component<StayCounter>();
    make_ball({-6, 0.5f, 0});
    make_trigger({-6, 0.5f, 0}, {2, 2, 2});
    SceneObject& box = world.create_object("box");
    box.transform().set_position({0, 0.5f, 0});
    box.add_component<RigidBody>();
    box.add_component<BoxCollider>();
    SceneObject& pair = world.create_object("pair");
    pair.transform().set_position({6, 0.5f, 0});
    pair.add_component<RigidBody>();
    // The parent has the body but no collider; the colliders and the listeners are on the two
    // children, so each counter sees the contacts of its own half.
    StayCounter* halves[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject& half = world.create_object(i == 0 ? "left" : "right", &pair.transform());
        half.transform().set_local_position({i == 0 ? -0.6f : 0.6f, 0, 0});
        half.add_component<BoxCollider>();
        halves[i] = &half.add_component<StayCounter>();
    }
    run_steps(60);
    const PhysicsWorld::Stats s = physics().stats();
    // The zone reaches below the floor's top face as well, but a static trigger and a static floor
    // form no pair, so it is not a fifth one here.
    EXPECT_EQ(floor_count.pairs, 4) << "ball, box, left and right on the floor";
    EXPECT_EQ(s.touching_pairs, 5) << "the floor's four and the ball in the zone";
    EXPECT_EQ(s.contact_points, floor_count.points) << "every solid point once, triggers have none";
    // In order: the ball, the single box, the left half and the right half, 13 points together.
    EXPECT_EQ(s.contact_points, 1 + 4 + 4 + 4) << "a ball touches at one point, a resting box face at four";
    for (StayCounter* h : halves) {
        EXPECT_EQ(h->pairs, 1);
        EXPECT_EQ(h->points, 4) << "each half of the body hears its own face";
        EXPECT_EQ(h->wrong_owner, 0);
    }
    EXPECT_EQ(floor_count.wrong_owner, 0);
}
