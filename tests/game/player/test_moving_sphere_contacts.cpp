// The rolling body's contact physics on the real physics world: the minimum dot products and the
// editor ranges, ground / steep / climbable contacts, wedges and crevasses, snapping, the jump
// counter, the speed limit, water and connected bodies.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "player_test_support.hpp"

namespace fr::game::test {
namespace {

// Drives a MovingSphere through real physics steps and checks what it decides from its contacts.
// Contacts gathered in one step are consumed by the next, so tests run a few steps before they
// judge. Values that the sphere settles inside a step are sampled by a StepProbe callback, which
// must be created after the player to run after it; contact counts are read once step() has
// returned. Tests whose cases need different scenery build a fresh World per case, so no body or
// contact reaches the next case.
class ContactTest : public ::testing::Test {
  protected:
    // Only standard output is silenced. Log captures still receive messages, which the range test
    // relies on. The destructor turns output back on, so the setting does not leak into other
    // fixtures.
    ContactTest() { log::set_stdout_enabled(false); }
    ~ContactTest() override { log::set_stdout_enabled(true); }

    /// A probe that runs right after the player's physics step (create after the player).
    StepProbe& probe_after() { return world.create_object("Probe").add_component<StepProbe>(); }

    // The declaration order matters: scoped is built from store and world from scoped, and members
    // are constructed top to bottom.
    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    World world{scoped};
};

// The tolerance applies to each axis separately, not to the distance, so a diagonal error may be
// up to about 1.7 times the tolerance.
void expect_vec_near(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// ---------------------------------------------------------------- derived values and ranges

TEST_F(ContactTest, MinimumDotProductsFollowTheAngles) {
    struct Case {
        float ground, stairs, climb;
        float minGround, minStairs, minClimb;
    };
    // Each expected product is the cosine of its angle: cos 25° = 0.9063 and cos 140° = -0.7660. A
    // climb angle above 90° gives a negative minimum, which admits walls that lean over the body.
    const Case cases[] = {
        {25, 50, 140, 0.9063f, 0.6428f, -0.7660f},  // the defaults
        {0, 90, 90, 1.0f, 0.0f, 0.0f},
        {45, 60, 180, 0.7071f, 0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        // The players of all cases share one world and one position. That does no harm because no
        // step is run: the products must already be there when make_player returns.
        PlayerParts p = make_player(world, {0, 5, 0}, [&](MovingSphere& s) {
            s.maxGroundAngle = c.ground;
            s.maxStairsAngle = c.stairs;
            s.maxClimbAngle = c.climb;
        });
        EXPECT_NEAR(p.sphere->minGroundDotProduct, c.minGround, 1e-4f) << c.ground;
        EXPECT_NEAR(p.sphere->minStairsDotProduct, c.minStairs, 1e-4f) << c.stairs;
        EXPECT_NEAR(p.sphere->minClimbDotProduct, c.minClimb, 1e-4f) << c.climb;
    }
}

TEST_F(ContactTest, EditorRangesAreAppliedWithAWarning) {
    // The capture has to exist before the player is made, because the warnings are logged during
    // its creation.
    log::LogCapture capture;
    PlayerParts p = make_player(world, {0, 5, 0}, [](MovingSphere& s) {
        s.maxSpeed = 150;
        s.maxAirJumps = 7;
        s.maxGroundAngle = -10;
        s.maxStairsAngle = 95;
        // 45 is valid for the other angles but too small here, since the climb range starts at 90.
        s.maxClimbAngle = 45;
        s.maxSnapSpeed = -1;
        s.probeDistance = -2;
        s.submergenceRange = 0;
        s.swimThreshold = 0;
        s.ballRadius = 0.05f;
        s.ballAlignSpeed = -1;
        s.ballAirRotation = -1;
        s.ballSwimRotation = -1;
    });
    const MovingSphere& s = *p.sphere;
    // Each value ends up at the limit it crossed. Whole numbers are compared exactly, the limits
    // 0.1 and 0.01 with float tolerance.
    EXPECT_EQ(s.maxSpeed, 100);
    EXPECT_EQ(s.maxAirJumps, 5);
    EXPECT_EQ(s.maxGroundAngle, 0);
    EXPECT_EQ(s.maxStairsAngle, 90);
    EXPECT_EQ(s.maxClimbAngle, 90);
    EXPECT_EQ(s.maxSnapSpeed, 0);
    EXPECT_EQ(s.probeDistance, 0);
    EXPECT_FLOAT_EQ(s.submergenceRange, 0.1f);
    EXPECT_FLOAT_EQ(s.swimThreshold, 0.01f);
    EXPECT_FLOAT_EQ(s.ballRadius, 0.1f);
    EXPECT_EQ(s.ballAlignSpeed, 0);
    EXPECT_EQ(s.ballAirRotation, 0);
    EXPECT_EQ(s.ballSwimRotation, 0);
    // cos 0° is 1. Had the product been taken from the unclamped -10°, it would be about 0.985.
    EXPECT_FLOAT_EQ(s.minGroundDotProduct, 1.0f);  // derived from the clamped angle
    EXPECT_TRUE(
        capture.contains("MovingSphere on 'Player': maxSpeed 150 is outside the editor's range 0 to 100; "
                         "100 is used"));
    // A range without an upper end is worded "or more" instead of "to".
    EXPECT_TRUE(capture.contains("ballRadius 0.05 is outside the editor's range 0.1 or more; 0.1 is used"));
}

TEST_F(ContactTest, WakingSwitchesTheBodysGlobalGravityOn) {
    SceneObject& o = world.create_object("Player");
    // The object stays inactive while it is assembled, so the sphere wakes with its body and
    // collider in place.
    o.set_active(false);
    auto& body = o.add_component<physics::RigidBody>();
    // Switched off first, so that a true result below can only come from waking the sphere.
    body.set_use_gravity(false);
    o.add_component<physics::SphereCollider>();
    o.add_component<MovingSphere>();
    o.set_active(true);
    EXPECT_TRUE(body.use_gravity());
}

// ---------------------------------------------------------------- slopes

TEST_F(ContactTest, SlopesAreGroundOrSteepByTheStairsMask) {
    struct Case {
        float degrees;
        bool stairs_layer;  // the slope's layer is in stairsMask
        bool ground;
    };
    // With the default angles the limit is 50° for stairs layers and 25° for the others. So 45°
    // (cosine 0.7071) passes the stairs minimum of 0.6428 but fails the ground minimum of 0.9063,
    // and only the mask tells the two 45° cases apart.
    const Case cases[] = {
        {20, true, true},  {45, true, true},   {55, true, false},  // default mask: all layers are stairs
        {20, false, true}, {45, false, false},                     // judged by maxGroundAngle 25
    };
    for (const Case& c : cases) {
        World w;
        make_gravity_plane(w);
        const Vec3 euler{0, 0, c.degrees};
        const Vec3 n = top_normal(euler);
        make_box(w, "Slope", {20, 1, 20}, {0, 0, 0}, euler, 3);
        // The slope is 1 thick, so its surface lies 0.5 from the origin along the normal. Another
        // 0.5 for the ball's radius puts the centre at 1.0, just touching.
        PlayerParts p = make_player(w, n * 1.0f, [&](MovingSphere& s) {
            // Clears bit 3, the layer the slope was created on, and leaves all other layers in the
            // mask.
            if (!c.stairs_layer) s.stairsMask = LayerMask{~(1u << 3)};
        });
        Vec3 decided{};
        // Starts at -1 so that a probe that never ran fails both branches below: neither equal to
        // 0 nor greater than 0.
        int decided_ground = -1;
        auto& probe = w.create_object("Probe").add_component<StepProbe>();
        probe.on_step = [&] {
            decided = p.sphere->lastContactNormal;
            decided_ground = p.sphere->stepsSinceLastGrounded;
        };
        step(w, 3);
        // The two counts must exclude each other: a contact that is not ground is counted as
        // steep, not dropped.
        EXPECT_EQ(p.sphere->groundContactCount > 0, c.ground) << c.degrees;
        EXPECT_EQ(p.sphere->steepContactCount > 0, !c.ground) << c.degrees;
        if (c.ground) {
            // A single ground contact: the normal is that contact's normal, not averaged.
            expect_vec_near(decided, n, 1e-3f, "contact normal");
            EXPECT_EQ(decided_ground, 0);
        } else {
            // A steep contact does not lend its normal to the body, and the step counter moves on
            // from 0 because the body is not grounded.
            expect_vec_near(decided, Vec3::up(), 1e-6f, "airborne normal is the up axis");
            EXPECT_GT(decided_ground, 0);
        }
    }
}

// ---------------------------------------------------------------- wedges and crevasses

struct Wedge {
    Vec3 left, right;  // the two walls' normals
};

/// Two 70° walls meeting below (0, 2, 0), the ball touching both.
Wedge make_wedge(World& w, bool both = true) {
    // 70° is beyond the 50° stairs limit, so neither wall is ground by itself. The normals are
    // about (0.94, 0.34, 0) and (-0.94, 0.34, 0); their sum has no sideways part and normalises to
    // straight up.
    const Vec3 left_euler{0, 0, -70}, right_euler{0, 0, 70};
    const Vec3 nl = top_normal(left_euler), nr = top_normal(right_euler);
    const Vec3 c{0, 2, 0};
    // Each box centre lies 1.0 behind the ball's centre along the wall's normal: half the wall's
    // thickness plus the ball's radius.
    make_box(w, "LeftWall", {4, 1, 4}, c - nl * 1.0f, left_euler);
    if (both) make_box(w, "RightWall", {4, 1, 4}, c - nr * 1.0f, right_euler);
    return {nl, nr};
}

TEST_F(ContactTest, TwoSteepWallsHoldTheBodyLikeGroundOneNever) {
    for (bool both : {true, false}) {
        World w;
        make_gravity_plane(w);
        make_wedge(w, both);
        PlayerParts p = make_player(w, {0, 2, 0});
        std::vector<int> grounded;
        Vec3 decided{};
        auto& probe = w.create_object("Probe").add_component<StepProbe>();
        probe.on_step = [&] {
            // One entry per step, so the size check after the run also proves that the probe ran
            // exactly once in each.
            grounded.push_back(p.sphere->stepsSinceLastGrounded == 0 ? 1 : 0);
            decided = p.sphere->lastContactNormal;
        };
        step(w, 4);
        ASSERT_EQ(grounded.size(), 4u);
        if (both) {
            // Only the last step is judged, since the first ones may pass before both walls'
            // contacts have been collected.
            EXPECT_EQ(grounded[3], 1);
            EXPECT_EQ(p.sphere->steepContactCount, 2);
            expect_vec_near(decided, Vec3::up(), 1e-3f, "averaged wall normals");
        } else {
            // Steps 2..4 consume the single wall's contact (step 1 saw none yet).
            for (std::size_t i = 1; i < grounded.size(); ++i) EXPECT_EQ(grounded[i], 0) << i;
            expect_vec_near(decided, Vec3::up(), 1e-6f, "not grounded: the up axis");
        }
    }
}

TEST_F(ContactTest, ClimbingACrevasseKeepsTheLastWallsNormal) {
    make_gravity_plane(world);
    const Wedge wedge = make_wedge(world);
    PlayerParts p = make_player(world, {0, 2, 0});
    // The key is pressed before the first step and never released, so the request to climb holds
    // for the whole run.
    world.input().feed_key_down("C");  // "Climb" held
    Vec3 decided{}, last_climb{};
    auto& probe = probe_after();
    probe.on_step = [&] {
        decided = p.sphere->lastContactNormal;
        last_climb = p.sphere->lastClimbNormal;
    };
    step(world, 5);
    EXPECT_TRUE(p.sphere->desiresClimbing);
    // The walls' dot product with up is about 0.34, well above the climb minimum of -0.7660, so
    // both count as climbable.
    EXPECT_EQ(p.sphere->climbContactCount, 2);
    EXPECT_TRUE(p.sphere->Climbing());
    // Not the upward average of the two walls: the normal of the last climbable contact seen.
    const bool is_left = approx_equal(last_climb, wedge.left, 1e-3f);
    // Which wall is reported last is up to the physics world's callback order, so either normal is
    // accepted.
    const bool is_right = approx_equal(last_climb, wedge.right, 1e-3f);
    EXPECT_TRUE(is_left || is_right);
    expect_vec_near(decided, last_climb, 1e-6f, "contact normal");
    // A single wall's normal has y = cos 70°, about 0.34, while the average of the two would have
    // y = 1.
    EXPECT_LT(decided.y, 0.5f);
}

// ---------------------------------------------------------------- snapping

TEST_F(ContactTest, SnapsOnlyOnTheStepsRightAfterContactIsLost) {
    make_gravity_plane(world);
    make_box(world, "Ground", {20, 1, 20}, {0, -0.5f, 0});
    PlayerParts p = make_player(world, {0, 0.5f, 0});
    std::vector<int> grounded;
    auto& probe = probe_after();
    // The decision is recorded as 1 or 0 for each step, so back() is the outcome of the latest
    // one.
    probe.on_step = [&] { grounded.push_back(p.sphere->stepsSinceLastGrounded == 0 ? 1 : 0); };
    step(world, 5);  // resting on the ground
    ASSERT_EQ(grounded.back(), 1);

    struct Row {
        float place_y;  // < 0: leave the body where it is
        int grounded;
        const char* why;
    };
    // At y = 0.9 the ball's underside hangs 0.4 above the floor, clear of it but within the
    // probe's reach. A row's result depends on the contacts of the step before it: the row at 0.5
    // touches the floor but is not grounded until the next row.
    const Row rows[] = {
        {0.9f, 1, "contacts of the step before"},
        {-1, 1, "first step without contact: the probe snaps"},
        {-1, 1, "a snap counts as grounded, so it snaps again"},
        {3.0f, 0, "out of the probe's reach"},
        {0.9f, 0, "within reach, but contact was lost two steps ago"},
        {-1, 0, "still no snap"},
        {0.5f, 0, "touching again: counted from the next step"},
        {-1, 1, "contact"},
    };
    // The rows are one continuous history of a single body. Reordering them, or resetting the body
    // in between, would change the expected results.
    for (const Row& r : rows) {
        if (r.place_y >= 0) place(p, {0, r.place_y, 0});
        step(world);
        EXPECT_EQ(grounded.back(), r.grounded) << r.why;
    }
}

TEST_F(ContactTest, NoSnapAboveMaxSnapSpeed) {
    make_gravity_plane(world);
    make_box(world, "Ground", {20, 1, 20}, {0, -0.5f, 0});
    PlayerParts p = make_player(world, {0, 0.5f, 0}, [](MovingSphere& s) { s.maxSnapSpeed = 5; });
    // Neither 0 nor 1, so the final check cannot pass if the probe never ran.
    int grounded = -1;
    probe_after().on_step = [&] { grounded = p.sphere->stepsSinceLastGrounded == 0 ? 1 : 0; };
    step(world, 5);
    place(p, {0, 0.9f, 0});
    // 6 is above the snap limit of 5 but below the speed limit of 10, so the body keeps this speed
    // and only the snap limit can refuse.
    p.body->set_velocity({6, 0, 0});
    // The first step still uses the contacts from before the move; the second is the first one
    // that has to snap to stay grounded.
    step(world, 2);  // the second step would snap at a lower speed
    EXPECT_EQ(grounded, 0);
}

/// Climbing on a 60° slope with "Climb" held; returns per step whether the body climbed.
class ResumptionTest : public ContactTest {
  protected:
    void SetUp() override {
        make_gravity_plane(world);
        const Vec3 euler{0, 0, 60};
        slope_normal = top_normal(euler);
        make_box(world, "Slope", {40, 1, 40}, {0, 0, 0}, euler);
        p = make_player(world, slope_normal * 1.0f);
        world.input().feed_key_down("C");
        probe_after().on_step = [&] {
            // At 60° the slope is too steep to be ground, so a body that is not climbing reports
            // the up axis. Seeing the slope's own normal therefore means that it climbed in this
            // step.
            climbed.push_back(approx_equal(p.sphere->lastContactNormal, slope_normal, 1e-2f));
        };
        step(world, 6);
        // A failure here ends SetUp, and the test body is skipped instead of judging a body that
        // never climbed.
        ASSERT_TRUE(climbed.back()) << "climbing before the request";
        // The warm-up entries are dropped so that index 0 is the first step after the request.
        climbed.clear();
    }
    Vec3 slope_normal;
    PlayerParts p;
    std::vector<bool> climbed;
};

TEST_F(ResumptionTest, AfterPreventSnapToGroundClimbingResumesOnTheFourthStep) {
    p.sphere->PreventSnapToGround();
    // This is one less than the 0 left by an honoured jump. The pause is therefore one step
    // longer: three steps here against two after a jump.
    EXPECT_EQ(p.sphere->stepsSinceLastJump, -1);
    step(world, 5);
    EXPECT_EQ(climbed, (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(ResumptionTest, AfterAnHonouredJumpClimbingResumesOnTheThirdStep) {
    // Sets the request flag directly instead of feeding the jump key, so the step that honours it
    // is known exactly.
    p.sphere->desiredJump = true;
    step(world, 5);
    // Step 1 decides its state before the request is honoured; steps 2 and 3 are suspended.
    EXPECT_EQ(climbed, (std::vector<bool>{true, false, false, true, true}));
    // The request is used up by the one jump and does not fire again when climbing resumes.
    EXPECT_FALSE(p.sphere->desiredJump);
}

// ---------------------------------------------------------------- jumps

TEST_F(ContactTest, JumpRequestsFollowTheJumpPhase) {
    struct Request {
        bool on_ground;  // else high in the air
        bool honoured;
        int phase_after;
    };
    struct Case {
        const char* name;
        int max_air_jumps;
        std::vector<Request> requests;
    };
    // The phase counts jumps used. Off a ledge it goes from 0 straight to 2, because the missed
    // ground jump counts as spent; otherwise falling off would give one air jump more than jumping
    // off. A refused request leaves the phase as it was.
    const Case cases[] = {
        {"one air jump after a ground jump", 1, {{true, true, 1}, {false, true, 2}, {false, false, 2}}},
        {"off a ledge", 1, {{false, true, 2}, {false, false, 2}}},
        {"no air jumps", 0, {{false, false, 0}, {true, true, 1}, {false, false, 1}}},
    };
    for (const Case& c : cases) {
        World w;
        make_gravity_plane(w);
        make_box(w, "Ground", {20, 1, 20}, {0, -0.5f, 0});
        PlayerParts p =
            make_player(w, {0, 0.5f, 0}, [&](MovingSphere& s) { s.maxAirJumps = c.max_air_jumps; });
        step(w, 5);
        bool in_air = false;
        for (const Request& r : c.requests) {
            // The body is moved between ground and air only when a request changes sides, then
            // given steps to settle: on the ground to collect a contact, in the air to lose it and
            // the chance to snap.
            if (r.on_ground && in_air) {
                place(p, {0, 0.5f, 0});
                step(w, 5);
            } else if (!r.on_ground && !in_air) {
                place(p, {0, 20, 0});
                step(w, 4);  // the contact and the snap window have passed
            }
            in_air = !r.on_ground;
            // Put back at 20 before each air request, so that earlier falls and jumps cannot bring
            // the body near the ground.
            if (in_air) place(p, {0, 20, 0});
            p.sphere->desiredJump = true;
            step(w);
            // The counter is 0 only if the jump happened in the step just run.
            EXPECT_EQ(p.sphere->stepsSinceLastJump == 0, r.honoured) << c.name;
            EXPECT_EQ(p.sphere->jumpPhase, r.phase_after) << c.name;
            // A refused request is cleared as well; it is not saved up for the next landing.
            EXPECT_FALSE(p.sphere->desiredJump) << c.name;
        }
    }
}

TEST_F(ContactTest, AJumpOnASteepSurfaceRestartsThePhase) {
    make_gravity_plane(world);
    const Vec3 euler{0, 0, 60};
    make_box(world, "Slope", {40, 1, 40}, {0, 0, 0}, euler);
    PlayerParts p = make_player(world, top_normal(euler) * 1.0f);
    step(world, 3);
    // Forces a phase that a few air jumps would have left. The jump off the steep surface must
    // start over and end at 1, not count on to 4.
    p.sphere->jumpPhase = 3;
    p.sphere->desiredJump = true;
    step(world);
    EXPECT_EQ(p.sphere->stepsSinceLastJump, 0);
    EXPECT_EQ(p.sphere->jumpPhase, 1);
}

// ---------------------------------------------------------------- speed limit

TEST_F(ContactTest, SpeedIsLimitedAtEveryStep) {
    struct Case {
        float speed;
        float expected;
    };
    const Case cases[] = {{12, 10}, {9.9f, 9.9f}, {30, 10}};
    // Without gravity, and with nothing to touch at y = 5, only the speed limit can change the
    // velocity.
    world.system<physics::PhysicsWorld>().set_gravity({});
    PlayerParts p = make_player(world, {0, 5, 0});
    Vec3 after{};
    probe_after().on_step = [&] { after = p.body->velocity(); };
    // A unit vector, since 9 + 16 + 144 = 169 = 13². Its three different components would reveal a
    // limiter that clamps each axis by itself.
    const Vec3 direction = Vec3{3, 4, 12} / 13.0f;
    for (const Case& c : cases) {
        p.body->set_velocity(direction * c.speed);
        step(world);
        EXPECT_FLOAT_EQ(after.length(), c.expected) << c.speed;
        expect_vec_near(after / after.length(), direction, 1e-6f, "same direction");
        if (c.speed < 10) {
            // Compared without tolerance: below the limit the velocity must not even be rescaled,
            // as that could add rounding errors.
            EXPECT_EQ(after, direction * c.speed) << "untouched";
        }
    }
}

// ---------------------------------------------------------------- water

TEST_F(ContactTest, WaterProbeGivesTheSubmergence) {
    struct Case {
        float range;         // submergenceRange
        float hit_distance;  // < 0: the probe starts inside the water
        float submergence;
        bool in_water, swimming;
    };
    // The submergence is 1 - distance / range: 1 - 0.25 / 1 = 0.75, and 1 - 1 / 2 = 0.5. Past the
    // range it turns negative, which means out of the water. No hit at all counts as fully
    // submerged, as does a start inside the water. With the default threshold 0.5 is swimming and
    // 0.4 is not.
    const Case cases[] = {
        {1, 0.25f, 0.75f, true, true},
        {1, 0.6f, 0.4f, true, false},
        {1, 1.5f, -0.5f, false, false},
        {1, -1, 1.0f, true, true},
        {2, 1.0f, 0.5f, true, true},  // the probe reaches range + 1 below its
                                      // start
        {2, 3.5f, 1.0f, true, true},  // beyond the probe: no hit
    };
    constexpr int k_water = 4;
    for (const Case& c : cases) {
        World w;
        make_gravity_plane(w);
        const Vec3 centre{0, 5, 0};
        // The probe starts 0.5 above the ball's centre, at y = 5.5, and looks straight down.
        const float probe_start = centre.y + 0.5f;
        // For a start inside the water the surface goes to y = 8. The box is 4 high and so spans 4
        // to 8 around the start; otherwise the surface lies hit_distance below the start.
        const float top = c.hit_distance < 0 ? centre.y + 3 : probe_start - c.hit_distance;
        make_box(w, "Water", {6, 4, 6}, {0, top - 2, 0}, {}, k_water, "Water", true);
        // A sliver of water beside the probe line that the ball always overlaps, so the water
        // callbacks run even when the water below is out of the ball's reach.
        make_box(w, "Sliver", {0.2f, 0.4f, 0.2f}, {0.3f, centre.y, 0}, {}, k_water, "Water", true);
        PlayerParts p = make_player(w, centre, [&](MovingSphere& s) {
            s.waterMask = LayerMask::of_layer(k_water);
            s.submergenceRange = c.range;
        });
        // A kinematic ball stays at its height, which keeps the distance to the water exact over
        // both steps.
        p.body->set_kinematic(true);
        step(w, 2);
        EXPECT_NEAR(p.sphere->submergence, c.submergence, 1e-4f) << c.hit_distance;
        EXPECT_EQ(p.sphere->InWater(), c.in_water) << c.hit_distance;
        EXPECT_EQ(p.sphere->Swimming(), c.swimming) << c.hit_distance;
    }
}

TEST_F(ContactTest, WhileSwimmingCollisionsAddNoContacts) {
    constexpr int k_water = 4;
    make_gravity_plane(world);
    // The water enters the world before the floor, so its callbacks come first in a step.
    make_box(world, "Water", {10, 10, 10}, {0, 2, 0}, {}, k_water, "Water", true);
    make_box(world, "Floor", {10, 1, 10}, {0, -0.5f, 0});
    // The water spans y -3 to 7, so the resting ball is completely under while it touches the
    // floor.
    PlayerParts p = make_player(world, {0, 0.5f, 0},
                                [&](MovingSphere& s) { s.waterMask = LayerMask::of_layer(k_water); });
    world.input().feed_key_down("C");
    Vec3 decided{};
    int ground = -1;
    probe_after().on_step = [&] {
        decided = p.sphere->lastContactNormal;
        ground = p.sphere->stepsSinceLastGrounded;
    };
    step(world, 4);
    EXPECT_TRUE(p.sphere->Swimming());
    // The ball rests on the floor, so the collisions do occur. They are ignored because the
    // submergence is already known when they arrive, which is why the water has to be created
    // first.
    EXPECT_EQ(p.sphere->groundContactCount, 0);
    EXPECT_EQ(p.sphere->steepContactCount, 0);
    EXPECT_EQ(ground, 0);  // swimming counts as grounded
    EXPECT_EQ(decided, Vec3::up());
    EXPECT_FALSE(p.sphere->desiresClimbing);  // the climb button is ignored in water
}

// ---------------------------------------------------------------- connected bodies

TEST_F(ContactTest, FollowsKinematicAndHeavierBodiesNotLighterOnes) {
    struct Case {
        const char* name;
        bool kinematic;
        float mass;
        bool followed;
    };
    // The player's own mass is left at its default, which lies between 0.5 and 5.
    const Case cases[] = {
        {"kinematic platform", true, 1, true},
        {"heavier body", false, 5, true},
        {"lighter body", false, 0.5f, false},
    };
    for (const Case& c : cases) {
        World w;
        w.system<physics::PhysicsWorld>().set_gravity({});
        make_gravity_plane(w);
        SceneObject& platform = w.create_object("Platform");
        // Assembled while inactive, so the platform enters the simulation with its mass, kinematic
        // flag and collider already set.
        platform.set_active(false);
        platform.transform().set_position({0, -0.5f, 0});
        auto& pb = platform.add_component<physics::RigidBody>();
        pb.set_kinematic(c.kinematic);
        pb.set_mass(c.mass);
        pb.set_use_gravity(false);
        platform.add_component<physics::BoxCollider>().set_size({10, 1, 10});
        platform.set_active(true);
        PlayerParts p = make_player(w, {0, 0.5f, 0});
        Vec3 connection{};
        w.create_object("Probe").add_component<StepProbe>().on_step = [&] {
            connection = p.sphere->lastConnectionVelocity;
        };
        const Vec3 platform_velocity{1, 0, 0};
        // Pressed together so that the contact holds without gravity.
        for (int i = 0; i < 6; ++i) {
            // A kinematic body is carried by moves: 0.02 units in a step of 0.02 s make 1 unit per
            // second. A dynamic one gets the same speed as a velocity, renewed before each step
            // because the contact may slow it.
            if (c.kinematic)
                pb.move_position(platform.transform().position() + platform_velocity * 0.02f);
            else
                pb.set_velocity(platform_velocity);
            // The x speed is kept, so the sphere's own motion along the platform is not disturbed;
            // only y and z are overwritten.
            p.body->set_velocity({p.body->velocity().x, -0.2f, 0});
            step(w);
        }
        // The touched body is remembered in all three cases. Being lighter only prevents its
        // velocity from being taken over.
        EXPECT_TRUE(p.sphere->previousConnectedBody == &pb) << c.name;
        if (c.followed) {
            EXPECT_NEAR(connection.x, platform_velocity.x, 0.05f) << c.name;
        } else {
            // Exactly zero, not merely small: the lighter body's velocity is never read into the
            // connection.
            EXPECT_EQ(connection, Vec3{}) << c.name;
        }
    }
}

}  // namespace
}  // namespace fr::game::test
