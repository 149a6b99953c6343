// The orbit camera's angles: manual rotation by the two named axes, the pitch clamp, the yaw's one
// wrap step, automatic rotation after alignDelay with its smoothing and the speed drift between 40
// and 180, Camera_ROT_RESET_Y with its log line, unscaled time while paused, and the editor's
// limits on the level data.

#include <cmath>
#include <string>

#include "orbit_camera_test_support.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_format.hpp"
#include "platform/math/scalar.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

// Checks the orbit angles frame by frame, whether they change through input axes, through the
// player's movement or through Camera_ROT_RESET_Y. Tests set fields in the wake_camera callback,
// then feed axes or move the player and step the world. Manual input records
// lastManualRotationTime, and automatic rotation waits until alignDelay has passed since then, so
// the order of input and movement matters. Automatic rotation also shifts rotationSpeed, which
// feeds into later turns. Most expected values are plain sums of speed times 1/60 s.
class OrbitRotationTest : public OrbitCameraTest {
  protected:
    /// Moves the player by `step` every frame, `n` frames.
    void walk(Vec3 step, int n) {
        for (int i = 0; i < n; ++i) {
            // The player moves before the frame, so that same frame already measures the step as
            // movement.
            player->transform().set_position(player->transform().position() + step);
            frame();
        }
    }
};

}  // namespace

TEST_F(OrbitRotationTest, VerticalInputStopsAtThePitchLimits) {
    // From 45° the full inputs would reach 225° and −135°, far past either limit, so the result is
    // the limit itself.
    const struct {
        float input;
        float pitch;
    } cases[] = {{1, 60}, {-1, -30}, {0.0005f, 45}};  // the last is below the 0.001 dead zone
    for (const auto& c : cases) {
        OrbitCameraScene s;
        s.wake_camera();
        // An axis keeps its value until it is fed again, so one call drives all 120 frames.
        s.world.input().feed_axis(OrbitCamera::k_vertical_axis, c.input);
        s.frames(120);  // 2 s at 90°/s would be 180°
        EXPECT_FLOAT_EQ(s.orbit->orbitAngles.x, c.pitch) << "input " << c.input;
        EXPECT_FLOAT_EQ(s.orbit->orbitAngles.y, 0) << "input " << c.input;
    }
}

TEST_F(OrbitRotationTest, ManualRotationTurnsByRotationSpeedTimesUnscaledTime) {
    wake_camera([](OrbitCamera& o) { o.rotationSpeed = 120; });
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, 0.5f);
    world.input().feed_axis(OrbitCamera::k_vertical_axis, -0.25f);
    frames(30);
    // 30 frames × 0.5 × 120°/s ÷ 60 = 30° of yaw; the pitch falls by half as much, from 45° to
    // 30°.
    EXPECT_NEAR(orbit->orbitAngles.y, 30 * 0.5f * 120 * k_frame, 1e-3);
    EXPECT_NEAR(orbit->orbitAngles.x, 45 - 30 * 0.25f * 120 * k_frame, 1e-3);
    // The axes are still held in the last frame, so the recorded time is that frame's time.
    EXPECT_FLOAT_EQ(orbit->lastManualRotationTime, world.time().unscaled_time());
    EXPECT_TRUE(
        approx_equal(orbit->orbitRotation, Quat::from_euler(orbit->orbitAngles.x, orbit->orbitAngles.y, 0)));
}

TEST_F(OrbitRotationTest, ManualRotationKeepsWorkingWhilePaused) {
    wake_camera();
    world.set_time_scale(0);
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, 1);
    // 60 frames are one second of unscaled time, 90° at the default speed, though game time does
    // not move.
    frames(60);
    EXPECT_NEAR(orbit->orbitAngles.y, 90, 1e-3);
    EXPECT_FLOAT_EQ(orbit->lastManualRotationTime, 1.0f);
}

TEST_F(OrbitRotationTest, TheYawGetsOneWrapStepPerChange) {
    // One step adds or takes 360 once: 725 becomes 365, still out of range, and −10 becomes 350.
    // The range takes in 0 but not 360, so 360 turns into 0.
    const struct {
        float value;
        float yaw;
    } cases[] = {{365, 5}, {725, 365}, {-10, 350}, {90, 90}, {360, 0}, {-360, 0}, {0, 0}, {719, 359}};
    for (const auto& c : cases) {
        OrbitCameraScene s;
        s.wake_camera();
        // Started after waking, so the one expected line can come from the reset alone.
        log::LogCapture logs;
        s.orbit->Camera_ROT_RESET_Y(c.value);
        EXPECT_FLOAT_EQ(s.orbit->orbitAngles.y, c.yaw) << c.value;
        EXPECT_FLOAT_EQ(s.orbit->orbitAngles.x, 45) << "the pitch is only re-clamped";
        ASSERT_EQ(logs.texts().size(), 1u);
        EXPECT_EQ(logs.texts()[0], "Rot Val :" + format_number(c.value));
    }

    // 725 leaves 365, which the next change wraps again.
    wake_camera();
    orbit->Camera_ROT_RESET_Y(725);
    // The smallest useful push: 0.01 is above the dead zone and adds 0.015°, enough to count as a
    // change and trigger the second wrap, 365.015 to 5.015.
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, 0.01f);
    frame();
    EXPECT_NEAR(orbit->orbitAngles.y, 5 + 0.01f * 90 * k_frame, 1e-4);
}

TEST_F(OrbitRotationTest, ManualRotationAcrossZeroWrapsTheYaw) {
    wake_camera();
    orbit->Camera_ROT_RESET_Y(359.5f);
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, 1);
    // 359.5 + 1.5 = 361, wrapped to 1.
    frame();  // + 1.5°
    EXPECT_NEAR(orbit->orbitAngles.y, 1, 1e-3);
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, -1);
    frame();
    // 1 − 1.5 = −0.5 wraps to 359.5 in the first frame, and the second takes it to 358.
    frame();  // − 3°
    EXPECT_NEAR(orbit->orbitAngles.y, 358, 1e-3);
}

TEST_F(OrbitRotationTest, ResetLogsSetsTheYawClampsThePitchAndTurnsTheObject) {
    wake_camera();
    // Written straight into the field, so nothing clamps it until the reset does.
    orbit->orbitAngles.x = 80;  // above maxVerticalAngle 60
    log::LogCapture logs;
    orbit->Camera_ROT_RESET_Y(90);
    EXPECT_EQ(logs.texts(), std::vector<std::string>{"Rot Val :90"});
    EXPECT_EQ(orbit->orbitAngles, (Vec2{60, 90}));
    // Checked before another frame runs: the reset turns the object itself and does not wait for
    // the next placement.
    EXPECT_TRUE(approx_equal(camera_object->transform().local_rotation(), Quat::from_euler(60, 90, 0)));

    // The next frame places the camera with it (no source: no gravity tilt).
    frame();
    EXPECT_TRUE(approx_equal(camera_object->transform().rotation(), Quat::from_euler(60, 90, 0)));
    // The look at pitch 60 and yaw 90 is (0.5, −0.866, 0), so five units behind the origin is
    // about (−2.5, 4.33, 0).
    const Vec3 expected = -(Quat::from_euler(60, 90, 0) * Vec3::forward()) * 5.0f;
    EXPECT_TRUE(approx_equal(camera_object->transform().position(), expected, 1e-4f));

    logs.clear();
    orbit->Camera_ROT_RESET_Y(2.5f);
    EXPECT_EQ(logs.texts(), std::vector<std::string>{"Rot Val :2.5"});
}

TEST_F(OrbitRotationTest, WithoutInputAndWithoutMovementTheAnglesStay) {
    // With no delay, automatic rotation is free to act from the start; the missing movement alone
    // holds it back.
    wake_camera([](OrbitCamera& o) { o.alignDelay = 0; });
    const Quat rotation = orbit->orbitRotation;
    frames(120);
    EXPECT_EQ(orbit->orbitAngles, (Vec2{45, 0}));
    EXPECT_FLOAT_EQ(orbit->rotationSpeed, 90) << "no drift without movement";
    EXPECT_EQ(orbit->orbitRotation, rotation);
}

TEST_F(OrbitRotationTest, AutomaticRotationTurnsTowardsTheHeading) {
    // One frame of movement 0.1 long (movementDeltaSqr 0.01 < 1/60): rotationChange = speed × 0.01.
    struct Case {
        const char* what;
        Vec3 step;
        float smooth_range;
        float yaw;
        float speed;
    };
    const float s30 = std::sin(30 * k_deg_to_rad), c30 = std::cos(30 * k_deg_to_rad);
    const float s05 = std::sin(0.5f * k_deg_to_rad), c05 = std::cos(0.5f * k_deg_to_rad);
    // The turn uses the speed of 90 from before the drift: 90 × 0.01 = 0.9°, and 30/45 of that is
    // 0.6°. In the 0.5° case 0.9° would overshoot, so the yaw stops on the heading. The speed
    // falls for headings 0°, 0.5° and 30° away and rises for 90°, 150° and 180°. Vertical movement
    // gives no heading, so yaw and speed both stay.
    const Case cases[] = {
        {"along the heading", {0, 0, 0.1f}, 45, 0, 89},
        {"against the heading", {0, 0, -0.1f}, 45, 0, 91},
        {"to the right: full change", {0.1f, 0, 0}, 45, 0.9f, 91},
        {"to the left: full change, wrapped", {-0.1f, 0, 0}, 45, 359.1f, 91},
        {"30° right: eased by 30/45", {0.1f * s30, 0, 0.1f * c30}, 45, 0.6f, 89},
        {"150° right: eased by (180 − 150)/45", {0.1f * s30, 0, -0.1f * c30}, 45, 0.6f, 91},
        {"0.5° right without easing: reaches the heading", {0.1f * s05, 0, 0.1f * c05}, 0, 0.5f, 89},
        {"vertical movement only", {0, 0.5f, 0}, 45, 0, 90},
    };
    for (const Case& c : cases) {
        OrbitCameraScene s;
        s.wake_camera([&](OrbitCamera& o) {
            o.alignDelay = 0;
            // With radius 0 the focus point copies the player's step exactly; a larger radius
            // could swallow a step of 0.1.
            o.focusRadius = 0;
            o.alignSmoothRange = c.smooth_range;
        });
        // A frame at rest first, so the next one measures `step` and nothing left over from
        // waking.
        s.frame();
        s.player->transform().set_position(c.step);
        s.frame();
        EXPECT_NEAR(s.orbit->orbitAngles.y, c.yaw, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(s.orbit->rotationSpeed, c.speed) << c.what;
        EXPECT_TRUE(approx_equal(s.orbit->orbitRotation, Quat::from_euler(45, s.orbit->orbitAngles.y, 0)))
            << c.what;
    }
}

TEST_F(OrbitRotationTest, TheSpeedDriftsByOnePerFrameBetweenFortyAndOneHundredEighty) {
    struct Case {
        const char* what;
        Vec3 step;
        int frames;
        float speed;
    };
    // Falling from 90 reaches 40 after 50 frames and rising reaches 180 after 90, so the 200-frame
    // cases spend the remaining frames held at the limit.
    const Case cases[] = {
        {"along the heading, 10 frames", {0, 0, 0.1f}, 10, 80},
        {"along the heading, down to 40", {0, 0, 0.1f}, 200, 40},
        {"against the heading, 10 frames", {0, 0, -0.1f}, 10, 100},
        {"against the heading, up to 180", {0, 0, -0.1f}, 200, 180},
    };
    for (const Case& c : cases) {
        OrbitCameraScene s;
        s.wake_camera([](OrbitCamera& o) {
            o.alignDelay = 0;
            o.focusRadius = 0;
        });
        s.frame();
        for (int i = 0; i < c.frames; ++i) {
            s.player->transform().set_position(s.player->transform().position() + c.step);
            s.frame();
        }
        EXPECT_FLOAT_EQ(s.orbit->rotationSpeed, c.speed) << c.what;
        // Easing scales the turn by 0/45 straight ahead and by (180 − 180)/45 straight behind, so
        // the yaw stays 0 and the heading keeps its side for the whole walk.
        EXPECT_FLOAT_EQ(s.orbit->orbitAngles.y, 0) << c.what << ": deltaAbs 0 and 180 change nothing";
    }

    // A level value above the band only falls (while it is above 40), whatever the heading.
    OrbitCameraScene s;
    s.wake_camera([](OrbitCamera& o) {
        o.alignDelay = 0;
        o.focusRadius = 0;
        o.rotationSpeed = 300;
    });
    s.frame();
    s.player->transform().set_position({0, 0, -0.1f});
    s.frame();
    EXPECT_FLOAT_EQ(s.orbit->rotationSpeed, 300) << "against the heading: it does not rise past 180";
    // Going back to the origin is a step of +0.1 along z, which is along the heading, so this time
    // the speed falls.
    s.player->transform().set_position({0, 0, 0});
    s.frame();
    EXPECT_FLOAT_EQ(s.orbit->rotationSpeed, 299);
}

TEST_F(OrbitRotationTest, ManualInputHoldsOffAutomaticRotationForAlignDelay) {
    wake_camera([](OrbitCamera& o) { o.focusRadius = 0; });
    const Vec3 right{0.1f, 0, 0};
    // From start-up: nothing before 5 s of unscaled time.
    walk(right, 299);  // ends at 4.983 s
    EXPECT_FLOAT_EQ(orbit->orbitAngles.y, 0);
    // Frame 300 falls on 5 s exactly, where float rounding decides whether it counts; a second
    // frame takes the check clearly past it.
    walk(right, 2);  // 5.017 s
    EXPECT_GT(orbit->orbitAngles.y, 0);

    // A manual turn at about 6 s holds it off until 5 s after that frame.
    walk(right, 59);
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, 0.5f);
    frame();
    // Without this the held axis would count as manual input in each later frame and keep pushing
    // the delay back.
    world.input().feed_axis(OrbitCamera::k_horizontal_axis, 0);
    const float manual_at = orbit->lastManualRotationTime;
    EXPECT_FLOAT_EQ(manual_at, world.time().unscaled_time());
    const float yaw = orbit->orbitAngles.y;
    const float speed = orbit->rotationSpeed;
    int frames_held = 0;
    // Looks one frame ahead, so the loop ends before the frame that would reach 5 s. The 1e-4
    // absorbs rounding in the summed time; 299 frames fit, the 300th would be on the limit.
    while (world.time().unscaled_time() + k_frame - manual_at < 5.0f - 1e-4f) {
        walk(right, 1);
        ++frames_held;
    }
    EXPECT_EQ(frames_held, 299);
    EXPECT_FLOAT_EQ(orbit->orbitAngles.y, yaw);
    EXPECT_FLOAT_EQ(orbit->rotationSpeed, speed) << "no drift while held off";
    walk(right, 2);
    EXPECT_GT(orbit->orbitAngles.y, yaw);
}

TEST_F(OrbitRotationTest, TheEditorsLimitsApplyWhenLevelDataIsRead) {
    // The member pointer lets one loop write and read back a different field in each case.
    struct Case {
        const char* field;
        float OrbitCamera::*member;
        float given;
        float kept;
    };
    const Case cases[] = {
        {"distance", &OrbitCamera::distance, 0.5f, 1},
        {"distance", &OrbitCamera::distance, 25, 20},
        {"focusRadius", &OrbitCamera::focusRadius, -1, 0},
        {"focusCentering", &OrbitCamera::focusCentering, 1.5f, 1},
        {"focusCentering", &OrbitCamera::focusCentering, -0.5f, 0},
        {"minVerticalAngle", &OrbitCamera::minVerticalAngle, -95, -89},
        {"maxVerticalAngle", &OrbitCamera::maxVerticalAngle, 95, 89},
        {"alignDelay", &OrbitCamera::alignDelay, -2, 0},
        {"rotationSpeed", &OrbitCamera::rotationSpeed, 0, 1},
        {"rotationSpeed", &OrbitCamera::rotationSpeed, 400, 360},
        {"alignSmoothRange", &OrbitCamera::alignSmoothRange, 100, 90},
        {"upAlignmentSpeed", &OrbitCamera::upAlignmentSpeed, -5, 0},
    };
    for (const Case& c : cases) {
        OrbitCameraScene s;
        log::LogCapture logs;
        s.orbit->*c.member = c.given;  // as the level editor sets it: its ranges apply, then validate()
        apply_declared_ranges(*s.orbit, "OrbitCamera");
        s.orbit->validate();
        EXPECT_FLOAT_EQ(s.orbit->*c.member, c.kept) << c.field << " " << c.given;
        // One warning in total: the range step and validate() must not both report the same value.
        // The assertion also protects the indexing below.
        ASSERT_EQ(logs.lines().size(), 1u) << c.field;
        EXPECT_EQ(logs.lines()[0].level, log::Level::warning);
        EXPECT_NE(logs.texts()[0].find("'Orbit Camera'"), std::string::npos) << logs.texts()[0];
        EXPECT_NE(logs.texts()[0].find(c.field), std::string::npos) << logs.texts()[0];
    }

    // A maximum below the minimum is raised to it, silently.
    OrbitCameraScene s;
    log::LogCapture logs;
    s.orbit->minVerticalAngle = 20;
    s.orbit->maxVerticalAngle = 10;
    // The minimum wins: 10 is raised to 20, and the minimum stays as given.
    s.orbit->validate();
    EXPECT_FLOAT_EQ(s.orbit->maxVerticalAngle, 20);
    EXPECT_TRUE(logs.lines().empty());
    s.orbit->validate();  // values inside the limits are left alone
    EXPECT_FLOAT_EQ(s.orbit->minVerticalAngle, 20);
}

TEST_F(OrbitRotationTest, WakingConstrainsTheAnglesAndTurnsTheObject) {
    wake_camera([](OrbitCamera& o) {
        o.orbitAngles = {70, -90};
        o.maxVerticalAngle = 50;
    });
    // The pitch of 70 is cut to the lowered maximum of 50, and −90 gains one turn to become 270.
    EXPECT_EQ(orbit->orbitAngles, (Vec2{50, 270}));
    EXPECT_TRUE(approx_equal(camera_object->transform().local_rotation(), Quat::from_euler(50, 270, 0)));
    // Waking also picks up the Camera on the same object; nothing in this test assigns it.
    EXPECT_EQ(orbit->regularCamera.get(), camera);
}
