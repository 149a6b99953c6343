// StableFloatingRigidbody on the real physics world: buoyancy shared by the probe points, drag
// once per submerged probe, the probes with and without safe floating, no probes at all, the
// rest check, a crate floating level, and the probe list changed by level data.

#include <gtest/gtest.h>

#include "floating_test_support.hpp"
#include "game/gravity/register_gravity_types.hpp"
#include "game/gravity/stable_floating_rigidbody.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/physics/register_physics_types.hpp"

namespace fr::game::gravity_test {
namespace {

using physics::RigidBody;

class StableFloatingRigidbodyTest : public ::testing::Test {
  protected:
    StableFloatingRigidbodyTest() { log::set_stdout_enabled(false); }
    ~StableFloatingRigidbodyTest() override { log::set_stdout_enabled(true); }

    using Configure = std::function<void(StableFloatingRigidbody&, RigidBody&)>;
    StableFloatingRigidbody& prop(Vec3 at, const Configure& configure = {}) {
        return make_prop<StableFloatingRigidbody>(world, at, configure);
    }
    World world;
};

const std::vector<Vec3> k_corners = {{0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}};

// Four probes, the two on the +x side submerged at 1 (set by hand, in the air): buoyancy totals
// half of buoyancy × gravity, at the two submerged points; each submerged probe damps once.
TEST_F(StableFloatingRigidbodyTest, TwoOfFourProbesSubmergedCarryHalfTheBuoyancy) {
    make_down_gravity(world);
    StableFloatingRigidbody& s = prop({0, 10, 0}, [](auto& p, RigidBody& b) {
        p.buoyancyOffsets = k_corners;
        p.waterDrag = 2;
        b.set_mass(4);
        b.set_angular_drag(0);
    });
    step(world, 1);
    s.body->set_velocity({1, 0, 0});
    s.body->set_angular_velocity({});
    s.submergence = {1, 1, 0, 0};
    step(world, 1);
    const float drag_once = 1 - 2 * 0.02f / 4;
    EXPECT_NEAR(s.body->velocity().x, drag_once * drag_once, 1e-5f) << "damped twice";
    EXPECT_NEAR(s.body->velocity().y, -9.81f * 0.02f * 0.5f, 1e-4f) << "half of gravity is lifted";
    const Vec3 w = s.body->angular_velocity();
    EXPECT_GT(w.z, 0.05f) << "the lift acts on the +x side";
    EXPECT_NEAR(w.x, 0, 1e-5f) << "the two lifted points balance about x";
    for (float v : s.submergence) EXPECT_EQ(v, 0);
}

TEST_F(StableFloatingRigidbodyTest, WithNoProbesOnlyGravityActs) {
    make_down_gravity(world);
    make_water(world);
    StableFloatingRigidbody& s = prop({0, -2, 0}, [](auto& p, RigidBody&) {
        p.waterMask = LayerMask::of_layer(k_water_layer);
        p.buoyancy = 5;
    });
    step(world, 10);
    EXPECT_TRUE(s.submergence.empty());
    EXPECT_NEAR(s.body->velocity().y, -9.81f * 0.2f, 1e-3f);
}

// The crate (kinematic, so it stays put) sits at y = −0.3 in water whose top face is y = 0 and
// which ends at x = 1. Probe starts lie 0.5 above the probes.
TEST_F(StableFloatingRigidbodyTest, ProbesWithAndWithoutSafeFloating) {
    const std::vector<Vec3> probes = {
        {0.5f, 0, 0},   // start 0.2 above the surface: 0.8
        {0, -0.5f, 0},  // start inside the water: no surface found, 1 either way
        {3, 0, 0},      // start beside the pool, over nothing: 1 unless floating safely
    };
    struct Case {
        bool safe;
        std::vector<float> expected;
    } cases[] = {{false, {0.8f, 1, 1}}, {true, {0.8f, 1, -0.25f}}};
    for (const Case& k : cases) {
        World w;
        make_down_gravity(w);
        make_water(w, {2, 10, 2});
        std::vector<float> seen;
        auto& s = make_prop<StableFloatingRigidbody>(w, {0, -0.3f, 0}, [&](auto& p, RigidBody& b) {
            b.set_kinematic(true);
            p.safeFloating = k.safe;
            p.buoyancyOffsets = probes;
            p.waterMask = LayerMask::of_layer(k_water_layer);
        });
        // A value of 0 or less is neither used nor reset: a probe that keeps its value shows it.
        w.create_object("Probe").add_component<Probe>().on_update = [&] { seen = s.submergence; };
        step(w, 1);
        s.submergence[2] = -0.25f;
        step(w, 2);
        ASSERT_EQ(seen.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(seen[i], k.expected[i], 1e-4f) << "safeFloating " << k.safe << ", probe " << i;
    }
}

TEST_F(StableFloatingRigidbodyTest, ACrateFloatsLevelInWater) {
    make_down_gravity(world);
    make_water(world);
    StableFloatingRigidbody& s = prop({0, 2, 0}, [](auto& p, RigidBody& b) {
        p.buoyancyOffsets = k_corners;
        p.buoyancy = 1.6f;
        p.waterDrag = 3;
        p.safeFloating = true;
        p.waterMask = LayerMask::of_layer(k_water_layer);
        b.set_rotation(Quat::from_euler({0, 0, 25}));  // dropped tilted
    });
    step(world, 500);
    const Vec3 up = s.body->rotation() * Vec3::up();
    EXPECT_GT(up.y, 0.995f) << "the corners' buoyancy turns the crate level";
    EXPECT_GT(s.body->position().y, -0.5f);
    EXPECT_LT(s.body->position().y, 0.5f);
    EXPECT_LT(s.body->velocity().length(), 0.05f);
}

TEST_F(StableFloatingRigidbodyTest, TheRestCheckLetsAStillCrateSleep) {
    make_down_gravity(world);
    make_floor(world, 0);
    StableFloatingRigidbody& resting = prop({0, 0.5f, 0}, [](auto& p, RigidBody&) {
        p.floatToSleep = true;
        p.buoyancyOffsets = k_corners;
    });
    StableFloatingRigidbody& awake =
        prop({4, 0.5f, 0}, [](auto& p, RigidBody&) { p.buoyancyOffsets = k_corners; });
    step(world, 200);
    EXPECT_TRUE(resting.body->is_sleeping());
    EXPECT_FALSE(awake.body->is_sleeping());
}

TEST_F(StableFloatingRigidbodyTest, ProbeListAndSubmergenceStayTheSameLength) {
    TypeRegistry registry;
    physics::register_physics_types(registry);
    register_gravity_types(registry);
    log::LogCapture capture;
    std::string error;
    auto scene = load_scene_text(world, R"({"objects": [{"name": "Raft", "components": [
        {"type": "RigidBody"}, {"type": "BoxCollider"},
        {"type": "StableFloatingRigidbody", "buoyancyOffsets": [[1, 0, 0], [-1, 0, 0]], "safeFloating": true,
         "waterDrag": -1, "buoyancy": 2, "waterMask": [4]}]}]})",
                                 "raft.json", registry, SceneLoadOptions{}, error);
    ASSERT_TRUE(scene) << error;
    world.attach_loaded(std::move(scene->objects));
    auto* s = world.find_component<StableFloatingRigidbody>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->submergence.size(), 2u);
    EXPECT_TRUE(s->safeFloating);
    EXPECT_EQ(s->buoyancy, 2);
    EXPECT_EQ(s->waterDrag, 0);
    EXPECT_TRUE(
        capture.contains("StableFloatingRigidbody on 'Raft': waterDrag -1 is outside the editor's range"));
    EXPECT_FALSE(s->body->use_gravity());

    // The level editor adds a probe: the values follow, the new one at 0.
    s->submergence = {0.5f, -0.2f};
    s->buoyancyOffsets.push_back({0, 0, 1});
    s->validate();
    EXPECT_EQ(s->submergence, (std::vector<float>{0.5f, -0.2f, 0}));
    // Code that grows the list without validate() is caught by the next step.
    s->buoyancyOffsets.push_back({0, 0, -1});
    step(world, 1);
    EXPECT_EQ(s->submergence.size(), 4u);
}

}  // namespace
}  // namespace fr::game::gravity_test
