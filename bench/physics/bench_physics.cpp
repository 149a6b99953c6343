// The physics layer's cost over raw Bullet, and its heap allocations per steady step.
//
// Scene: 200 dynamic spheres (radius 0.5) rolling on a 60 × 60 box floor fenced by four walls,
// with 20 trigger boxes on the floor; every sphere is pushed by a slowly turning acceleration
// each step so that the pile keeps moving (sphere–sphere, sphere–floor, sphere–wall contacts and
// trigger enters / stays / exits every step).
//   BM_Layer  World::step_frame(0.02): each sphere's component pushes it in physics_step, then
//             the PhysicsWorld step (sync, Bullet step, write-back, contact callbacks to a
//             component on every sphere), plus the frame's other phases.
//   BM_Raw    the same world built directly in Bullet with the same settings: the same pushes,
//             then stepSimulation(0.02, 0).
// After the runs the program prints the time ratio layer / raw (target ≤ 1.3). Counters:
// new_per_step counts global operator new calls, bullet_alloc_per_step Bullet's own aligned
// allocations (btAlignedAlloc), both per step after 300 warm-up steps (target 0).
// bench_floating.cpp adds the game's floating crates against raw Bullet (BM_FloatingLayer /
// BM_FloatingRaw), with their own ratio printed after this one.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

#include "allocation_counter.hpp"

namespace {

using namespace fr;
using namespace fr::physics;

constexpr int k_spheres = 200;
constexpr int k_triggers = 20;
constexpr int k_warmup_steps = 300;
constexpr float k_step = 0.02f;
constexpr float k_push = 3.0f;  // m/s²

struct Layout {
    Vec3 floor_centre{0, -0.5f, 0}, floor_size{60, 1, 60};
    Vec3 wall_centre[4] = {{30.5f, 1, 0}, {-30.5f, 1, 0}, {0, 1, 30.5f}, {0, 1, -30.5f}};
    Vec3 wall_size[4] = {{1, 2, 62}, {1, 2, 62}, {62, 2, 1}, {62, 2, 1}};
    std::vector<Vec3> spheres, velocities, triggers;
    Layout() {
        unsigned seed = 12345;
        auto rnd = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < k_spheres; ++i) {
            spheres.push_back({-24.0f + 2.5f * static_cast<float>(i % 20), 0.5f,
                               -12.0f + 2.5f * static_cast<float>(i / 20)});
            velocities.push_back({rnd() * 4 - 2, 0, rnd() * 4 - 2});
        }
        for (int i = 0; i < k_triggers; ++i) triggers.push_back({rnd() * 50 - 25, 1, rnd() * 50 - 25});
    }
    /// The push on sphere i at step n: a direction turning slowly, different per sphere.
    static Vec3 push(int i, long long n) {
        float a = 0.7f * static_cast<float>(i) + 0.01f * static_cast<float>(n);
        return {std::cos(a) * k_push, 0, std::sin(a) * k_push};
    }
};

const Layout& layout() {
    static const Layout l;
    return l;
}

// ---------------------------------------------------------------- through the layer

struct Roller : Component {
    int index = 0;
    long long steps = 0;
    long long contacts = 0;
    RigidBody* body = nullptr;
    void start() override { body = get_component<RigidBody>(); }
    void physics_step() override { body->add_force(Layout::push(index, steps++), ForceMode::acceleration); }
    void on_collision_stay(const Collision& c) override { contacts += c.contact_count(); }
    void on_collision_enter(const Collision& c) override { contacts += c.contact_count(); }
    void on_trigger_stay(Collider&) override { ++contacts; }
};

std::unique_ptr<World> build_layer_world() {
    const Layout& l = layout();
    auto world = std::make_unique<World>();
    auto box = [&](const char* name, Vec3 centre, Vec3 size, bool trigger) {
        SceneObject& o = world->create_object(name);
        o.transform().set_position(centre);
        auto& b = o.add_component<BoxCollider>();
        b.set_size(size);
        b.set_trigger(trigger);
    };
    box("floor", l.floor_centre, l.floor_size, false);
    for (int i = 0; i < 4; ++i) box("wall", l.wall_centre[i], l.wall_size[i], false);
    for (Vec3 t : l.triggers) box("zone", t, {2, 2, 2}, true);
    for (int i = 0; i < k_spheres; ++i) {
        SceneObject& o = world->create_object("sphere");
        o.transform().set_position(l.spheres[static_cast<std::size_t>(i)]);
        auto& rb = o.add_component<RigidBody>();
        o.add_component<SphereCollider>();
        rb.set_velocity(l.velocities[static_cast<std::size_t>(i)]);
        o.add_component<Roller>().index = i;
    }
    return world;
}

void BM_Layer(benchmark::State& state) {
    auto world = build_layer_world();
    for (int i = 0; i < k_warmup_steps; ++i) world->step_frame(k_step);
    long long new_before = bench::new_calls(), bt_before = bench::bullet_allocs(), steps = 0;
    for (auto _ : state) {
        world->step_frame(k_step);
        ++steps;
    }
    state.counters["new_per_step"] =
        static_cast<double>(bench::new_calls() - new_before) / static_cast<double>(steps);
    state.counters["bullet_alloc_per_step"] =
        static_cast<double>(bench::bullet_allocs() - bt_before) / static_cast<double>(steps);
    state.counters["touching_pairs"] = world->system<PhysicsWorld>().stats().touching_pairs;
}
BENCHMARK(BM_Layer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---------------------------------------------------------------- raw Bullet

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    long long steps = 0;

    RawWorld() {
        const Layout& l = layout();
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        // Friction per object whose product is the layer's averaged 0.6.
        const btScalar friction = std::sqrt(btScalar(0.6));
        auto box = [&](Vec3 centre, Vec3 size, bool trigger) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->forceActivationState(ISLAND_SLEEPING);
            o->setFriction(friction);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
            world.addCollisionObject(o.get());
            statics.push_back(std::move(o));
        };
        box(l.floor_centre, l.floor_size, false);
        for (int i = 0; i < 4; ++i) box(l.wall_centre[i], l.wall_size[i], false);
        for (Vec3 t : l.triggers) box(t, {2, 2, 2}, true);
        // Angular drag 0.05 per step as the layer applies it.
        const btScalar angular_damping = btScalar(1.0 - std::pow(1.0 / (1.0 + 0.05 * k_step), 1.0 / k_step));
        for (int i = 0; i < k_spheres; ++i) {
            shapes.push_back(std::make_unique<btSphereShape>(0.5f));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
            auto b = std::make_unique<btRigidBody>(info);
            Vec3 p = l.spheres[static_cast<std::size_t>(i)], v = l.velocities[static_cast<std::size_t>(i)];
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b->setLinearVelocity(btVector3(v.x, v.y, v.z));
            b->setDamping(0, angular_damping);
            b->setSleepingThresholds(0.1f, 0.1f);
            b->setFriction(friction);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    void step() {
        for (int i = 0; i < k_spheres; ++i) {
            Vec3 a = Layout::push(i, steps);
            bodies[static_cast<std::size_t>(i)]->applyCentralForce(btVector3(a.x, a.y, a.z));  // mass 1
            bodies[static_cast<std::size_t>(i)]->activate();
        }
        ++steps;
        world.stepSimulation(k_step, 0, k_step);
    }
};

void BM_Raw(benchmark::State& state) {
    auto raw = std::make_unique<RawWorld>();
    for (int i = 0; i < k_warmup_steps; ++i) raw->step();
    long long new_before = bench::new_calls(), bt_before = bench::bullet_allocs(), steps = 0;
    for (auto _ : state) {
        raw->step();
        ++steps;
    }
    state.counters["new_per_step"] =
        static_cast<double>(bench::new_calls() - new_before) / static_cast<double>(steps);
    state.counters["bullet_alloc_per_step"] =
        static_cast<double>(bench::bullet_allocs() - bt_before) / static_cast<double>(steps);
}
BENCHMARK(BM_Raw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---------------------------------------------------------------- queries

void BM_Queries(benchmark::State& state) {
    auto world = build_layer_world();
    for (int i = 0; i < k_warmup_steps; ++i) world->step_frame(k_step);
    PhysicsWorld& physics = world->system<PhysicsWorld>();
    std::vector<Collider*> found;
    found.reserve(64);
    long long new_before = bench::new_calls(), bt_before = bench::bullet_allocs(), n = 0;
    for (auto _ : state) {
        float x = static_cast<float>(n % 50) - 25;
        RaycastHit hit;
        benchmark::DoNotOptimize(physics.raycast({x, 5, 0}, {0, -1, 0}, hit));
        benchmark::DoNotOptimize(physics.sphere_cast({x, 0.5f, -28}, 0.4f, {0, 0, 1}, hit, 60));
        benchmark::DoNotOptimize(physics.box_cast({x, 0.5f, -28}, {0.3f, 0.3f, 0.3f}, {0, 0, 1}, hit));
        benchmark::DoNotOptimize(physics.overlap_sphere({x, 0.5f, 0}, 3, found));
        ++n;
    }
    state.counters["new_per_query_set"] =
        static_cast<double>(bench::new_calls() - new_before) / static_cast<double>(n);
    state.counters["bullet_alloc_per_query_set"] =
        static_cast<double>(bench::bullet_allocs() - bt_before) / static_cast<double>(n);
}
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);

/// Prints the layer / raw ratio once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratio() const {
        auto layer = times_.find("BM_Layer/min_time:2.000"), raw = times_.find("BM_Raw/min_time:2.000");
        if (layer == times_.end() || raw == times_.end() || raw->second <= 0) return;
        std::printf("\nlayer / raw Bullet per step: %.3f (target <= 1.3)\n", layer->second / raw->second);
        auto floating = times_.find("BM_FloatingLayer/min_time:2.000"),
             floating_raw = times_.find("BM_FloatingRaw/min_time:2.000");
        if (floating == times_.end() || floating_raw == times_.end() || floating_raw->second <= 0) return;
        std::printf("floating crates, layer / raw Bullet per step: %.3f (target <= 1.3)\n",
                    floating->second / floating_raw->second);
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Before any Bullet object exists, so that every Bullet allocation and free goes through it.
    bench::count_bullet_allocations();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio();
    benchmark::Shutdown();
    return 0;
}
