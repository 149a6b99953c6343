// The rolling body's per-frame half: pointer steering relative to the camera (drag, easing,
// release burst, first-press kick), start-up by level index, fruit models, camera axes, buttons
// and the rolling ball.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../flow/flow_test_support.hpp"
#include "platform/core/log.hpp"
#include "platform/math/scalar.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "player_test_support.hpp"

namespace fr::game::test {
namespace {

// Drives a real player body through fed pointer and key input at a fixed frame time and compares
// the resulting velocity, fruit state and ball rotation with hand-computed values. The floating
// fixture brackets the player's update with two probes, so one frame's steering can be separated
// from the velocity it started with. The scene fixture adds the level controller, which supplies
// the level index and the running and swipe flags. The ball cases advance by step() instead and
// read the ball's rotation after each one. This frame time also enters the expected numbers: an
// easing rate of 0.3 per second leaves a factor of 0.995 per frame.
constexpr float k_frame = 1.0f / 60;

/// A floating player (no global gravity, no gravity source) steered through a camera object.
class SteeringTest : public ::testing::Test {
  public:
    // Logging to stdout is process-wide, so the destructor switches it back on for the tests that
    // follow.
    SteeringTest() { log::set_stdout_enabled(false); }
    ~SteeringTest() override { log::set_stdout_enabled(true); }

    // Creation order matters here: first probe, camera, player, last probe. The first probe
    // therefore reads the velocity before steering and the last one after it. Both lambdas reach p
    // through the fixture, and p is filled in before the first frame runs them.
    void build(Vec3 camera_euler) {
        world.system<physics::PhysicsWorld>().set_gravity({});
        // Created before the player: its update runs before the player's steering.
        world.create_object("Before").add_component<StepProbe>().on_update = [&] {
            before = p.body->velocity();
        };
        SceneObject& cam = world.create_object("Camera");
        cam.transform().set_rotation(Quat::from_euler(camera_euler));
        p = make_player(world, {0, 5, 0},
                        [&](MovingSphere& s) { s.playerInputSpace = Ref<SceneObject>(&cam); });
        world.create_object("After").add_component<StepProbe>().on_update = [&] {
            after = p.body->velocity();
        };
    }
    /// What this frame's steering added beyond the easing of the velocity it found.
    Vec3 frame_impulse() const { return after - before * (1 - 0.3f * k_frame); }
    void frame() { world.step_frame(k_frame); }

    // Declaration order is construction order: the context is built from the store and the world
    // from the context, and they are torn down in reverse.
    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    World world{scoped};
    PlayerParts p;
    Vec3 before, after;
};

// Compares axis by axis, so a failure shows which component is off, with the case name attached.
void expect_vec_near(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Each case presses, optionally rests, swipes and releases, then looks at the release frame alone.
// At 60 frames per second an 18-frame swipe lasts 0.3 s and still bursts; 60 frames last 1 s and
// do not. Only the world z part of the camera-relative direction counts: a camera pitched 60
// degrees down leaves cos 60 = 0.5, so 300 becomes 150, and a camera along +x leaves nothing.
TEST(SteeringBurst, ReleasedSwipesBurstOnlyAlongWorldZ) {
    struct Case {
        const char* name;
        Vec3 camera_euler;
        int still_frames;  // held without moving before the swipe
        float pixels_up;   // the swipe, straight up the screen (negative: down)
        int swipe_frames;
        Vec3 burst;  // × frame time
    };
    const Case cases[] = {
        {"camera along +z, level", {0, 0, 0}, 0, 300, 18, {0, 0, 300}},
        {"camera along +x", {0, 90, 0}, 0, 300, 18, {0, 0, 0}},
        {"swipe down", {0, 0, 0}, 0, -300, 18, {0, 0, -300}},
        {"camera looking 60 degrees down", {60, 0, 0}, 0, 300, 18, {0, 0, 150}},
        {"a tap", {0, 0, 0}, 0, 0, 0, {0, 0, 0}},
        {"a press longer than 0.5 s, 10 pixels in its last frame", {0, 0, 0}, 40, 10, 1, {0, 0, 0}},
        {"a slow swipe restarts after 0.5 s", {0, 0, 0}, 0, 300, 60, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A local fixture gives each case its own world and input state. TestBody is pure virtual
        // in the base class, so it needs a body even though nothing calls it.
        struct Runner : SteeringTest {
            void TestBody() override {}
        } s;
        s.build(c.camera_euler);
        Input& in = s.world.input();
        Vec2 pos{270, 300};
        in.feed_press(pos);
        s.frame();
        EXPECT_EQ(s.after, Vec3{}) << c.name << ": the press frame measures a zero swipe";
        for (int i = 0; i < c.still_frames; ++i) s.frame();
        for (int i = 0; i < c.swipe_frames; ++i) {
            // The distance is spread evenly: 300 pixels over 18 frames is about 16.7 per frame.
            // The tap has zero swipe frames, so the loop and its division are skipped.
            pos.y += c.pixels_up / static_cast<float>(c.swipe_frames);
            in.feed_move(pos);
            s.frame();
        }
        if (c.pixels_up == 0) {
            EXPECT_EQ(s.after, Vec3{}) << c.name << ": no drag without motion";
        }
        in.feed_release();
        s.frame();
        // Drag has already built up speed during the swipe. Subtracting the eased earlier velocity
        // leaves the burst alone, 300 / 60 = 5 units per second in the level case. The tolerance
        // is tight enough to notice if the burst itself were eased, which would take off 0.025.
        expect_vec_near(s.frame_impulse(), c.burst * k_frame, 1e-4f, c.name);
    }
}

// The move is (30, 40) pixels with length 50, hence the direction (0.6, 0.8). Screen up maps to
// the camera's forward, here world z. The push is 12 / 60 = 0.2 along that direction, eased in the
// same frame to 0.199.
TEST_F(SteeringTest, DragPushesOnlyWhileTheFingerMovesAndTheVelocityEases) {
    build({0, 0, 0});
    Input& in = world.input();
    in.feed_press({100, 100});
    frame();
    in.feed_move({130, 140});  // direction (0.6, 0.8) on screen
    frame();
    expect_vec_near(frame_impulse(), Vec3{0.6f, 0, 0.8f} * (12 * k_frame) * (1 - 0.3f * k_frame), 1e-6f,
                    "drag");
    // The swipe is kept as a unit direction, so the 50-pixel length does not show up in it.
    EXPECT_EQ(p.sphere->currentSwipe, (Vec2{0.6f, 0.8f}));
    // No move is fed in these frames, so a pointer that is still held but resting must add nothing
    // to the velocity.
    for (int i = 0; i < 5; ++i) {
        frame();  // resting finger: easing only
        expect_vec_near(after, before * (1 - 0.3f * k_frame), 1e-6f, "eased");
    }
    EXPECT_EQ(p.sphere->movement_POS, Vec3{});
}

// build() is left out on purpose: the player gets no camera reference, and a swipe up the screen
// must then map straight to world +z.
TEST_F(SteeringTest, NoPlayerInputSpaceSteersAlongTheWorldAxes) {
    world.system<physics::PhysicsWorld>().set_gravity({});
    p = make_player(world, {0, 5, 0});
    world.input().feed_press({100, 100});
    frame();
    world.input().feed_move({100, 150});
    frame();
    EXPECT_EQ(p.sphere->movement_POS, (Vec3{0, 0, 1}));
    EXPECT_GT(p.body->velocity().z, 0);
}

/// A game scene with the level controller, the player and its tutorial text.
class StartTest : public FlowTest {
  public:
    // Expects build() to have run, since it hands the new player to the level controller. World
    // gravity is cleared so that velocity changes come from steering alone. Passing false for
    // tutor leaves TutorText unset, which also keeps the first press from kicking the ball.
    PlayerParts add_player(int fruits, const std::vector<float>& radii, bool tutor = true) {
        world.system<physics::PhysicsWorld>().set_gravity({});
        SceneObject* text = tutor ? &object("TutorText") : nullptr;
        std::vector<SceneObject*> models;
        PlayerParts pp = make_player(world, {0, 5, 0}, [&](MovingSphere& s) {
            for (int i = 0; i < fruits; ++i) {
                SceneObject& m = world.create_object("Fruit_" + std::to_string(i), &s.transform());
                s.All_Fruit.emplace_back(&m);
            }
            s.Fruit_Collider_radius = radii;
            if (text) s.TutorText = Ref<SceneObject>(text);
        });
        gm->MainPlayer_Obj = ObjectRef(pp.object);
        return pp;
    }
    // One character per model in list order, '1' for active, so "010" means only the second model
    // is shown.
    static std::string active_models(const MovingSphere& s) {
        std::string out;
        for (const auto& m : s.All_Fruit) out += m->active_self() ? '1' : '0';
        return out;
    }
};

// Two consecutive levels share a fruit: level 7 gives 7 / 2 = 3, so the fourth model and the
// fourth bar are on. Negative indices and those from 10 upwards fall back to fruit 0.
TEST_F(StartTest, StartingFruitAndBarTypeFollowTheLevelIndex) {
    struct Case {
        int level, fruit;
        const char* bars;
    };
    const Case cases[] = {
        {-1, 0, "10000"}, {0, 0, "10000"},  {1, 0, "10000"},  {2, 1, "01000"}, {3, 1, "01000"},
        {4, 2, "00100"},  {5, 2, "00100"},  {6, 3, "00010"},  {7, 3, "00010"}, {8, 4, "00001"},
        {9, 4, "00001"},  {10, 0, "10000"}, {14, 0, "10000"},
    };
    for (const Case& c : cases) {
        struct Scene : StartTest {
            void TestBody() override {}
        } s;
        // Stored before the scene is built, so the index is already there whenever start-up reads
        // it.
        s.store.set_int("LEVEL_NUMBER", c.level);
        s.build();
        PlayerParts pp = s.add_player(5, {0.5f, 0.6f, 0.7f, 0.8f, 0.9f});
        s.frame();
        EXPECT_EQ(pp.sphere->Fruit_ID, c.fruit) << c.level;
        // Turns the character at the fruit's position into '1': fruit 3 gives "00010".
        EXPECT_EQ(active_models(*pp.sphere),
                  std::string(5, '0').replace(static_cast<std::size_t>(c.fruit), 1, "1"))
            << c.level;
        EXPECT_FLOAT_EQ(pp.collider->radius(), 0.5f + 0.1f * static_cast<float>(c.fruit)) << c.level;
        EXPECT_EQ(lit(s.gm->target_Bar_Obj), c.bars) << c.level;
        EXPECT_TRUE(pp.sphere->_isReadyToPlay);
    }
}

// Level 6 asks for fruit 3 while only two models exist. Nothing is switched off and the radius is
// left alone. The id is random, so the test can only pin its range, 0 or 1.
TEST_F(StartTest, AnOutOfRangeStartingFruitKeepsTheModelsAndARandomFruit) {
    store.set_int("LEVEL_NUMBER", 6);  // starting fruit 3
    build();
    PlayerParts pp = add_player(2, {0.5f, 0.6f});
    // A value that differs from both table entries, so applying either of them would be noticed.
    pp.collider->set_radius(0.4f);
    frame();
    EXPECT_GE(pp.sphere->Fruit_ID, 0);
    EXPECT_LT(pp.sphere->Fruit_ID, 2);
    EXPECT_EQ(active_models(*pp.sphere), "11");
    EXPECT_FLOAT_EQ(pp.collider->radius(), 0.4f);
}

// The cases run in order on one player and build on each other. Indices 3 and -1 must leave the
// state set by index 1 untouched, which is why they repeat its expected values.
TEST_F(StartTest, SelectedFruitSetShowsExactlyOneModel) {
    build();
    PlayerParts pp = add_player(3, {0.5f, 0.6f});
    frame();
    // Capturing begins after the start-up frame, so the exact comparison at the end covers only
    // messages from the selections.
    log::LogCapture capture;
    struct Case {
        int index;
        const char* models;
        int fruit;
        float radius;
    };
    const Case cases[] = {
        {2, "001", 2, 0.5f},                        // no radius entry: the collider keeps its radius
        {1, "010", 1, 0.6f},  {3, "010", 1, 0.6f},  // one past the end: nothing
        {-1, "010", 1, 0.6f}, {0, "100", 0, 0.5f},
    };
    for (const Case& c : cases) {
        pp.sphere->Selected_Fruit_SET(c.index);
        EXPECT_EQ(active_models(*pp.sphere), c.models) << c.index;
        EXPECT_EQ(pp.sphere->Fruit_ID, c.fruit) << c.index;
        EXPECT_FLOAT_EQ(pp.collider->radius(), c.radius) << c.index;
    }
    // Exactly one message is allowed: the missing radius is reported, while the two rejected
    // indices stay silent.
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"MovingSphere on 'Player': Fruit_Collider_radius has no "
                                        "entry 2; the collider keeps its radius"}));
}

// The kick is 250 / 60, about 4.167, and unlike the release burst it is eased in its own frame,
// giving about 4.146.
TEST_F(StartTest, TheFirstPressStartsTheLevelHidesTheHintAndKicksTheBall) {
    build();
    PlayerParts pp = add_player(1, {0.5f});
    frame();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    world.input().feed_press({200, 200});
    frame();
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(pp.sphere->TutorText->active_self());
    // The kick of 250 × frame time forward, then this frame's easing.
    expect_vec_near(pp.body->velocity(), Vec3{0, 0, 250 * k_frame} * (1 - 0.3f * k_frame), 1e-4f, "kick");
    world.input().feed_release();
    frame();
    // Clears what is left of the kick, so any speed after the second press could only come from
    // that press.
    pp.body->set_velocity({});
    world.input().feed_press({200, 200});
    frame();
    EXPECT_EQ(pp.body->velocity(), Vec3{}) << "later presses do not kick";
}

// The start of the level and the kick both depend on the tutorial text being assigned, so without
// it the press leaves the controller and the body as they were.
TEST_F(StartTest, WithoutTutorTextThePressNeitherStartsNorKicks) {
    build();
    PlayerParts pp = add_player(1, {0.5f}, false);
    frame();
    world.input().feed_press({200, 200});
    frame();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_EQ(pp.body->velocity(), Vec3{});
}

// The player has no tutorial text, so no kick can disturb the check. The speed of 1 must survive
// exactly: a single eased frame would already reduce it to 0.995.
TEST_F(StartTest, SteeringAndEasingStopWhileSwipesAreDisabled) {
    build();
    PlayerParts pp = add_player(1, {0.5f}, false);
    frame();
    gm->IS_GAME_SWIPE_ENABLE = false;
    pp.body->set_velocity({1, 0, 0});
    world.input().feed_press({200, 200});
    frame();
    world.input().feed_move({200, 300});
    frame();
    EXPECT_EQ(pp.body->velocity(), (Vec3{1, 0, 0}));
    EXPECT_EQ(pp.sphere->movement_POS, Vec3{});
}

// ---------------------------------------------------------------- axes and buttons

TEST_F(SteeringTest, CameraAxesAreFlattenedOntoTheGroundPlane) {
    struct Case {
        Vec3 camera_euler;
        bool gravity;
        Vec3 right, forward;
    };
    const Case cases[] = {
        {{45, 0, 0}, true, {1, 0, 0}, {0, 0, 1}},
        {{30, 90, 0}, true, {0, 0, -1}, {1, 0, 0}},
        {{45, 0, 0}, false, {1, 0, 0}, {0, -0.7071068f, 0.7071068f}},  // zero up axis: unflattened
    };
    for (const Case& c : cases) {
        // Each case has its own world, because the gravity plane that supplies the up axis is
        // present in only some of them.
        World w;
        if (c.gravity) make_gravity_plane(w);
        SceneObject& cam = w.create_object("Camera");
        cam.transform().set_rotation(Quat::from_euler(c.camera_euler));
        PlayerParts pp =
            make_player(w, {0, 5, 0}, [&](MovingSphere& s) { s.playerInputSpace = Ref<SceneObject>(&cam); });
        step(w, 2);
        // Flattening removes the part along the up axis and restores unit length: a 45-degree
        // pitch turns (0, -0.707, 0.707) into (0, 0, 1). With a zero up axis there is nothing to
        // remove.
        expect_vec_near(pp.sphere->rightAxis, c.right, 1e-5f, "right");
        expect_vec_near(pp.sphere->forwardAxis, c.forward, 1e-5f, "forward");
    }
}

// Input is read per frame but used by the physics step, so the jump request has to outlive the
// frame of the key press. The climb request instead follows the key and drops after it is let go.
TEST_F(SteeringTest, JumpAndClimbButtonsReachThePhysicsStep) {
    build({0, 0, 0});
    frame();
    world.input().feed_key_down("Space");
    world.input().feed_key_down("C");
    frame();
    EXPECT_TRUE(p.sphere->desiredJump) << "kept until the next physics step";
    EXPECT_TRUE(p.sphere->desiresClimbing);
    world.input().feed_key_up("C");
    frame();
    frame();
    EXPECT_FALSE(p.sphere->desiresClimbing);
}

// ---------------------------------------------------------------- the ball

/// The angle the ball turned in one frame against the expected rolling rate.
struct Rolling {
    float turned = 0, distance = 0;
};

// The factors match the component's defaults: 1 on the ground, ballAirRotation 0.5 in the air and
// ballSwimRotation 2 in water. Each case also expects the material of its situation.
TEST(BallRolling, RollsAtTheRateOfItsSituation) {
    struct Case {
        const char* name;
        bool ground, water;
        float factor;
        const char* material;
    };
    const Case cases[] = {
        {"on the ground", true, false, 1.0f, "materials/Normal.json"},
        {"airborne", false, false, 0.5f, "materials/Normal.json"},
        {"swimming", false, true, 2.0f, "materials/Swim.json"},
    };
    // This test has no fixture, so it silences stdout itself and restores it at the end.
    log::set_stdout_enabled(false);
    for (const Case& c : cases) {
        Prefs store = Prefs::in_memory();
        RunContext scoped{store};
        World w{scoped};
        make_gravity_plane(w);
        // Without a floor the world gravity is removed; the gravity plane stays, as it gives the
        // player its up axis.
        if (!c.ground) w.system<physics::PhysicsWorld>().set_gravity({});
        if (c.ground) make_box(w, "Floor", {40, 1, 40}, {0, -0.5f, 0});
        // The water volume sits on layer 4, the layer selected by waterMask below.
        if (c.water) make_box(w, "Water", {40, 10, 40}, {0, 0, 0}, {}, 4, "Water", true);
        PlayerParts pp = make_player(w, {0, 0.5f, 0}, [&](MovingSphere& s) {
            // Realignment would mix a second rotation into the measured angle, so it is turned
            // off.
            s.ballAlignSpeed = 0;
            s.waterMask = LayerMask::of_layer(4);
            s.normalMaterial = {"materials/Normal.json"};
            s.swimmingMaterial = {"materials/Swim.json"};
            s.climbingMaterial = {"materials/Climb.json"};
        });
        Quat previous;
        Rolling r;
        // Created after the player, so it sees the ball already rolled. Each run overwrites the
        // last result, and the checks use only the final step. The distance is the travel in one
        // 0.02 s step.
        w.create_object("After").add_component<StepProbe>().on_update = [&] {
            const Quat now = pp.ball->transform().local_rotation();
            r.turned = angle(previous, now);
            r.distance = pp.body->velocity().length() * 0.02f;
            previous = now;
        };
        for (int i = 0; i < 6; ++i) {
            // Sideways speed is renewed before each step so it cannot fade, while the vertical
            // speed is kept as the simulation left it.
            pp.body->set_velocity({2, pp.body->velocity().y, 0});
            step(w);
        }
        // Rolling without slipping turns the ball by distance / radius in radians. At speed 2 and
        // radius 0.5 that is 0.04 / 0.5 = 0.08 rad, about 4.6 degrees on the ground, half of that
        // in the air and twice that in water.
        const float expected = c.factor * r.distance * (180 / k_pi) / pp.sphere->ballRadius;
        EXPECT_NEAR(r.turned, expected, 1e-2f) << c.name;
        EXPECT_EQ(pp.sphere->meshRenderer->material_.path, c.material) << c.name;
        // Never realigned with ballAlignSpeed 0: the ball rolls about the fixed axis z.
        EXPECT_NEAR(pp.ball->transform().up().z, 0.0f, 1e-4f) << c.name;
    }
    log::set_stdout_enabled(true);
}

// The ball's up starts along +y, a quarter turn away from the rolling axis. The speed is set anew
// before each step so that rolling, and with it the alignment, continues until the two agree.
TEST_F(SteeringTest, AlignmentTurnsTheBallsUpTowardsTheRollingAxis) {
    make_gravity_plane(world);
    world.system<physics::PhysicsWorld>().set_gravity({});
    p = make_player(world, {0, 5, 0});
    for (int i = 0; i < 120; ++i) {
        p.body->set_velocity({3, 0, 0});
        step(world);
    }
    // Rolling along +x about the axis cross(up, x) = −z: the ball's up ends on that axis.
    expect_vec_near(p.ball->transform().up(), Vec3{0, 0, -1}, 1e-2f, "aligned");
}

TEST_F(SteeringTest, ARestingBallTurnsWithTheRotatingPlatformItStandsOn) {
    make_gravity_plane(world);
    SceneObject& platform = world.create_object("Platform");
    // Kept inactive while its parts are added, so the body is already kinematic and the box has
    // its size when the platform is activated.
    platform.set_active(false);
    platform.transform().set_position({0, -0.5f, 0});
    auto& body = platform.add_component<physics::RigidBody>();
    body.set_kinematic(true);
    platform.add_component<physics::BoxCollider>().set_size({10, 1, 10});
    platform.set_active(true);
    // The platform's top is at -0.5 + 0.5 = 0, so a ball of radius 0.5 centred at 0.5 just rests
    // on it.
    p = make_player(world, {0, 0.5f, 0});
    float yaw = 0;
    Quat previous;
    float turned = 0;
    world.create_object("After").add_component<StepProbe>().on_update = [&] {
        const Quat now = p.ball->transform().local_rotation();
        turned = angle(previous, now);
        previous = now;
    };
    for (int i = 0; i < 10; ++i) {
        yaw += 1.0f;  // 50 degrees per second
        body.move_rotation(Quat::from_euler(0, yaw, 0));
        // Putting the player back on the turning axis each step leaves the platform's yaw as the
        // only motion the ball can pick up, one degree per step.
        place(p, {0, 0.5f, 0});
        step(world);
    }
    EXPECT_TRUE(p.sphere->connectedBody == &body);
    EXPECT_NEAR(turned, 1.0f, 0.05f);
}

}  // namespace
}  // namespace fr::game::test
