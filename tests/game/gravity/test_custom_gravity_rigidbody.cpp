// CustomGravityRigidbody on the real physics world: gravity from the gravity sources as an
// acceleration, drift out of reach, the rest check, the water probe and the buoyancy and drag it
// drives, and its level data.

#include <gtest/gtest.h>

#include "floating_test_support.hpp"
#include "game/gravity/custom_gravity.hpp"
#include "game/gravity/custom_gravity_rigidbody.hpp"
#include "game/gravity/gravity_sphere.hpp"
#include "game/gravity/register_gravity_types.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/physics/register_physics_types.hpp"

namespace fr::game::gravity_test {
namespace {

using physics::RigidBody;

// Checks each component by itself, so a failure names the axis that is off. A tolerance of 0
// demands exact equality, which several tests below use for values that must be precisely zero.
void expect_vec(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Googletest builds a new fixture for each test, so every test starts with an empty World. Log
// output to stdout is off only while a fixture lives: the constructor and destructor must stay a
// pair, or later tests in the same program run silently.
class CustomGravityRigidbodyTest : public ::testing::Test {
  protected:
    CustomGravityRigidbodyTest() { log::set_stdout_enabled(false); }
    ~CustomGravityRigidbodyTest() override { log::set_stdout_enabled(true); }

    using Configure = std::function<void(CustomGravityRigidbody&, RigidBody&)>;
    CustomGravityRigidbody& prop(Vec3 at, const Configure& configure = {}) {
        return make_prop<CustomGravityRigidbody>(world, at, configure);
    }
    World world;
};

TEST_F(CustomGravityRigidbodyTest, GravityComesFromTheSourcesAsAnAccelerationAndTheGlobalOneIsOff) {
    make_down_gravity(world);
    // The masses differ by a factor of 100. Both bodies must still reach the same velocity, which
    // holds only if the sampled gravity is applied as an acceleration and not as a force.
    CustomGravityRigidbody& light = prop({0, 5, 0}, [](auto&, RigidBody& b) { b.set_mass(0.2f); });
    CustomGravityRigidbody& heavy = prop({5, 5, 0}, [](auto&, RigidBody& b) { b.set_mass(20); });
    // Sideways, so that a leak shows up on an axis the down gravity leaves at 0: over the 10 steps
    // it would add -30 × 0.2 = -6 to the z velocity.
    world.system<physics::PhysicsWorld>().set_gravity({0, 0, -30});  // must not pull these bodies
    step(world, 10);
    for (CustomGravityRigidbody* c : {&light, &heavy}) {
        EXPECT_FALSE(c->body->use_gravity());
        // 10 fixed steps of 0.02 s make 0.2 s of fall, so the expected y velocity is -9.81 × 0.2 =
        // -1.962.
        expect_vec(c->body->velocity(), {0, -9.81f * 0.2f, 0}, 1e-3f, c->object().name());
        expect_vec(c->gravity, {0, -9.81f, 0}, 1e-5f, "sampled gravity");
    }
}

TEST_F(CustomGravityRigidbodyTest, OutOfEverySourcesReachTheBodyDrifts) {
    world.create_object("Planet").add_component<GravitySphere>();  // reaches 15 m from the origin
    // 40 m from the origin is 25 m past the sphere's reach. The starting velocity tells drifting
    // apart from standing still: 50 steps are 1 s, so at 1 m/s the body ends at x = 41.
    CustomGravityRigidbody& c = prop({40, 0, 0}, [](auto&, RigidBody& b) { b.set_velocity({1, 0, 0}); });
    step(world, 50);
    expect_vec(c.gravity, {}, 0, "gravity out of reach");
    expect_vec(c.body->velocity(), {1, 0, 0}, 1e-5f, "velocity");
    EXPECT_NEAR(c.body->position().x, 41, 1e-3f);
    EXPECT_NEAR(c.body->position().y, 0, 1e-5f);
}

// With floatToSleep on, a body that has lain still for 1 s gets no more gravity: take its floor
// away and it hangs where it was. Before 1 s, or with floatToSleep off, it falls.
TEST_F(CustomGravityRigidbodyTest, ARestingBodyGetsNoGravityAfterOneSecondOfStillness) {
    // At 0.02 s a step, 25 frames are 0.5 s, short of the 1 s delay, and 80 frames are 1.6 s, well
    // past it. The third case repeats the long wait with the check off, so the wait alone can't
    // explain the hanging body.
    struct Case {
        bool floatToSleep;
        int frames_on_floor;
        bool falls;
    } cases[] = {{true, 25, true}, {true, 80, false}, {false, 80, true}};
    for (const Case& k : cases) {
        // Each case has its own World, so no floor, body or rest delay carries over from the case
        // before.
        World w;
        make_down_gravity(w);
        SceneObject& floor = make_floor(w, 0);
        auto& c = make_prop<CustomGravityRigidbody>(
            w, {0, 0.5f, 0}, [&](auto& p, RigidBody&) { p.floatToSleep = k.floatToSleep; });
        step(w, k.frames_on_floor);
        // Read while the floor still holds the body up, so that any sinking during the settling
        // phase doesn't count as a fall.
        const float resting_y = c.body->position().y;
        floor.set_active(false);
        // 20 steps are 0.4 s, in which free fall covers about 0.78 m. The 0.05 m threshold below
        // therefore separates a real fall from a small settling movement.
        step(w, 20);
        const bool fell = c.body->position().y < resting_y - 0.05f;
        EXPECT_EQ(fell, k.falls) << "floatToSleep " << k.floatToSleep << ", " << k.frames_on_floor
                                 << " frames";
    }
}

TEST_F(CustomGravityRigidbodyTest, ABodyAtRestFallsAsleepAndStaysAsleepUntilWoken) {
    make_down_gravity(world);
    make_floor(world, 0);
    CustomGravityRigidbody& resting = prop({0, 0.5f, 0}, [](auto& p, RigidBody&) { p.floatToSleep = true; });
    CustomGravityRigidbody& pushed = prop({4, 0.5f, 0});  // floatToSleep off: gravity wakes it every step
    // 4 s: the 1 s delay has to run out first, and only when gravity stops being applied can the
    // physics world put the body to sleep.
    step(world, 200);
    EXPECT_TRUE(resting.body->is_sleeping());
    EXPECT_EQ(resting.floatDelay, 0) << "asleep: the delay starts again";
    EXPECT_FALSE(pushed.body->is_sleeping());
    // Another 3 s, longer than the delay, to show that the restarted delay doesn't lead to gravity
    // being applied again and waking the body.
    step(world, 150);
    EXPECT_TRUE(resting.body->is_sleeping()) << "nothing wakes it";

    // A velocity change ignores mass, so the body leaves with 3 m/s upwards. One step of gravity
    // takes off 9.81 × 0.02 ≈ 0.196, leaving about 2.8, which is under the limit of 2.9 checked
    // below.
    resting.body->add_force({0, 3, 0}, physics::ForceMode::velocity_change);
    step(world, 1);
    EXPECT_FALSE(resting.body->is_sleeping());
    EXPECT_EQ(resting.floatDelay, 0) << "moving again";
    EXPECT_LT(resting.body->velocity().y, 3 - 0.1f) << "gravity pulls again";
}

// The water's top face is at y = 0; the probe starts submergenceOffset above the body.
TEST_F(CustomGravityRigidbodyTest, TheWaterProbeMeasuresSubmergence) {
    // Submergence is 1 minus the distance from probe start to surface divided by the range. Row 1:
    // the start is at -0.25 + 0.5 = 0.25, so 1 - 0.25 / 1 = 0.75; with range 2 it is 1 - 0.125 =
    // 0.875. Row 3: the start is at 1.5, so 1 - 1.5 = -0.5, which means that a surface further
    // away than the range is still found and the result isn't clamped at 0.
    struct Case {
        float body_y, offset, range;
        float submergence;
        const char* what;
    } cases[] = {
        {-0.25f, 0.5f, 1, 0.75f, "surface 0.25 below the probe start"},
        {-0.25f, 0.5f, 2, 0.875f, "a longer range"},
        {-0.5f, 2.0f, 1, -0.5f, "surface 1.5 below the probe start: below 0"},
        {-3.0f, 0.5f, 1, 1.0f, "probe starts inside the water: no surface found"},
    };
    for (const Case& k : cases) {
        World w;
        make_down_gravity(w);
        make_water(w);
        // A value no row expects, so the test fails if the callback below never runs.
        float seen = 99;
        auto& c = make_prop<CustomGravityRigidbody>(w, {0, k.body_y, 0}, [&](auto& p, RigidBody& b) {
            b.set_kinematic(true);  // held in place, so the probe sees exactly the set-up distances
            p.submergenceOffset = k.offset;
            p.submergenceRange = k.range;
            p.waterMask = LayerMask::of_layer(k_water_layer);
        });
        // Submergence is read from inside the frame, because a positive value is used up and set
        // back to 0 by the next physics step.
        w.create_object("Probe").add_component<Probe>().on_update = [&] { seen = c.submergence; };
        step(w, 2);  // the first step samples gravity, the trigger callbacks after it probe
        EXPECT_NEAR(seen, k.submergence, 1e-4f) << k.what;
    }
}

TEST_F(CustomGravityRigidbodyTest, WaterOnALayerOutsideTheMaskIsIgnored) {
    make_down_gravity(world);
    make_water(world);
    // The body is well under water and its probe would start at -1.5, inside it, so with a
    // matching mask the result would be 1. Only the mask can keep it at 0.
    CustomGravityRigidbody& c = prop({0, -2, 0}, [](auto& p, RigidBody& b) {
        b.set_kinematic(true);
        p.waterMask = LayerMask::of_layer(k_water_layer + 1);
    });
    float seen = 99;
    world.create_object("Probe").add_component<Probe>().on_update = [&] { seen = c.submergence; };
    step(world, 3);
    EXPECT_EQ(seen, 0);
}

// One step with a submergence set by hand, in the air (nothing re-measures it): the body's
// velocity shows drag and buoyancy exactly.
TEST_F(CustomGravityRigidbodyTest, BuoyancyAndDragFollowTheSubmergence) {
    // The drag factor is 1 - submergence × waterDrag × 0.02 and the lift is submergence ×
    // buoyancy. Row 2: 1 - 0.75 × 4 × 0.02 = 0.94 and 0.75 × 2 = 1.5, more than gravity, so the
    // body rises.
    struct Case {
        float submergence, buoyancy, waterDrag;
        float drag_factor;  // what velocities are multiplied by
        float lift;         // buoyancy as a multiple of 9.81 upwards
    } cases[] = {
        {0.75f, 1, 1, 1 - 0.75f * 0.02f, 0.75f},
        {0.75f, 2, 4, 1 - 0.75f * 4 * 0.02f, 1.5f},
        {-0.5f, 1, 1, 1, 0},  // below 0: no buoyancy and no drag
        {0, 1, 10, 1, 0},
    };
    for (const Case& k : cases) {
        World w;
        make_down_gravity(w);
        auto& c = make_prop<CustomGravityRigidbody>(w, {0, 10, 0}, [&](auto& p, RigidBody& b) {
            p.buoyancy = k.buoyancy;
            p.waterDrag = k.waterDrag;
            // The body's own angular damping would otherwise mix with the water drag that the spin
            // is meant to show.
            b.set_angular_drag(0);
            // A mass other than 1 shows that neither lift nor drag depends on it.
            b.set_mass(3);
        });
        step(w, 1);  // wakes and starts
        // Replaces the fall speed gained in the first step. With y at 0 the drag has nothing to
        // scale there, so x shows the drag alone and y shows gravity and lift alone.
        c.body->set_velocity({2, 0, 0});
        c.body->set_angular_velocity({0, 1, 0});
        c.submergence = k.submergence;
        step(w, 1);
        const Vec3 v = c.body->velocity();
        EXPECT_NEAR(v.x, 2 * k.drag_factor, 1e-5f) << k.submergence;
        // One step of gravity is -0.1962. With lift 1.5 it becomes -0.1962 × -0.5 = +0.0981; with
        // lift 0 it stays whole.
        EXPECT_NEAR(v.y, -9.81f * 0.02f * (1 - k.lift), 1e-4f) << k.submergence;
        EXPECT_NEAR(c.body->angular_velocity().y, k.drag_factor, 1e-5f) << k.submergence;
        // Only a submergence above 0 is consumed. The -0.5 row must still read -0.5 afterwards,
        // which other tests rely on when they plant a negative value as a marker.
        EXPECT_EQ(c.submergence, k.submergence > 0 ? 0 : k.submergence)
            << "used values are reset, others kept";
    }
}

TEST_F(CustomGravityRigidbodyTest, ThickWaterAndALongStepStopTheBodyDead) {
    // Ten times the usual step. The frames below last exactly as long, so each one runs a single
    // fixed step.
    world.set_fixed_step(0.2f);
    CustomGravityRigidbody& c = prop({0, 10, 0}, [](auto& p, RigidBody&) { p.waterDrag = 10; });
    world.step_frame(0.2f);
    c.body->set_velocity({3, -1, 2});
    c.body->set_angular_velocity({1, 2, 3});
    // Without the clamp the factor of -1 would throw the body back at full speed, (-3, 1, -2).
    // There is no gravity source in this world, so the result can be compared with exactly 0.
    c.submergence = 1;  // 1 − 10 × 1 × 0.2 = −1: clamped to 0
    world.step_frame(0.2f);
    expect_vec(c.body->velocity(), {}, 0, "velocity");
    expect_vec(c.body->angular_velocity(), {}, 0, "angular velocity");
}

TEST_F(CustomGravityRigidbodyTest, BuoyancyAwayFromTheCentreTurnsTheBody) {
    make_down_gravity(world);
    CustomGravityRigidbody& c = prop({0, 10, 0}, [](auto& p, RigidBody&) {
        p.buoyancyOffset = {0.5f, 0, 0};
    });
    step(world, 1);
    // Clears what the first step left behind, so the spin and speed checked below come from one
    // step of buoyancy and gravity.
    c.body->set_velocity({});
    c.body->set_angular_velocity({});
    c.submergence = 1;
    step(world, 1);
    // Lift on the +x side turns the body about +z (x towards y).
    EXPECT_GT(c.body->angular_velocity().z, 0.1f);
    // The lift is vertical and its point has z = 0, so it has no lever arm about the x axis.
    EXPECT_NEAR(c.body->angular_velocity().x, 0, 1e-5f);
    EXPECT_NEAR(c.body->velocity().y, 0, 1e-4f) << "buoyancy 1 at full depth cancels gravity";
}

TEST_F(CustomGravityRigidbodyTest, ACrateDroppedIntoWaterFloatsAtTheSurface) {
    make_down_gravity(world);
    make_water(world);
    CustomGravityRigidbody& c = prop({0, 3, 0}, [](auto& p, RigidBody&) {
        p.buoyancy = 1.5f;
        p.waterDrag = 2;
        p.waterMask = LayerMask::of_layer(k_water_layer);
    });
    // 12 s, long enough for the crate to fall, bob and be slowed by the water drag. The drag acts
    // only while it is submerged.
    step(world, 600);
    // Floating: buoyancy 1.5 × submergence balances gravity at submergence 2/3, the surface a
    // third of the range below the probe start (0.5 above the centre): centre about 0.17 below.
    EXPECT_NEAR(c.body->position().y, -1.0f / 6.0f, 0.08f);
    EXPECT_LT(c.body->velocity().length(), 0.05f);
}

TEST_F(CustomGravityRigidbodyTest, LevelDataNamesDefaultsAndEditorRanges) {
    TypeRegistry registry;
    // The level text below also uses RigidBody and BoxCollider, so the physics types have to be
    // registered next to the gravity ones.
    physics::register_physics_types(registry);
    register_gravity_types(registry);
    const TypeDesc* desc = registry.find("CustomGravityRigidbody");
    ASSERT_NE(desc, nullptr);
    // Never added to an object or world, so its fields hold the plain C++ defaults that a level
    // gets when it leaves a field out.
    CustomGravityRigidbody fresh;
    const std::pair<const char*, const char*> fields[] = {
        {"floatToSleep", "false"},
        {"submergenceOffset", "0.5"},
        {"submergenceRange", "1.0"},
        {"buoyancy", "1.0"},
        {"waterDrag", "1.0"},
        {"waterMask", "0"},
        {"buoyancyOffset", "[0.0,0.0,0.0]"},
    };
    for (const auto& [name, json] : fields) {
        const FieldDesc* f = desc->field(name);
        ASSERT_NE(f, nullptr) << name;
        // Compares the written JSON as text, which pins the type as well as the value: a float
        // default reads "1.0" and the empty mask "0".
        EXPECT_EQ(f->write(&fresh).dump(), json) << name;
    }

    // Must exist before the load, since the range warnings are logged on the way through it.
    log::LogCapture capture;
    std::string error;
    auto scene = load_scene_text(world, R"({"objects": [{"name": "Crate", "components": [
        {"type": "RigidBody"}, {"type": "BoxCollider"},
        {"type": "CustomGravityRigidbody", "submergenceRange": 0.05, "buoyancy": -1, "waterDrag": 12}]}]})",
                                 "crate.json", registry, SceneLoadOptions{}, error);
    ASSERT_TRUE(scene) << error;
    // Loading only builds the objects; they have to be handed to the world before find_component
    // can see them.
    world.attach_loaded(std::move(scene->objects));
    auto* c = world.find_component<CustomGravityRigidbody>();
    ASSERT_NE(c, nullptr);
    // Each of the three values breaks its limit in its own way: 0.05 is raised to the minimum 0.1,
    // -1 to 0, and 12 is lowered to the maximum 10.
    EXPECT_EQ(c->submergenceRange, 0.1f);
    EXPECT_EQ(c->buoyancy, 0);
    EXPECT_EQ(c->waterDrag, 10);
    EXPECT_TRUE(capture.contains(
        "CustomGravityRigidbody on 'Crate': waterDrag 12 is outside the editor's range 0 to 10; 10 is used"));
    EXPECT_TRUE(
        capture.contains("submergenceRange 0.05 is outside the editor's range 0.1 or more; 0.1 is used"));
}

TEST_F(CustomGravityRigidbodyTest, WithoutARigidBodyItWarnsAndDoesNothing) {
    log::LogCapture capture;
    SceneObject& o = world.create_object("Loose");
    o.add_component<CustomGravityRigidbody>();
    make_down_gravity(world);
    // Runs with a gravity source present, so the component really goes through its steps without a
    // body and must cope with that each time.
    step(world, 3);
    EXPECT_TRUE(capture.contains(
        "CustomGravityRigidbody on 'Loose' has no RigidBody on its object; it moves nothing"));
}

}  // namespace
}  // namespace fr::game::gravity_test
