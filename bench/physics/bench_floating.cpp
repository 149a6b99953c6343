// Floating crates: the gravity-driven bodies' cost over raw Bullet doing the same work, and their
// heap allocations per steady step.
//
// Scene: 100 crates (unit boxes, mass 1) in a 10 × 10 grid over a 40 × 40 pool of water (a trigger
// box on the water layer whose top face is y = 0), under a downward gravity plane; each crate
// floats on 4 probe points at the corners of its mid-height square (StableFloatingRigidbody, buoyancy 2,
// water drag 1, safe floating on). Dropped from 0.6 m, they bob and settle; floatToSleep is off, so the
// gravity keeps every crate awake and every crate probes the water every step (trigger stays).
//   BM_FloatingLayer  World::step_frame(0.02): each crate's component samples CustomGravity, applies
//                     drag, buoyancy at the submerged probes and gravity as accelerations; the
//                     PhysicsWorld steps and sends the trigger stays, on which each crate casts its
//                     4 probe rays (plus the safe-floating sphere test where a ray finds nothing).
//   BM_FloatingRaw    the same crates and water built directly in Bullet (RawBulletWorld, set up and
//                     stepped as the layer sets up and steps its world): per step the same gravity
//                     plane sum, the same drag and forces at the same points, stepSimulation(0.02, 0),
//                     then for every crate overlapping the water the same 4 rays (and sphere tests)
//                     against the water alone.
// bench_physics prints the time ratio layer / raw after the runs (target ≤ 1.3). Counters:
// new_per_step counts global operator new calls, bullet_alloc_per_step the blocks Bullet's
// allocations took new from the system, both per step after the warm-up (target 0); submerged_probes and
// mean_height show that the crates really float (all four probes in the water, the centres about at the
// surface, where buoyancy 2 × submergence 0.5 balances gravity).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/gravity/gravity_plane.hpp"
#include "game/gravity/stable_floating_rigidbody.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

#include "bench/common/alloc_counter.hpp"
#include "bench/common/bullet/bullet_alloc_counter.hpp"
#include "raw_bullet.hpp"

namespace {

using namespace fr;

constexpr int k_side = 10;  // crates per row
constexpr int k_crates = k_side * k_side;
constexpr int k_warmup_steps = 400;
constexpr float k_step = 0.02f;
constexpr int k_water_layer = 4;
constexpr float k_gravity = 9.81f;
constexpr float k_buoyancy = 2.0f;
constexpr float k_water_drag = 1.0f;
constexpr float k_offset = 0.5f;  // probe start above each probe
constexpr float k_range = 1.0f;   // submergence range

const Vec3 k_water_centre{0, -5, 0}, k_water_size{40, 10, 40};
// At the crate's mid-height: buoyancy below the centre of mass would turn the crates upside down.
const Vec3 k_probes[4] = {{0.45f, 0, 0.45f}, {0.45f, 0, -0.45f}, {-0.45f, 0, 0.45f}, {-0.45f, 0, -0.45f}};

Vec3 crate_position(int i) {
    return {-13.5f + 3.0f * static_cast<float>(i % k_side), 0.6f,
            -13.5f + 3.0f * static_cast<float>(i / k_side)};
}
/// A small tilt per crate, so that they settle by turning as well.
Quat crate_rotation(int i) {
    return Quat::from_euler({static_cast<float>(i % 7) * 3.0f, 0, static_cast<float>(i % 5) * 4.0f});
}

// ---------------------------------------------------------------- through the layer

std::unique_ptr<World> build_layer_world() {
    auto world = std::make_unique<World>();
    SceneObject& gravity = world->create_object("Gravity");
    gravity.transform().set_position({0, -50, 0});
    gravity.add_component<game::GravityPlane>().range = 100;

    SceneObject& water = world->create_object("Water");
    water.set_layer(k_water_layer);
    water.transform().set_position(k_water_centre);
    auto& box = water.add_component<physics::BoxCollider>();
    box.set_size(k_water_size);
    box.set_trigger(true);

    for (int i = 0; i < k_crates; ++i) {
        SceneObject& o = world->create_object("Crate");
        o.set_active(false);
        o.transform().set_position(crate_position(i));
        o.transform().set_rotation(crate_rotation(i));
        o.add_component<physics::RigidBody>();
        o.add_component<physics::BoxCollider>();
        auto& f = o.add_component<game::StableFloatingRigidbody>();
        f.buoyancyOffsets.assign(std::begin(k_probes), std::end(k_probes));
        f.buoyancy = k_buoyancy;
        f.waterDrag = k_water_drag;
        f.submergenceOffset = k_offset;
        f.submergenceRange = k_range;
        f.safeFloating = true;
        f.waterMask = LayerMask::of_layer(k_water_layer);
        f.validate();
        o.set_active(true);
    }
    return world;
}

struct Floating {
    int submerged_probes = 0;
    double mean_height = 0;
};

Floating floating(World& world) {
    Floating f;
    world.for_each_object([&](const SceneObject& o) {
        if (const auto* c = o.get_component<game::StableFloatingRigidbody>()) {
            for (float s : c->submergence) f.submerged_probes += s > 0 ? 1 : 0;
            f.mean_height += c->body->position().y / k_crates;
        }
    });
    return f;
}

void BM_FloatingLayer(benchmark::State& state) {
    auto world = build_layer_world();
    for (int i = 0; i < k_warmup_steps; ++i) world->step_frame(k_step);
    const std::uint64_t new_before = fr::bench::allocations(), bt_before = fr::bench::bullet_allocations();
    long long steps = 0;
    for (auto _ : state) {
        world->step_frame(k_step);
        ++steps;
    }
    state.counters["new_per_step"] =
        static_cast<double>(fr::bench::allocations() - new_before) / static_cast<double>(steps);
    state.counters["bullet_alloc_per_step"] =
        static_cast<double>(fr::bench::bullet_allocations() - bt_before) / static_cast<double>(steps);
    const Floating f = floating(*world);
    state.counters["submerged_probes"] = f.submerged_probes;
    state.counters["mean_height"] = f.mean_height;
}
BENCHMARK(BM_FloatingLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---------------------------------------------------------------- raw Bullet

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}

/// A ray against the water only, closest hit.
struct WaterRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* water;
    WaterRay(const btVector3& from, const btVector3& to, const btCollisionObject* w)
        : ClosestRayResultCallback(from, to), water(w) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject) == water;
    }
};

/// Whether a small sphere overlaps the water.
struct WaterOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* water;
    bool hit = false;
    explicit WaterOverlap(const btCollisionObject* w) : water(w) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject) == water;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        hit = true;
        return 0;
    }
};

struct RawWorld {
    ::bench::RawBulletWorld raw;
    btDiscreteDynamicsWorld& world = raw.world();
    btCollisionObject* water = nullptr;
    btSphereShape probe_sphere{0.01f};
    btCollisionObject probe;
    std::vector<float> submergence = std::vector<float>(k_crates * 4, 0.0f);

    RawWorld() {
        world.setGravity(btVector3(0, 0, 0));  // the gravity plane pulls instead
        water = &raw.add_static(std::make_unique<btBoxShape>(bt(k_water_size) * 0.5f),
                                btTransform(btQuaternion::getIdentity(), bt(k_water_centre)), true);
        probe.setCollisionShape(&probe_sphere);
        for (int i = 0; i < k_crates; ++i) {
            Quat r = crate_rotation(i);
            raw.add_body(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), 1,
                         btTransform(btQuaternion(r.x, r.y, r.z, r.w), bt(crate_position(i))));
        }
    }

    static btVector3 plane_gravity(const btVector3& p) {
        // The plane at y = −50 with up (0, 1, 0), reaching 100 m above it.
        return p.y() + 50 <= 100 ? btVector3(0, -k_gravity, 0) : btVector3(0, 0, 0);
    }

    void step() {
        for (int c = 0; c < k_crates; ++c) {
            btRigidBody& b = *raw.bodies()[static_cast<std::size_t>(c)];
            const btVector3 g = plane_gravity(b.getCenterOfMassPosition());
            const btTransform& t = b.getWorldTransform();
            for (int i = 0; i < 4; ++i) {
                float& s = submergence[static_cast<std::size_t>(c * 4 + i)];
                if (!(s > 0)) continue;
                const float drag = std::max(1.0f - k_water_drag * k_step / 4 * s, 0.0f);
                b.setLinearVelocity(b.getLinearVelocity() * drag);
                b.setAngularVelocity(b.getAngularVelocity() * drag);
                b.applyForce(g * (-k_buoyancy / 4 * s), t * bt(k_probes[i]) - b.getCenterOfMassPosition());
                s = 0;
            }
            b.applyCentralForce(g);
            b.activate(true);
        }
        raw.step();
        btVector3 water_min, water_max;
        water->getCollisionShape()->getAabb(water->getWorldTransform(), water_min, water_max);
        for (int c = 0; c < k_crates; ++c) {
            btRigidBody& b = *raw.bodies()[static_cast<std::size_t>(c)];
            btVector3 lo, hi;
            b.getAabb(lo, hi);
            if (!TestAabbAgainstAabb2(lo, hi, water_min, water_max)) continue;  // the trigger stay
            const btVector3 down = plane_gravity(b.getCenterOfMassPosition()).normalized();
            const btVector3 lift = down * -k_offset;
            const btTransform& t = b.getWorldTransform();
            for (int i = 0; i < 4; ++i) {
                const btVector3 start = t * bt(k_probes[i]) + lift;
                const btVector3 end = start + down * (k_range + 1);
                WaterRay ray(start, end, water);
                world.rayTest(start, end, ray);
                float& s = submergence[static_cast<std::size_t>(c * 4 + i)];
                if (ray.hasHit()) {
                    s = 1 - ray.m_closestHitFraction * (k_range + 1) / k_range;
                } else {
                    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), start));
                    WaterOverlap overlap(water);
                    world.contactPairTest(&probe, water, overlap);
                    if (overlap.hit) s = 1;
                }
            }
        }
    }
};

void BM_FloatingRaw(benchmark::State& state) {
    auto raw = std::make_unique<RawWorld>();
    for (int i = 0; i < k_warmup_steps; ++i) raw->step();
    const std::uint64_t new_before = fr::bench::allocations(), bt_before = fr::bench::bullet_allocations();
    long long steps = 0;
    for (auto _ : state) {
        raw->step();
        ++steps;
    }
    state.counters["new_per_step"] =
        static_cast<double>(fr::bench::allocations() - new_before) / static_cast<double>(steps);
    state.counters["bullet_alloc_per_step"] =
        static_cast<double>(fr::bench::bullet_allocations() - bt_before) / static_cast<double>(steps);
}
BENCHMARK(BM_FloatingRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
