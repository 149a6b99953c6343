// The touch-orbit camera: placement, drag samples and their per-frame rates, the pitch clamp and
// its ±360 wrap, the unwrapped yaw, the showcase decay chain and idle spin, Last_Rotation read
// back on both sides of the horizon, and OrbitDragInput feeding pointer drags into it.

#include <gtest/gtest.h>

#include "game/cameras/kmx_camera_orbit.hpp"
#include "game/cameras/orbit_drag_input.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace fr::game::test {
namespace {

// Runs KMX_CameraOrbit in a real World, one frame of 1/60 s at a time, and checks the angles,
// rates and placement it leaves. The fixture builds a target and a sleeping camera; a test may
// change fields first, then begin() wakes the camera and runs its first frame. Tests then call the
// touch methods directly or feed pointer events through Input to OrbitDragInput. A sample's rate
// outlives the call that set it, so the number and order of frames decide the expected angles.
constexpr float k_frame = 1.0f / 60;

class KmxOrbitTest : public ::testing::Test {
  protected:
    KmxOrbitTest() {
        log::set_stdout_enabled(false);
        target = &world.create_object("Fruit");
        target->transform().set_position({1, 0, 2});
        camera = &world.create_object("Showcase_Camera");
        // Put to sleep before the component is added, so its start waits for begin() and sees the
        // fields a test has set by then.
        camera->set_active(false);
        orbit = &camera->add_component<KMX_CameraOrbit>();
        orbit->target = Ref<SceneObject>(target);
    }
    // The log switch lives outside the fixture, so it is turned back on for tests that run later
    // in the same process.
    ~KmxOrbitTest() override { log::set_stdout_enabled(true); }
    /// Wakes the camera (its start runs in the next frame).
    void begin(bool showcase = false, Vec3 camera_euler = {}) {
        // Mode and rotation must be in place before activation: the showcase start keeps the
        // camera's own yaw, the normal start uses −25°.
        orbit->IS_TrainSelect = showcase;
        camera->transform().set_rotation(Quat::from_euler(camera_euler));
        camera->set_active(true);
        frame();
    }
    void frame() { world.step_frame(k_frame); }
    // The offset of 2 up and `distance` back is turned as one vector, so a tilt moves the lift
    // too. With both angles 0 and a distance of 10, the target at (1, 0, 2) gives (1, 2, −8).
    Vec3 expected_position() const {
        return target->transform().position() +
               Quat::from_euler(orbit->y, orbit->x, 0) * Vec3{0, 2, -orbit->distance};
    }

    World world;
    SceneObject* target = nullptr;
    SceneObject* camera = nullptr;
    KMX_CameraOrbit* orbit = nullptr;
};

TEST_F(KmxOrbitTest, StartYawAndPlacement) {
    begin();
    EXPECT_EQ(orbit->x, -25);
    EXPECT_EQ(orbit->y, 0);
    EXPECT_TRUE(approx_equal(camera->transform().position(), expected_position(), 1e-4f));
    EXPECT_TRUE(approx_equal(camera->transform().rotation(), Quat::from_euler(0, -25, 0)));
}

TEST_F(KmxOrbitTest, ShowcaseKeepsTheStartingYaw) {
    begin(true, {0, 70, 0});
    EXPECT_NEAR(orbit->x, 70, 1e-3f);
    EXPECT_EQ(orbit->rotation1_X, -0.3f) << "left alone: the idle spin starts with the next frame";
    frame();
    // 70 − 0.3: the idle rate is in degrees per frame and is not scaled by the frame time.
    EXPECT_NEAR(orbit->x, 69.7f, 1e-3f);
}

TEST_F(KmxOrbitTest, AHorizontalSampleTurnsAtOnceAndKeepsTurningEveryFrame) {
    begin();
    orbit->PlayerRotation(1, 0);
    // A horizontal sample is tripled into the rate: 1 becomes 3, and −25 + 3 = −22 before a frame
    // has run.
    EXPECT_EQ(orbit->x, -22);
    EXPECT_TRUE(approx_equal(camera->transform().position(), expected_position(), 1e-4f));
    for (int i = 1; i <= 5; ++i) {
        frame();
        EXPECT_NEAR(orbit->x, -22 + 3.0f * static_cast<float>(i), 1e-4f);
    }
    EXPECT_TRUE(approx_equal(camera->transform().position(), expected_position(), 1e-4f));
}

TEST_F(KmxOrbitTest, AVerticalSampleLowersThePitchToTheLimitAndHoldsIt) {
    begin();
    orbit->PlayerRotation(0, 5);
    EXPECT_EQ(orbit->y, -5);
    // A vertical sample is not tripled. The call gives −5, three frames give −10, −15 and −20, and
    // the fourth is held at the limit.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(orbit->y, -20);
    frame();
    EXPECT_EQ(orbit->y, -20);
    EXPECT_EQ(orbit->rotation1, 5) << "outside showcase mode nothing decays the rate";
}

TEST_F(KmxOrbitTest, TheYawIsNeverWrapped) {
    begin();
    // Each call replaces the rate with 120 instead of adding to it, and turns at once: −25 + 600 =
    // 575. The frame after adds a single 120.
    for (int i = 0; i < 5; ++i) orbit->PlayerRotation(40, 0);
    EXPECT_EQ(orbit->x, -25 + 5 * 120);
    frame();
    EXPECT_EQ(orbit->x, -25 + 6 * 120);
}

TEST(KmxClampAngle, WrapsOnlyBeyond360ThenClamps) {
    struct Case {
        float angle, min, max, result;
    };
    // 370 loses 360 and −400 gains 360 before the clamp. 350 is not beyond 360, so it stays and is
    // cut to 80; 360 itself is left alone too, which the wide limits make visible.
    const Case cases[] = {
        {370, -20, 80, 10},   {-370, -20, 80, -10}, {350, -20, 80, 80},  {360, -400, 400, 360},
        {-400, -90, 90, -40}, {50, -20, 80, 50},    {-30, -20, 80, -20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KMX_CameraOrbit::ClampAngle(c.angle, c.min, c.max), c.result) << c.angle;
}

TEST_F(KmxOrbitTest, ShowcaseDecayChainThenIdleSpin) {
    begin(true);
    orbit->rotation1_X = 0.35f;
    orbit->rotation1 = 0;
    orbit->Touch_UP();
    EXPECT_TRUE(orbit->decaying());
    // Each decay step takes 0.1 off the rate before the turn, so the first frame turns by 0.25 and
    // not by 0.35.
    const float x0 = orbit->x;
    frame();
    EXPECT_NEAR(orbit->rotation1_X, 0.25f, 1e-5f);
    frame();
    EXPECT_NEAR(orbit->rotation1_X, 0.15f, 1e-5f);
    frame();  // 0.05 is within 0.1 of zero: 0, the chain ends, the idle spin takes over
    EXPECT_FALSE(orbit->decaying());
    EXPECT_EQ(orbit->rotation1_X, -0.3f);
    EXPECT_NEAR(orbit->x, x0 + 0.25f + 0.15f, 1e-4f) << "the frame that reached 0 did not turn";
    frame();
    EXPECT_NEAR(orbit->x, x0 + 0.25f + 0.15f - 0.3f, 1e-4f);
}

TEST_F(KmxOrbitTest, TouchDownCancelsTheDecayAndOutsideShowcaseTouchUpStartsNone) {
    begin(true);
    orbit->rotation1_X = 0.95f;
    orbit->Touch_UP();
    frame();
    orbit->Touch_Down();
    EXPECT_FALSE(orbit->decaying());
    for (int i = 0; i < 5; ++i) frame();
    // The press freezes the rate without clearing it: one decay step took 0.95 to 0.85, and five
    // more frames leave it there.
    EXPECT_NEAR(orbit->rotation1_X, 0.85f, 1e-5f);

    orbit->IS_TrainSelect = false;
    orbit->Touch_UP();
    EXPECT_FALSE(orbit->decaying());
}

TEST_F(KmxOrbitTest, LastRotationReadsAPitchAboveAndBelowTheHorizon) {
    begin();
    struct Case {
        float pitch;  // degrees, positive looks down
        float stored;
    };
    // The negative case matters because −10° may be read back as 350°, which ClampAngle does not
    // wrap and would push to the upper limit.
    const Case cases[] = {{10, 10}, {-10, -10}};
    for (const Case& c : cases) {
        camera->transform().set_rotation(Quat::from_euler(c.pitch, 30, 0));
        orbit->Last_Rotation();
        EXPECT_NEAR(orbit->y, c.stored, 1e-3f) << c.pitch;
        EXPECT_NEAR(orbit->x, 30, 1e-3f);
        orbit->PlayerRotation(0, 0);  // the next placement keeps the tilt inside the limits
        EXPECT_NEAR(orbit->y, c.stored, 1e-3f) << c.pitch << ": not clamped to a limit";
    }
}

TEST_F(KmxOrbitTest, WithoutATargetNothingMoves) {
    orbit->target.reset();
    camera->transform().set_position({5, 5, 5});
    begin();
    // A rate that would turn the camera if it had a target, so the unchanged yaw below is not just
    // the result of standing still.
    orbit->rotation1_X = 3;
    frame();
    EXPECT_EQ(camera->transform().position(), (Vec3{5, 5, 5}));
    EXPECT_EQ(orbit->x, -25);
}

TEST_F(KmxOrbitTest, DragInputFeedsSamplesPressesAndReleases) {
    auto& drag = camera->add_component<OrbitDragInput>();
    drag.degreesPerPixel = 0.1f;
    begin(true);
    orbit->rotation1_X = 2;
    orbit->Touch_UP();
    Input& in = world.input();
    // The press position is what the first move is measured from, so it comes a frame before the
    // move.
    in.feed_press({100, 100});
    frame();
    EXPECT_FALSE(orbit->decaying()) << "the press stopped the decay";
    const float x0 = orbit->x;
    in.feed_move({130, 90});  // 30 px right, 10 px down: a sample of (3, −1) degrees
    frame();
    // 30 px × 0.1 = 3°, tripled to a rate of 9; the vertical −10 px gives −1 untripled.
    EXPECT_NEAR(orbit->rotation1_X, 9, 1e-4f);
    EXPECT_NEAR(orbit->rotation1, -1, 1e-4f);
    EXPECT_NEAR(orbit->x, x0 + 9 + 9, 1e-3f) << "the sample, then the frame's rate";
    frame();  // the finger rests: a zero sample stops the turn
    EXPECT_EQ(orbit->rotation1, 0);
    // The resting frame cleared the rates, so another move is needed to give the release a turn to
    // let die away.
    in.feed_move({140, 90});
    frame();
    in.feed_release();
    frame();
    EXPECT_TRUE(orbit->decaying()) << "showcase: the release lets the turn die away";
}

}  // namespace
}  // namespace fr::game::test
