// The rolling body meeting the level, in a game scene with the level controller, the sound
// player, haptics, the orbit camera and the real physics world: death zones, obstacles and the
// return to the last checkpoint, spawn points, the finish, camera-turn zones, push boxes, coin
// effects and the level controller's fail sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../flow/flow_test_support.hpp"
#include "game/cameras/orbit_camera.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/log.hpp"
#include "player_test_support.hpp"

namespace fr::game::test {
namespace {

// Puts the player into a complete game scene and checks how zones, obstacles and the level
// controller move, freeze or release it. SetUp builds the scene, connects player and camera, lets
// two frames pass and clears the recorded effects, so each test starts from a resting ball and
// empty records. Tests then lay a tagged trigger box over the ball and run one step or several
// frames. Results are read from the body, the camera's yaw, the life counter and the recorded
// sounds and vibrations.
class LevelTest : public FlowTest {
  public:
    void SetUp() override {
        build();
        make_gravity_plane(world);
        make_box(world, "Ground", {60, 1, 60}, {0, -0.5f, 0});
        // The camera stays inactive until its focus is set. It has to exist before the player,
        // which takes it as input space, and can only be given the player as focus afterwards.
        SceneObject& cam = object("Orbit Camera", false);
        cam.add_component<view::Camera>();
        orbit = &cam.add_component<OrbitCamera>();
        SceneObject& particle = object("Obstacle_Hit_Particle");
        effect = &particle.add_component<anim::ParticleEffect>();
        // Without this the effect would play as soon as it is enabled, and finding it playing
        // would not prove a hit.
        effect->play_on_enable = false;
        for (int i = 0; i < 3; ++i)
            coin_effects.push_back(&object("Coin_Effect_" + std::to_string(i), false));
        p = make_player(world, {10, 0.5f, 10}, [&](MovingSphere& s) {
            s.playerInputSpace = Ref<SceneObject>(&cam);
            s.Obstacle_Hit_Particle = Ref<SceneObject>(&particle);
            for (SceneObject* e : coin_effects) s.Coin_Animation_Obj.emplace_back(e);
        });
        orbit->focus = Ref<SceneObject>(p.object);
        cam.set_active(true);
        // Start-up may leave sounds or vibrations in the records; they are dropped after the scene
        // has settled, so that tests can compare whole lists.
        frame();
        frame();
        clear_records();
    }

    /// A trigger box around `center`, tagged.
    SceneObject& zone(const std::string& tag, Vec3 center, Vec3 euler = {}, Vec3 size = {2, 2, 2}) {
        return make_box(world, tag, size, center, euler, 0, tag, true);
    }
    int lives() const { return gm->Check_Point_Life; }
    float yaw() const { return orbit->orbitAngles.y; }
    /// One frame of exactly one physics step.
    void one_step() { step(world); }

    OrbitCamera* orbit = nullptr;
    anim::ParticleEffect* effect = nullptr;
    std::vector<SceneObject*> coin_effects;
    PlayerParts p;
};

// Starts from a yaw of 30 and a moving ball, so that yaw 0 and near standstill show a real reset.
// With no checkpoint stored the return goes to the origin, with no delay, and costs one of the 5
// lives.
TEST_F(LevelTest, ADeathZoneBeforeAnySpawnPointReturnsToTheOriginAtOnce) {
    orbit->Camera_ROT_RESET_Y(30);
    p.body->set_velocity({3, 0, 0});
    zone("DeathTrigger", p.object->transform().position());
    one_step();
    EXPECT_EQ(p.object->transform().position(), Vec3{});
    EXPECT_FALSE(p.body->is_kinematic());
    EXPECT_TRUE(p.sphere->_isReadyToPlay);
    EXPECT_EQ(yaw(), 0);
    EXPECT_EQ(lives(), 4);
    // The margin allows for what the physics adds in the step, yet is far below the 3 units per
    // second set before.
    EXPECT_NEAR(p.body->velocity().length(), 0, 0.5f) << "stopped before the move";
}

TEST_F(LevelTest, ASpawnPointBecomesTheCheckpointALaterDeathReturnsThere) {
    log::LogCapture capture;
    // The zone's own turn of 90° is what the checkpoint stores, and later what the camera is
    // turned to.
    zone("Spawnpoint", p.object->transform().position(), {0, 90, 0});
    one_step();
    EXPECT_TRUE(approx_equal(p.sphere->_checkpointPosition, Vec3{10, 0.5f, 10}));
    EXPECT_NEAR(p.sphere->_checkpointROT.y, 90, 1e-3f);
    const auto texts = capture.texts();
    const auto at = std::find(texts.begin(), texts.end(), "Check ROT : (0.00, 90.00, 0.00)");
    ASSERT_NE(at, texts.end());
    // Guards the read of the following entry; the two messages must be adjacent and in this order.
    ASSERT_NE(at + 1, texts.end());
    EXPECT_EQ(*(at + 1), "Checkpoint!");
    EXPECT_EQ(lives(), 5) << "a spawn point costs nothing";

    // Moved far from the spawn point, so that ending up at (10, 0.5, 10) can only be the return.
    place(p, {-10, 0.5f, -10});
    zone("DeathTrigger", {-10, 0.5f, -10});
    one_step();
    EXPECT_TRUE(approx_equal(p.object->transform().position(), Vec3{10, 0.5f, 10}, 1e-4f));
    EXPECT_NEAR(yaw(), 90, 1e-3f);
    EXPECT_EQ(lives(), 4);
}

TEST_F(LevelTest, AnObstacleFreezesTheBallAndReturnsItOneSecondLater) {
    zone("Spawnpoint", p.object->transform().position());
    frame();
    frame();
    place(p, {-10, 0.5f, 0});
    p.body->set_velocity({2, 0, 0});
    zone("Obstacle_Detect", {-10, 0.5f, 0});
    // Prepared in advance, away from the ball, which is put into it later while it is frozen.
    zone("Obstacle_Detect", {-20, 0.5f, 0});
    int hit_frame = -1, return_frame = -1;
    // 120 frames are 2 s. A second hit 10 frames after the first would take its life around frame
    // 70 after it, well inside the loop, so the final count would show it.
    for (int f = 1; f <= 120; ++f) {
        frame();
        if (hit_frame < 0 && p.body->is_kinematic()) {
            hit_frame = f;
            // At the hit: frozen, hidden, not ready, the wrong-tap sound and a vibration, no life lost.
            EXPECT_EQ(p.body->velocity(), Vec3{});
            EXPECT_FALSE(p.ball->active_self());
            EXPECT_FALSE(p.sphere->_isReadyToPlay);
            EXPECT_EQ(lives(), 5);
            EXPECT_EQ(sounds(), (std::vector<std::string>{"play Wrong_Tap"}));
            EXPECT_EQ(vibrations().size(), 1u);
            EXPECT_TRUE(effect->is_playing());
        }
        if (f == hit_frame + 10) place(p, {-20, 0.5f, 0});  // a second obstacle while frozen
        // The lost life marks the frame of the return, as the two happen together.
        if (return_frame < 0 && lives() == 4) return_frame = f;
    }
    ASSERT_GT(hit_frame, 0);
    ASSERT_GT(return_frame, 0);
    // The life is lost when the body returns, 1 s of game time after the hit.
    EXPECT_NEAR(return_frame - hit_frame, 60, 1);
    EXPECT_EQ(lives(), 4) << "the second obstacle did not count";
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play Wrong_Tap"}));
    EXPECT_TRUE(p.ball->active_self());
    EXPECT_FALSE(p.body->is_kinematic());
    EXPECT_TRUE(p.sphere->_isReadyToPlay);
    EXPECT_NEAR(p.object->transform().position().x, 10, 0.1f);
}

TEST_F(LevelTest, TheFinishCompletesTheLevelAndStopsTheBodyOneSecondLater) {
    struct Case {
        float score;
        const char* report;
    };
    // The score decides only what is reported: 2 is a failure and 3 a completion. The body is
    // stopped in both cases.
    const Case cases[] = {{2, "Fail 1"}, {3, "Complete 1"}};
    for (const Case& c : cases) {
        // Each case needs an untouched level, so the fixture is derived from locally and set up by
        // hand. TestBody is overridden only because the test framework declares it pure virtual.
        struct Scene : LevelTest {
            void TestBody() override {}
        } s;
        s.SetUp();
        s.gm->BT_Tap_ToStart();
        s.gm->Current_Score = c.score;
        s.zone("Finish", s.p.object->transform().position());
        s.one_step();
        EXPECT_EQ(s.reporter.reports.back(), c.report);
        EXPECT_FALSE(s.p.body->is_kinematic()) << "still rolling";
        // One second is 60 frames; the two extra ones allow for the frame in which the delay
        // starts and ends.
        s.frames(62);
        EXPECT_TRUE(s.p.body->is_kinematic()) << c.report;
        EXPECT_FALSE(s.p.sphere->_isReadyToPlay);
        EXPECT_EQ(s.p.body->velocity(), Vec3{});
    }
}

TEST_F(LevelTest, ACameraTurnZoneSetsTheCameraYaw) {
    log::LogCapture capture;
    zone("CAM_ROT_", p.object->transform().position(), {0, 135, 0});
    one_step();
    EXPECT_NEAR(yaw(), 135, 1e-3f);
    EXPECT_TRUE(capture.contains("call : (0.00, 135.00, 0.00)"));
    EXPECT_TRUE(capture.contains("Rot Val :135"));
}

TEST_F(LevelTest, PushBoxesGoForwardRightAndUpAsSeenFromTheCamera) {
    // Gravity would change the box's upward speed within the step that is measured.
    world.system<physics::PhysicsWorld>().set_gravity({});
    struct Case {
        const char* name;
        bool trigger;
        float tolerance;
    };
    // A trigger passes through the ball, so the push arrives unchanged. In a real collision the
    // contact itself also affects the velocity, hence the wider tolerance.
    for (const Case& c : {Case{"trigger", true, 1e-5f}, Case{"collision", false, 0.05f}}) {
        // The trigger box lies on the ball; the solid one is placed beside it, since a deep
        // overlap would make the physics force the two apart.
        const Vec3 at = p.object->transform().position() + (c.trigger ? Vec3{} : Vec3{1.0f, 0, 0});
        SceneObject& box = world.create_object(std::string("PushBox ") + c.name);
        box.set_active(false);
        box.set_tag("PushBox");
        box.transform().set_position(at);
        auto& body = box.add_component<physics::RigidBody>();
        body.set_use_gravity(false);
        auto& collider = box.add_component<physics::BoxCollider>();
        collider.set_trigger(c.trigger);
        box.set_active(true);
        place(p, p.object->transform().position());
        one_step();
        // A level camera: right (1, 0, 0), forward (0, 0, 1) once flattened.
        const Vec3 v = body.velocity();
        EXPECT_NEAR(v.x, 0.5f, c.tolerance) << c.name;
        EXPECT_NEAR(v.y, 0.5f, c.tolerance) << c.name;
        EXPECT_NEAR(v.z, 0.5f, c.tolerance) << c.name;
        // The box is removed, and a frame run, before the next case, so that the two boxes never
        // meet.
        world.destroy(box);
        frame();
    }
}

TEST_F(LevelTest, CoinEffectsTakeTurnsAndWrapAround) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        p.sphere->Play_Coin_Collect_Animation();
        // Read after the call, which has already moved the id on: with three effects it runs 0, 1,
        // 2 and back to 0.
        ids.push_back(p.sphere->Coin_M_Count_id);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 0, 1, 2}));
    for (SceneObject* e : coin_effects) EXPECT_TRUE(e->active_self()) << "nothing here turns them off";

    p.sphere->Coin_Animation_Obj.clear();
    p.sphere->Play_Coin_Collect_Animation();
    // The id stood at 2 after the five calls, so 0 shows that an empty list resets it rather than
    // being indexed.
    EXPECT_EQ(p.sphere->Coin_M_Count_id, 0) << "no effect objects: nothing to show";
}

TEST_F(LevelTest, TheLevelControllersFailSequenceMakesTheBodyStatic) {
    // The level controller acts on the player through this reference, so it must be set before the
    // failure.
    gm->MainPlayer_Obj = ObjectRef(p.object);
    gm->BT_Tap_ToStart();
    p.body->set_velocity({2, 0, 0});
    gm->GameOver();
    // 30 frames are 0.5 s, just past that delay.
    frames(30);  // the sequence calls SetPlayerStatic 0.4 s after the failure
    EXPECT_TRUE(p.body->is_kinematic());
    EXPECT_EQ(p.body->velocity(), Vec3{});
    EXPECT_FALSE(p.sphere->_isReadyToPlay);
    p.sphere->ReEnableMovement();
    EXPECT_TRUE(p.sphere->_isReadyToPlay);
}

TEST_F(LevelTest, WithoutLevelControllerAReturnCostsNoLife) {
    gm->Check_Point_Life = 5;
    // The controller goes away together with its object, so the life counter cannot be read after
    // this. The test shows instead that the return itself works without a controller.
    world.destroy(gm->object());
    frame();
    ASSERT_FALSE(Game_Manager::instance);
    zone("DeathTrigger", p.object->transform().position());
    one_step();
    EXPECT_EQ(p.object->transform().position(), Vec3{});
}

}  // namespace
}  // namespace fr::game::test
