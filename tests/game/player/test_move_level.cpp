// The swipe runner meeting the level, in a game scene with the level controller, the sound
// player (recording audio backend) and the real physics world: the rolling sound on moving floors
// and metal sticks with its pitch rule, death zones before and after a spawn point, and the
// finish with its braking, static body, friction ramp on the shared material, camera and panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../flow/flow_test_support.hpp"
#include "move_test_support.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_material.hpp"
#include "player_test_support.hpp"

namespace fr::game::test {
namespace {

using Kind = audio::AudioRecord::Kind;

// The scene is built by start(), not by the constructor, because tests need different targets. The
// members are public so that the free function run_into_finish can use them.
class MoveLevelTest : public FlowTest {
  public:
    // Builds scene, floor and runner, taps start and rests a finger on the screen. With the
    // default target of 0 a finish counts as a win; a higher one lets the level fail.
    void start(float target = 0) {
        SceneSpec spec;
        spec.target = target;
        build(spec);
        // A frictionless moving floor keeps a sliding runner's speed (minimum of both sides: 0).
        SceneObject& mats = object("Materials");
        slippery = &mats.add_component<physics::PhysicsMaterial>();
        slippery->static_friction = slippery->dynamic_friction = 0;
        slippery->friction_combine = physics::CombineMode::minimum;
        // One unit thick and centred at y = -0.5, so its top is at y = 0. The runner starts with
        // radius 0.5 at y = 0.5 and just touches it.
        floor = &make_box(world, "Moving_Floor", {200, 1, 200}, {0, -0.5f, 0}, {}, 0, "MovablePlace");
        floor->get_component<physics::BoxCollider>()->set_material(slippery);
        panel = &object("Play_Panel");
        // The callback runs while the runner is still inactive, so Move wakes with its source,
        // clip and panel in place. It has to use `p`, because `r` is assigned only when
        // make_runner returns.
        r = make_runner(world, {0, 0.5f, 0}, {}, [&](RunnerParts& p) {
            rolling = &p.object->add_component<audio::AudioSource>();
            rolling->set_clip({"sounds/Ball_Rolling.wav"});
            p.move->_audioSource = Ref<audio::AudioSource>(rolling);
            p.move->WinSound = {"sounds/Win_Dialog.wav"};
            p.move->CurrentPanel = Ref<SceneObject>(panel);
        });
        frames(3);
        gm->BT_Tap_ToStart();
        // A finger resting on the screen: no push and no easing, so speeds stay as the test sets them.
        world.input().feed_press({270, 480});
        frame();
        clear_records();
    }
    /// A trigger box around `center`, tagged.
    SceneObject& zone(const std::string& tag, Vec3 center, Vec3 euler = {}) {
        // The last argument makes the box a trigger, so the runner passes through it instead of
        // bumping into it.
        return make_box(world, tag, {2, 2, 2}, center, euler, 0, tag, true);
    }
    std::vector<audio::AudioRecord> rolling_records(Kind kind) {
        std::vector<audio::AudioRecord> out;
        // The rolling source sits on the object named "Runner", so filtering by that name leaves
        // out the other sounds of the scene.
        for (const auto& rec : audio().records_of(kind))
            if (rec.settings.source == "Runner") out.push_back(rec);
        return out;
    }
    /// Lifts the runner off the floor and drops it back at `speed` along +x.
    void land_at(float speed) {
        // The resting height is 0.5, the collider's radius, so 0.52 leaves a gap of 0.02 and the
        // landing makes a new contact.
        r.body->set_position({0, 0.52f, 0});
        r.body->set_velocity({speed, 0, 0});
    }

    physics::PhysicsMaterial* slippery = nullptr;
    SceneObject* floor = nullptr;
    SceneObject* panel = nullptr;
    audio::AudioSource* rolling = nullptr;
    RunnerParts r;
};

TEST_F(MoveLevelTest, RollingOntoAMovingFloorLoopsTheSoundWithItsPitchCapped) {
    struct Case {
        float speed;
        float pitch;
    };
    // The pitch is a tenth of the speed: 5 gives 0.5, while 20 would give 2.0 and is held at 1.5.
    const Case cases[] = {{5, 0.5f}, {20, 1.5f}};
    start();
    for (const Case& c : cases) {
        r.body->set_position({0, 3, 0});  // off the floor: the contact ends
        frames(2);
        clear_records();
        land_at(c.speed);
        frames(10);
        auto plays = rolling_records(Kind::play);
        // Ten frames of contact must give a single play: the sound starts on landing and is not
        // restarted while the runner rolls on.
        ASSERT_EQ(plays.size(), 1u) << c.speed;
        EXPECT_TRUE(plays[0].settings.loop);
        EXPECT_NEAR(plays[0].settings.pitch, c.pitch, 0.005f) << "speed " << c.speed;
        EXPECT_NEAR(rolling->pitch(), c.pitch, 0.001f) << "while rolling on";
        EXPECT_TRUE(rolling->is_playing());
    }
}

TEST_F(MoveLevelTest, LandingAtRestIsSilentAndAtRestTheSoundHoldsWithoutWarnings) {
    start();
    EXPECT_FALSE(rolling->is_playing()) << "the runner came to rest on the floor: nothing plays";
    frames(30);
    EXPECT_FALSE(rolling->is_playing()) << "nor does resting on it (the speed only jitters)";

    log::LogCapture capture;
    land_at(5);
    frames(5);
    ASSERT_TRUE(rolling->is_playing());
    r.body->set_velocity({});
    frames(60);  // a second at rest: pitch 0 at every contact step
    EXPECT_TRUE(rolling->is_paused());
    EXPECT_TRUE(rolling->is_playing()) << "held, not stopped";
    r.body->set_velocity({3, 0, 0});
    frames(3);
    EXPECT_FALSE(rolling->is_paused());
    EXPECT_NEAR(rolling->pitch(), 0.3f, 1e-3f);
    // One pause record for the whole second at rest (value 1) and one when the runner moves again
    // (value 0). Pausing again at each contact step would add more.
    auto pauses = rolling_records(Kind::pause);
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0].value, 1);
    EXPECT_EQ(pauses[1].value, 0);
    for (const auto& line : capture.lines()) EXPECT_NE(line.level, log::Level::warning) << line.text;
}

TEST_F(MoveLevelTest, LeavingTheFloorStopsTheSoundAndPutsThePitchBackTo1) {
    start();
    r.body->set_position({0, 3, 0});
    frames(2);
    land_at(8);
    frames(10);
    ASSERT_TRUE(rolling->is_playing());
    // Cleared here so that the count of stops below covers only the lift-off.
    clear_records();
    r.body->set_position({0, 5, 0});
    frames(3);
    EXPECT_FALSE(rolling->is_playing());
    EXPECT_FALSE(rolling->loop());
    // Rolling at 8 had put the pitch at 0.8, so 1 shows a real reset.
    EXPECT_EQ(rolling->pitch(), 1);
    EXPECT_EQ(rolling_records(Kind::stop).size(), 1u);
}

TEST_F(MoveLevelTest, AMetalStickChangesThePitchButNeverStartsTheSound) {
    start();
    // Its top is at y = 0.5, so a runner of radius 0.5 rests at y = 1 and starts 0.02 above that.
    // The stick is 40 long in z, the direction of travel, so the runner does not roll off during
    // the test.
    SceneObject& stick = make_box(world, "Metal_Stick", {1, 1, 40}, {30, 0, 0}, {}, 0, "MetallStick");
    stick.get_component<physics::BoxCollider>()->set_material(slippery);
    r.body->set_position({30, 1.02f, 0});
    r.body->set_velocity({0, 0, 6});
    frames(20);
    EXPECT_TRUE(rolling_records(Kind::play).empty());
    EXPECT_NEAR(rolling->pitch(), 0.6f, 0.01f) << "the silent source's pitch follows";
}

TEST_F(MoveLevelTest, ADeathZoneBeforeAnySpawnPointReturnsToTheOriginWithoutALife) {
    start();
    r.body->set_position({10, 0.5f, 10});
    // Turned and moving on purpose, so the identity rotation checked below can only come from the
    // return.
    r.body->set_rotation(Quat::from_euler(0, 45, 0));
    r.body->set_velocity({3, 0, 0});
    // Created around the runner, so it is entered in the next physics step without having to steer
    // there.
    zone("DeathTrigger", {10, 0.5f, 10});
    frames(2);
    EXPECT_NEAR(r.object->transform().position().x, 0, 0.1f);
    EXPECT_NEAR(r.object->transform().position().z, 0, 0.1f);
    EXPECT_TRUE(approx_equal(r.body->rotation(), Quat::identity(), 1));
    EXPECT_FALSE(r.body->is_kinematic());
    EXPECT_TRUE(r.move->_isReadyToPlay);
    EXPECT_EQ(gm->Check_Point_Life, 5);
}

TEST_F(MoveLevelTest, ADeathZoneAfterASpawnPointReturnsThereStoppedAndSteerable) {
    start();
    log::LogCapture capture;
    r.body->set_position({10, 0.5f, 10});
    // Only the zone is turned, by 90 degrees about y, so the stored yaw of 90 must come from it
    // and not from the runner.
    zone("Spawnpoint", {10, 0.5f, 10}, {0, 90, 0});
    frames(2);
    EXPECT_TRUE(capture.contains("Checkpoint!"));
    EXPECT_TRUE(approx_equal(r.move->_checkpointPosition, Vec3{10, 0.5f, 10}));
    EXPECT_NEAR(r.move->_checkpointROT.y, 90, 1e-3f);

    // Thirty units from the spawn zone, so the two triggers do not overlap and only the death zone
    // acts here.
    r.body->set_position({40, 0.5f, 10});
    r.body->set_velocity({6, 0, 0});
    zone("DeathTrigger", {40, 0.5f, 10});
    frames(2);
    EXPECT_TRUE(approx_equal(r.object->transform().position(), Vec3{10, 0.5f, 10}, 0.05f));
    EXPECT_TRUE(approx_equal(r.body->rotation(), Quat::from_euler(0, 90, 0), 1));
    EXPECT_LT(r.body->velocity().length(), 0.2f) << "stopped";
    EXPECT_EQ(gm->Check_Point_Life, 5);

    Input& in = world.input();
    in.feed_press({200, 200});
    frame();
    // Taken after the press frame, so the difference below holds the push of the drag and not
    // speed left over from the return.
    const Vec3 v0 = r.body->velocity();
    in.feed_move({200, 260});
    frame();
    EXPECT_GT(r.body->velocity().z - v0.z, 0.2f) << "steerable at once";
}

/// Runs the runner into a finish trigger; returns the scaled game time of the entry.
double run_into_finish(MoveLevelTest& t, physics::BoxCollider*& finish_collider) {
    SceneObject& finish = t.zone("Finish", {20, 0.5f, 0});
    finish_collider = finish.get_component<physics::BoxCollider>();
    t.r.body->set_position({16, 0.5f, 0});
    t.r.body->set_velocity({8, 0, 0});
    // The panel going inactive is the sign that the finish was entered. The box's near face is at
    // x = 19 and the runner's front starts at 16.5, so at speed 8 it arrives after about 0.3 s,
    // well within 120 frames.
    t.frames_until([&] { return !t.panel->active_self(); }, 120);
    return t.world.time().time_precise();
}

TEST_F(MoveLevelTest, TheFinishBrakesMakesTheBodyStaticAndRampsTheSharedFrictionTo10) {
    start();
    auto& finish_material = object("Finish_Material").add_component<physics::PhysicsMaterial>();
    // Placed at y = -5, out of the runner's way: it is there only to hold the same material as the
    // finish.
    auto& sharing = make_box(world, "Finish_Floor", {4, 1, 4}, {20, -5, 0});
    sharing.get_component<physics::BoxCollider>()->set_material(&finish_material);
    physics::BoxCollider* finish = nullptr;
    SceneObject& zone_object = zone("Finish", {20, 0.5f, 0});
    finish = zone_object.get_component<physics::BoxCollider>();
    // Set before the runner is sent off, because the finish ramps the material it finds on the
    // collider. This is why the test does not use run_into_finish.
    finish->set_material(&finish_material);
    r.body->set_position({16, 0.5f, 0});
    r.body->set_velocity({8, 0, 0});
    ASSERT_GT(frames_until([&] { return !panel->active_self(); }, 120), 0);
    // The checks below are offsets from this moment: still moving at 0.3 s, static by 0.62 s,
    // friction part way up at 0.9 s and at 10 by 1.22 s.
    const double entry = world.time().time_precise();

    EXPECT_EQ(reporter.reports.back(), "Complete 1");
    EXPECT_FALSE(r.follow->enabled());
    EXPECT_EQ(play_frame("Win_Dialog") != 0, true);
    // A play record with an empty source name tells a one-shot from a clip played through a source
    // on an object.
    bool one_shot = false;
    for (const auto& rec : audio().records_of(Kind::play))
        one_shot = one_shot || (rec.clip_name() == "Win_Dialog" && rec.settings.source.empty());
    EXPECT_TRUE(one_shot) << "the win sound at the body, not the dialog source";

    frames_until([&] { return world.time().time_precise() >= entry + 0.3; });
    EXPECT_LT(r.body->velocity().length(), 8) << "braking";
    EXPECT_GT(r.body->velocity().length(), 0.5f);
    frames_until([&] { return world.time().time_precise() >= entry + 0.62; });
    EXPECT_TRUE(r.body->is_kinematic());
    EXPECT_EQ(r.body->velocity(), Vec3{});
    frames_until([&] { return world.time().time_precise() >= entry + 0.9; });
    // Above 1.5 but below 10 shows a gradual rise; a jump at either end would fail one of the two
    // bounds.
    EXPECT_GT(finish_material.static_friction, 1.5f);
    EXPECT_LT(finish_material.static_friction, 10);
    frames_until([&] { return world.time().time_precise() >= entry + 1.22; });
    EXPECT_FLOAT_EQ(finish_material.static_friction, 10);
    EXPECT_FLOAT_EQ(finish_material.dynamic_friction, 10);
    EXPECT_FLOAT_EQ(r.move->frictionCoefficient, 10);
    // Compares the pointer, not the values: both boxes must still use one material object, so the
    // ramp reaches each of them.
    EXPECT_EQ(sharing.get_component<physics::BoxCollider>()->material(), &finish_material) << "shared";
    frames(60);
    EXPECT_TRUE(r.body->is_kinematic()) << "static for the rest of the scene";
}

TEST_F(MoveLevelTest, AFinishWithoutAMaterialGetsItsOwnAndBelowTheTargetTheLevelFails) {
    // With a target of 3 and no score the finish reports a failure, yet the braking and the
    // friction ramp must still run.
    start(3);
    physics::BoxCollider* finish = nullptr;
    const double entry = run_into_finish(*this, finish);
    EXPECT_EQ(reporter.reports.back(), "Fail 1");
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(r.follow->enabled());
    ASSERT_NE(finish->material(), nullptr) << "made at the finish";
    // Read right at the entry, before the ramp has raised it.
    EXPECT_EQ(finish->material()->static_friction, 0.6f) << "the defaults it had without one";
    frames_until([&] { return world.time().time_precise() >= entry + 1.22; });
    EXPECT_FLOAT_EQ(finish->material()->static_friction, 10);
    EXPECT_TRUE(r.body->is_kinematic());
}

}  // namespace
}  // namespace fr::game::test
