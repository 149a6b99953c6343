// The swipe runner's steering in the real physics world (no gravity, so only the runner's own
// impulses move it): drag impulses through the camera with sideways weakening, easing only while
// the pointer is up, the release burst, the chase camera's start, the spin of the child, the
// facing per physics step with its turn cap and its zero-start rule, the Swipe variant and the
// fruit models. Frames are 0.02 s: one physics step each.

#include <gtest/gtest.h>

#include <string>

#include "move_test_support.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/physics/physics_world.hpp"
#include "player_test_support.hpp"

namespace fr::game::test {
namespace {

constexpr float k_dt = 0.02f;

void expect_vec_near(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

/// A floating runner with probes that read its velocity before and after its frame update. It
/// steers through a camera that stays where the test turned it; the chase camera (which turns as
/// it follows) is its own object here.
class RunnerScene {
  public:
    explicit RunnerScene(Vec3 camera_euler = {}) {
        log::set_stdout_enabled(false);
        world.system<physics::PhysicsWorld>().set_gravity({});
        world.create_object("Before").add_component<StepProbe>().on_update = [this] {
            before = r.body->velocity();
        };
        SceneObject& steering = world.create_object("Steering_Camera");
        steering.transform().set_rotation(Quat::from_euler(camera_euler));
        auto& camera = steering.add_component<view::Camera>();
        r = make_runner(world, {0, 5, 0}, {},
                        [&](RunnerParts& p) { p.move->Playercamera = Ref<view::Camera>(&camera); });
        world.create_object("After").add_component<StepProbe>().on_update = [this] {
            after = r.body->velocity();
        };
        frame();  // start-up
    }
    ~RunnerScene() { log::set_stdout_enabled(true); }
    void frame(float seconds = k_dt) { world.step_frame(seconds); }
    /// What this frame's update added beyond keeping the velocity it found.
    Vec3 pushed() const { return after - before; }
    /// What it added beyond easing the velocity it found (frames with the pointer up).
    Vec3 pushed_after_easing() const { return after - before * (1 - 0.5f * k_dt); }
    float yaw() const { return r.body->rotation().euler().y; }

    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    World world{scoped};
    RunnerParts r;
    Vec3 before, after;
};

TEST(MoveSteering, DragsPushThroughTheCameraWithSidewaysWeakeningAndReleaseBursts) {
    struct Case {
        const char* name;
        Vec3 camera_euler;
        Vec2 drag;  // pixels per frame
        Vec3 push;  // per unit of frame time
    };
    const Case cases[] = {
        {"up the screen, camera along +z", {0, 0, 0}, {0, 30}, {0, 0, 17.5f}},
        {"to the right: weakened to 0.3", {0, 0, 0}, {30, 0}, {5.25f, 0, 0}},
        {"diagonal: weakened before the turn, not normalised",
         {0, 0, 0},
         {30, 30},
         Vec3{0.3f, 0, 1} * (17.5f / 1.41421356f)},
        {"up, camera along +x", {0, 90, 0}, {0, 30}, {17.5f, 0, 0}},
        {"up, camera looking 60 degrees down: the vertical part is dropped",
         {60, 0, 0},
         {0, 30},
         {0, 0, 8.75f}},
    };
    for (const Case& c : cases) {
        RunnerScene s(c.camera_euler);
        Input& in = s.world.input();
        Vec2 pointer{200, 200};
        in.feed_press(pointer);
        s.frame();
        EXPECT_EQ(s.after, Vec3{}) << c.name << ": the press frame measures no motion";
        for (int i = 0; i < 3; ++i) {
            pointer += c.drag;
            in.feed_move(pointer);
            s.frame();
            expect_vec_near(s.pushed(), c.push * k_dt, 1e-5f, c.name);
        }
        in.feed_release();
        s.frame();
        // The burst uses the last held frame's movement: 720 / 17.5 times its push.
        expect_vec_near(s.pushed_after_easing(), c.push * (k_dt * 720 / 17.5f), 1e-4f,
                        std::string(c.name) + ": burst");
    }
}

TEST(MoveSteering, NoBurstWithoutMotionInTheLastHeldFrame) {
    struct Case {
        const char* name;
        int drag_frames;
        int still_frames;
    };
    const Case cases[] = {{"a tap", 0, 0}, {"a press held still", 0, 10}, {"a drag that stopped", 5, 1}};
    for (const Case& c : cases) {
        RunnerScene s;
        Input& in = s.world.input();
        Vec2 pointer{200, 200};
        in.feed_press(pointer);
        s.frame();
        for (int i = 0; i < c.drag_frames; ++i) {
            pointer.y += 20;
            in.feed_move(pointer);
            s.frame();
        }
        for (int i = 0; i < c.still_frames; ++i) s.frame();
        EXPECT_EQ(s.r.move->movement, Vec3{}) << c.name;
        in.feed_release();
        s.frame();
        expect_vec_near(s.pushed_after_easing(), {}, 1e-6f, c.name);
    }
}

TEST(MoveSteering, EasingRunsOnlyWhileThePointerIsUpAndThereIsNoSpeedLimit) {
    RunnerScene s;
    Input& in = s.world.input();
    Vec2 pointer{200, 200};
    in.feed_press(pointer);
    s.frame();
    for (int i = 0; i < 60; ++i) {
        pointer.y += 25;
        in.feed_move(pointer);
        s.frame();
    }
    EXPECT_NEAR(s.r.body->velocity().z, 60 * 17.5f * k_dt, 1e-3f) << "21 m/s: nothing limits held drags";
    for (int i = 0; i < 5; ++i) {
        s.frame();  // finger resting: neither push nor easing
        EXPECT_EQ(s.after, s.before);
    }
    EXPECT_NEAR(s.r.move->currentSpeed, 21, 1e-3f);
    in.feed_release();
    s.frame();  // the release frame eases (and bursts nothing: the last frame did not move)
    for (int i = 0; i < 5; ++i) {
        s.frame();
        expect_vec_near(s.after, s.before * (1 - 0.5f * k_dt), 1e-5f, "eased while up");
    }
}

TEST(MoveSteering, TheFirstDragStartsTheChaseCameraAndHidesTheHint) {
    RunnerScene s;
    const Vec3 camera_at = s.r.camera_object->transform().position();
    s.r.body->set_velocity({0, 0, 3});
    for (int i = 0; i < 10; ++i) s.frame();
    EXPECT_FALSE(s.r.follow->CanFollow());
    EXPECT_EQ(s.r.camera_object->transform().position(), camera_at) << "the camera waits for the first touch";
    EXPECT_TRUE(s.r.tutor->active_self());

    s.world.input().feed_press({100, 100});
    s.frame();
    EXPECT_TRUE(s.r.follow->CanFollow());
    EXPECT_FALSE(s.r.tutor->active_self());
    s.frame();
    EXPECT_NE(s.r.camera_object->transform().position(), camera_at);
}

TEST(MoveSteering, TheChildSpinsAboveHalfAUnitOfSpeedPerPhysicsStep) {
    struct Case {
        float speed;    // set on the body; the easing of the frame leaves 0.99 of it
        float degrees;  // turn of Sub_ball about its x axis in the next step
    };
    const Case cases[] = {{0.4f, 0}, {0.505f, 0}, {0.6f, 0.594f * 2.1f}, {2, 1.98f * 2.1f}};
    for (const Case& c : cases) {
        RunnerScene s;
        s.r.body->set_velocity({c.speed, 0, 0});
        s.frame();  // currentSpeed is read after this frame's easing
        const Quat spin_before = s.r.sub_ball->transform().local_rotation();
        s.frame();
        const Quat spin_after = s.r.sub_ball->transform().local_rotation();
        EXPECT_NEAR(angle(spin_before, spin_after), c.degrees, 1e-3f) << "speed " << c.speed;
        if (c.degrees > 0) {
            EXPECT_TRUE(approx_equal(spin_after, spin_before * Quat::from_euler(c.degrees, 0, 0), 1e-2f))
                << "about x";
        }
    }

    // Not ready: steering and the speed reading stop, the spin goes on at the last speed.
    RunnerScene s;
    s.r.body->set_velocity({2, 0, 0});
    s.frame();
    s.r.move->_isReadyToPlay = false;
    s.r.body->set_velocity({});
    const Quat spin_before = s.r.sub_ball->transform().local_rotation();
    s.frame();
    EXPECT_NEAR(angle(spin_before, s.r.sub_ball->transform().local_rotation()), 1.98f * 2.1f, 1e-3f);
    EXPECT_NEAR(s.r.move->currentSpeed, 1.98f, 1e-4f);
}

TEST(MoveSteering, TheBodyTurnsTowardsTheDragAtMost40DegreesPerStep) {
    RunnerScene s;
    Input& in = s.world.input();
    in.feed_press({200, 200});
    s.frame();
    EXPECT_EQ(s.r.move->MouseStart, (Vec3{200, 200, 0}));
    EXPECT_NEAR(s.yaw(), 0, 1e-3f) << "no turn at the press";
    in.feed_move({300, 200});  // to the right of the press point: face world +x
    const float expected[] = {40, 80, 90, 90};
    for (float yaw : expected) {
        s.frame();
        EXPECT_NEAR(s.yaw(), yaw, 1e-2f);
    }
    EXPECT_TRUE(approx_equal(s.r.move->MovementVector, Vec3{1, 0, 0}));
    in.feed_release();
    s.frame();
    EXPECT_EQ(s.r.move->MovementVector, Vec3{});
    EXPECT_EQ(s.r.move->MouseStart, Vec3{});
    EXPECT_NEAR(s.yaw(), 90, 1e-2f) << "the body keeps facing where it turned";
}

TEST(MoveSteering, ATiltedCameraTiltsTheBodyItIsNotFlattened) {
    RunnerScene s({30, 0, 0});
    Input& in = s.world.input();
    in.feed_press({200, 200});
    s.frame();
    in.feed_move({200, 260});
    s.frame();
    // Up the screen through a camera pitched 30 degrees down: the body pitches 30 degrees (under the cap).
    EXPECT_TRUE(approx_equal(s.r.body->rotation(), Quat::from_euler(30, 0, 0), 1e-2f));
}

TEST(MoveSteering, APressMissedByThePhysicsStepsTakesTheFirstHeldPositionAsItsStart) {
    RunnerScene s;
    log::LogCapture capture;
    Input& in = s.world.input();
    in.feed_press({200, 200});
    s.frame(0.005f);  // too short for a physics step: the press is never seen by one
    in.feed_move({210, 200});
    s.frame();
    EXPECT_EQ(s.r.move->MouseStart, (Vec3{210, 200, 0}));
    EXPECT_TRUE(capture.contains("Reset Start POS...."));
    EXPECT_NEAR(s.yaw(), 0, 1e-3f) << "no turn in the step that took the start";
    in.feed_move({300, 200});
    s.frame();
    EXPECT_NEAR(s.yaw(), 40, 1e-2f);
}

TEST(MoveSteering, SteeringWorksAgainAtOnceAfterReEnableMovement) {
    RunnerScene s;
    Input& in = s.world.input();
    in.feed_press({200, 200});
    s.frame();
    s.r.move->_isReadyToPlay = false;
    in.feed_move({200, 230});
    s.frame();
    EXPECT_EQ(s.after, s.before) << "not ready: no steering";
    s.r.move->ReEnableMovement();
    in.feed_move({200, 260});
    s.frame();

    expect_vec_near(s.pushed(), {0, 0, 17.5f * k_dt}, 1e-5f, "steering again");
}

TEST(MoveSteering, TheSwipeVariantPushesPerStepWithoutWeakeningAndTurnsItself) {
    RunnerScene s;
    s.r.move->_isReadyToPlay = false;  // keeps Swipe_2 out; a level event drives Swipe instead
    Vec3 swiped;
    s.world.create_object("Caller").add_component<StepProbe>().on_update = [&] {
        s.r.move->Swipe();
        swiped = s.r.body->velocity();
    };
    log::LogCapture capture;
    Input& in = s.world.input();
    in.feed_press({200, 200});
    s.frame();
    const Vec3 v0 = s.r.body->velocity();
    in.feed_move({230, 200});
    s.frame();
    expect_vec_near(swiped - v0, {1 * k_dt * 7, 0, 0}, 1e-5f, "no sideways weakening, 7 × step time");
    EXPECT_TRUE(capture.contains("Movement : (1.00, 0.00, 0.00)"));
    // The facing of the physics step turned 40 degrees first; Swipe adds 1000 × step time.
    EXPECT_NEAR(s.yaw(), 60, 1e-2f);
    const Vec3 v1 = swiped;
    in.feed_release();
    s.frame();
    expect_vec_near(swiped - v1 * (1 - k_dt), {1 * k_dt * 600, 0, 0}, 1e-4f,
                    "eased by the frame time, burst 600 × step time");
    EXPECT_TRUE(capture.contains("UP M : (1.00, 0.00, 0.00)"));
}

TEST(MoveSteering, FruitModelsAndTheirColliderRadius) {
    RunnerScene s;
    Move& m = *s.r.move;
    EXPECT_EQ(m.Fruit_ID, 0) << "start-up shows the first model";
    EXPECT_TRUE(s.r.fruits[0]->active_self());
    EXPECT_FALSE(s.r.fruits[1]->active_self());
    EXPECT_FLOAT_EQ(s.r.collider->radius(), 0.5f);
    EXPECT_TRUE(s.world.app().keep_screen_awake);
    EXPECT_EQ(s.world.app().target_frame_rate, 60);

    struct Case {
        int index;
        int shown;
        float radius;
    };
    const Case cases[] = {{2, 2, 0.7f}, {3, 2, 0.7f}, {-1, 2, 0.7f}, {1, 1, 0.6f}};
    for (const Case& c : cases) {
        m.Selected_Fruit_SET(c.index);
        EXPECT_EQ(m.Fruit_ID, c.shown) << "index " << c.index;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.r.fruits[static_cast<std::size_t>(i)]->active_self(), i == c.shown) << c.index;
        EXPECT_FLOAT_EQ(s.r.collider->radius(), c.radius) << "index " << c.index;
    }
}

}  // namespace
}  // namespace fr::game::test
