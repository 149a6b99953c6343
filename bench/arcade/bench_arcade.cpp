// bench_arcade: the arcade mechanics under steady play.
//
// Scene: the ragdoll fixture of the tests (tests/fixtures/arcade/ragdolls.json: four jointed
// ragdolls of the game's template — eleven bodies and ten joints each — over a floor, a platform
// with its tween, and water), plus, for the frame benchmark, eight tap runners on straight lanes
// of 12 m with four pedestrians walking across them on looping tweens. A driver keeps it moving
// without allocating: every 1.5 s one ragdoll is put back at its start pose, 1 m up, and falls
// again; every 3 s every runner is put back at its lane start and tapped again, and the
// pedestrians walk on.
//
//   BM_ArcadeFrame          a whole World frame (60 per second): µs and allocs_per_frame (target 0;
//                           a rare count, about one in 20 000 frames, is the physics layer's
//                           contact buffer growing when a step first holds more contacts than before)
//   BM_RagdollPhysicsLayer  the ragdolls alone, one World frame per 0.02 s physics step
//                           (components, sync, Bullet, write-back, contact callbacks)
//   BM_RagdollPhysicsRaw    the same bodies, shapes, masses, damping and joints (frames, limits)
//                           built directly in Bullet, stepped with stepSimulation(0.02, 0), the
//                           same resets and the layer's angular speed cap
//   BM_RagdollShow          the holder shows its ragdolls in turn, as the level's buttons do (one
//                           shown and thrown, the others hidden), each put back at its start pose
//                           while hidden and played for 0.75 s, after every one was shown twice:
//                           allocs_per_show (global operator new, target 0: the ragdoll's bodies,
//                           colliders and joints re-join the physics world with what they kept)
//                           and bullet_allocs_per_show (blocks Bullet's own allocations took new
//                           from the system, target 0: the physics heap recycles the broadphase
//                           proxies and tree nodes of objects re-added to the world, the
//                           constraints and the bodies' constraint lists), with
//                           bullet_requests_per_show (those allocations, recycled ones included)
// After the runs the program prints the time ratio layer / raw (target ≤ 1.3).
// Run from anywhere; the fixture is read from the source tree.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/register_types.hpp"
#include "bench/common/alloc_counter.hpp"
#include "bench/common/bullet/bullet_alloc_counter.hpp"
#include "game/arcade/ragdoll_hazards.hpp"
#include "game/arcade/skat_tap_control.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/tween/tween_animation.hpp"
#include "platform/tween/tween_system.hpp"

namespace {

using namespace fr;
using namespace fr::physics;

constexpr float k_frame = 1.0f / 60.0f;
constexpr float k_step = 0.02f;
constexpr int k_warm_up_steps = 600;
constexpr int k_reset_every_steps = 75;  // 1.5 s
constexpr int k_runners = 8;

TypeRegistry& registry() {
    static TypeRegistry r = [] {
        TypeRegistry reg;
        app::register_all_types(reg);
        return reg;
    }();
    return r;
}

/// Loads the ragdoll fixture into `world`.
void load_ragdolls(World& world) {
    std::string error;
    auto scene = load_scene_file(world, std::string(FR_SOURCE_DIR) + "/tests/fixtures/arcade/ragdolls.json",
                                 registry(), SceneLoadOptions{}, error);
    if (!scene) {
        std::fprintf(stderr, "bench_arcade: %s\n", error.c_str());
        std::abort();
    }
    world.attach_loaded(std::move(scene->objects));
}

/// Every body of the ragdolls with its start pose; resets one ragdoll at a time.
struct RagdollResets {
    struct Pose {
        RigidBody* body;
        Vec3 position;
        Quat rotation;
        int doll;
    };
    std::vector<Pose> poses;
    long long steps = 0;

    explicit RagdollResets(World& world) {
        auto* holder = world.find_component<game::Selected_RagDoll_and_Force>();
        for (int d = 0; d < static_cast<int>(holder->All_RagDoll.size()); ++d)
            for (RigidBody* b :
                 holder->All_RagDoll[static_cast<std::size_t>(d)]->get_components_in_children<RigidBody>())
                poses.push_back({b, b->position() + Vec3{0, 1, 0}, b->rotation(), d});
    }
    void step() {
        if (++steps % k_reset_every_steps != 0) return;
        const int doll = static_cast<int>((steps / k_reset_every_steps) % 4);
        for (const Pose& p : poses)
            if (p.doll == doll) {
                p.body->set_position(p.position);
                p.body->set_rotation(p.rotation);
                p.body->set_velocity({});
                p.body->set_angular_velocity({});
            }
    }
};

// ---------------------------------------------------------------- the whole frame

struct ArcadeLevel {
    World world;
    std::unique_ptr<RagdollResets> resets;
    std::vector<game::Skat_Tap_Control*> runners;
    std::vector<Vec3> starts;
    std::vector<tween::TweenAnimation*> walkers;
    long long frames = 0;

    ArcadeLevel() {
        load_ragdolls(world);
        for (int i = 0; i < k_runners; ++i) {
            const float x = -14.0f + 4.0f * static_cast<float>(i);
            SceneObject& lane = world.create_object("Lane_" + std::to_string(i));
            world.create_object("P0", &lane.transform()).transform().set_position({x, 0, 28});
            SceneObject& r = world.create_object("Runner_" + std::to_string(i));
            r.set_active(false);
            r.transform().set_position({x, 0, 16});
            auto& box = r.add_component<BoxCollider>();
            box.set_size({0.8f, 1.6f, 0.8f});
            box.set_trigger(true);
            r.add_component<RigidBody>().set_kinematic(true);
            auto& tap = r.add_component<game::Skat_Tap_Control>();
            tap.Path_Parent_Obj = Ref<SceneObject>(&lane);
            tap.Speed_Duration = 4;
            r.set_active(true);
            runners.push_back(&tap);
            starts.push_back({x, 0, 16});
        }
        for (int i = 0; i < 4; ++i) {
            SceneObject& p = world.create_object("Pedestrian_" + std::to_string(i));
            p.set_active(false);
            p.set_tag("Signal_RED_POEPLE");
            p.transform().set_position({-16, 0, 19.0f + 2.5f * static_cast<float>(i)});
            p.add_component<BoxCollider>().set_size({0.6f, 1.6f, 0.6f});
            auto& walk = p.add_component<tween::TweenAnimation>();
            walk.end_value = {16, 0, 19.0f + 2.5f * static_cast<float>(i)};
            walk.duration = 3.0f + 0.7f * static_cast<float>(i);
            walk.loops = -1;
            walk.loop_type = tween::LoopType::yoyo;
            p.set_active(true);
            walkers.push_back(&walk);
        }
        tween::TweenSystem::of(world).reserve(64);
        resets = std::make_unique<RagdollResets>(world);
    }
    void frame() {
        if (frames % 180 == 0) {
            auto& tweens = tween::TweenSystem::of(world);
            for (std::size_t i = 0; i < runners.size(); ++i) {
                tweens.kill_all(runners[i]->object());
                runners[i]->transform().set_position(starts[i]);
                runners[i]->IS_Running = false;
                runners[i]->Tap_To_Move();
            }
            for (auto* w : walkers) w->play();
        }
        if (frames % 3 == 0) resets->step();  // about one physics step in three frames' time
        ++frames;
        world.step_frame(k_frame);
    }
};

void BM_ArcadeFrame(benchmark::State& state) {
    log::set_stdout_enabled(false);
    auto level = std::make_unique<ArcadeLevel>();
    for (int i = 0; i < 3 * k_warm_up_steps; ++i) level->frame();
    const auto before = bench::allocations();
    long long n = 0;
    for (auto _ : state) {
        level->frame();
        ++n;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(n);
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_ArcadeFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---------------------------------------------------------------- showing ragdolls

/// Every ragdoll body's start pose, put back while its ragdoll is hidden.
struct RagdollStarts {
    struct Pose {
        RigidBody* body;
        Vec3 position;
        Quat rotation;
    };
    std::vector<std::vector<Pose>> dolls;

    explicit RagdollStarts(const game::Selected_RagDoll_and_Force& holder) {
        for (const auto& doll : holder.All_RagDoll) {
            dolls.emplace_back();
            // Parents before children: a limb's pose is written after its pelvis moved it.
            for (RigidBody* b : doll->get_components_in_children<RigidBody>(true))
                dolls.back().push_back({b, b->position(), b->rotation()});
        }
    }
    void put_back(std::size_t doll) {
        for (const Pose& p : dolls[doll]) {
            p.body->set_position(p.position);
            p.body->set_rotation(p.rotation);
            p.body->set_velocity({});
            p.body->set_angular_velocity({});
        }
    }
};

void BM_RagdollShow(benchmark::State& state) {
    log::set_stdout_enabled(false);
    auto world = std::make_unique<World>();
    load_ragdolls(*world);
    auto* holder = world->find_component<game::Selected_RagDoll_and_Force>();
    RagdollStarts starts(*holder);
    std::size_t shows = 0;
    auto show = [&] {
        const std::size_t doll = shows++ % starts.dolls.size();
        starts.put_back(doll);  // hidden since an earlier show chose another one
        holder->Selected_RangDoll_Show(static_cast<int>(doll));
        for (int f = 0; f < 45; ++f) world->step_frame(k_frame);
    };
    for (std::size_t i = 0; i < 2 * starts.dolls.size(); ++i) show();
    const auto before = bench::allocations();
    const std::uint64_t bullet_before = bench::bullet_allocations();
    const std::uint64_t requests_before = bench::bullet_requests();
    long long n = 0;
    for (auto _ : state) {
        show();
        ++n;
    }
    state.counters["allocs_per_show"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(n);
    state.counters["bullet_allocs_per_show"] =
        static_cast<double>(bench::bullet_allocations() - bullet_before) / static_cast<double>(n);
    state.counters["bullet_requests_per_show"] =
        static_cast<double>(bench::bullet_requests() - requests_before) / static_cast<double>(n);
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_RagdollShow)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// ---------------------------------------------------------------- ragdoll physics, layer

std::map<std::string, double> g_times;

void BM_RagdollPhysicsLayer(benchmark::State& state) {
    log::set_stdout_enabled(false);
    auto world = std::make_unique<World>();
    load_ragdolls(*world);
    RagdollResets resets(*world);
    for (int i = 0; i < k_warm_up_steps; ++i) {
        resets.step();
        world->step_frame(k_step);
    }
    const auto before = bench::allocations();
    long long n = 0;
    for (auto _ : state) {
        resets.step();
        world->step_frame(k_step);
        ++n;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(n);
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_RagdollPhysicsLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---------------------------------------------------------------- ragdoll physics, raw Bullet

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

btScalar damping(float drag) {
    if (!(drag > 0)) return 0;
    return static_cast<btScalar>(1.0 - std::pow(1.0 / (1.0 + drag * k_step), 1.0 / k_step));
}

btMatrix3x3 basis_of(btVector3 x, btVector3 y, btVector3 z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btVector3 perpendicular(const btVector3& n) {
    btVector3 other = std::fabs(n.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return n.cross(other).normalized();
}

/// The joint frame as the layer makes it (see platform/physics/detail/joints.cpp).
btTransform joint_frame(const Joint& j) {
    btMatrix3x3 basis;
    if (j.kind() == JointKind::hinge) {
        btVector3 z = bt(j.axis).normalized(), x = perpendicular(z);
        basis = basis_of(x, z.cross(x), z);
    } else {
        const auto& c = static_cast<const ConeTwistJoint&>(j);
        btVector3 x = bt(c.axis).normalized(), y = bt(c.swing_axis);
        y -= x * x.dot(y);
        y = y.length() > 1e-6f ? y.normalized() : perpendicular(x);
        basis = basis_of(x, y, x.cross(y));
    }
    return btTransform(basis, bt(j.anchor));
}

struct RawRagdolls {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    struct Pose {
        btRigidBody* body;
        btTransform start;
        int doll;
    };
    std::vector<Pose> poses;
    long long steps = 0;

    /// Builds the same bodies and joints as the layer holds in `source` (read before its first step).
    explicit RawRagdolls(World& source) {
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        const btScalar friction = std::sqrt(btScalar(0.6));
        auto shape_of = [&](const SceneObject& o) -> btCollisionShape* {
            if (auto* c = o.get_component<CapsuleCollider>())
                shapes.push_back(
                    std::make_unique<btCapsuleShape>(c->radius(), c->height() - 2 * c->radius()));
            else if (auto* b = o.get_component<BoxCollider>())
                shapes.push_back(std::make_unique<btBoxShape>(bt(b->size()) * 0.5f));
            else if (auto* s = o.get_component<SphereCollider>())
                shapes.push_back(std::make_unique<btSphereShape>(s->radius()));
            else
                return nullptr;
            return shapes.back().get();
        };
        std::map<const RigidBody*, btRigidBody*> made;
        auto* holder = source.find_component<game::Selected_RagDoll_and_Force>();
        std::map<const SceneObject*, int> doll_of;
        for (int d = 0; d < static_cast<int>(holder->All_RagDoll.size()); ++d)
            for (RigidBody* b :
                 holder->All_RagDoll[static_cast<std::size_t>(d)]->get_components_in_children<RigidBody>())
                doll_of[&b->object()] = d;
        source.for_each_object([&](const SceneObject& o) {
            if (!o.active_in_hierarchy()) return;
            const Transform& t = o.transform();
            btTransform pose(bt(t.rotation()), bt(t.position()));
            if (const RigidBody* rb = o.get_component<RigidBody>()) {
                btCollisionShape* shape = shape_of(o);
                btVector3 inertia(1, 1, 1);
                shape->calculateLocalInertia(rb->mass(), inertia);
                btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, shape, inertia);
                auto body = std::make_unique<btRigidBody>(info);
                body->setWorldTransform(pose);
                body->setDamping(damping(rb->drag()), damping(rb->angular_drag()));
                body->setSleepingThresholds(0.1f, 0.1f);
                body->setFriction(friction);
                world.addRigidBody(body.get());
                made[rb] = body.get();
                btTransform start = pose;
                start.setOrigin(start.getOrigin() + btVector3(0, 1, 0));
                poses.push_back({body.get(), start, doll_of[&o]});
                bodies.push_back(std::move(body));
            } else if (btCollisionShape* shape = shape_of(o)) {
                auto s = std::make_unique<btCollisionObject>();
                s->setCollisionShape(shape);
                s->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                s->forceActivationState(ISLAND_SLEEPING);
                s->setFriction(friction);
                s->setWorldTransform(pose);
                world.addCollisionObject(s.get());
                statics.push_back(std::move(s));
            }
        });
        source.for_each_object([&](const SceneObject& o) {
            const Joint* j = o.get_component<Joint>();
            if (!j || !o.active_in_hierarchy()) return;
            btRigidBody& a = *made[o.get_component<RigidBody>()];
            btRigidBody& b = *made[j->connected_body.get()];
            btTransform frame_a = joint_frame(*j);
            btTransform frame_b = b.getWorldTransform().inverse() * a.getWorldTransform() * frame_a;
            constexpr float deg = 3.14159265f / 180.0f;
            if (j->kind() == JointKind::hinge) {
                const auto& h = static_cast<const HingeJoint&>(*j);
                auto c = std::make_unique<btHingeConstraint>(a, b, frame_a, frame_b, false);
                if (h.use_limits) c->setLimit(h.min_angle * deg, h.max_angle * deg, 0.9f, 0.3f, 0.0f);
                joints.push_back(std::move(c));
            } else {
                const auto& c = static_cast<const ConeTwistJoint&>(*j);
                auto k = std::make_unique<btConeTwistConstraint>(a, b, frame_a, frame_b);
                k->setLimit(c.swing2_limit * deg, c.swing1_limit * deg, c.twist_limit * deg);
                joints.push_back(std::move(k));
            }
            world.addConstraint(joints.back().get(), true);
        });
    }
    ~RawRagdolls() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    void step() {
        if (++steps % k_reset_every_steps == 0) {
            const int doll = static_cast<int>((steps / k_reset_every_steps) % 4);
            for (const Pose& p : poses)
                if (p.doll == doll) {
                    p.body->setWorldTransform(p.start);
                    p.body->setInterpolationWorldTransform(p.start);
                    p.body->setLinearVelocity(btVector3(0, 0, 0));
                    p.body->setAngularVelocity(btVector3(0, 0, 0));
                    p.body->activate(true);
                }
        }
        world.stepSimulation(k_step, 0, k_step);
        for (auto& b : bodies) {  // the layer's angular speed cap (7 rad/s)
            btVector3 w = b->getAngularVelocity();
            if (w.length() > 7) b->setAngularVelocity(w * (7 / w.length()));
        }
    }
};

void BM_RagdollPhysicsRaw(benchmark::State& state) {
    log::set_stdout_enabled(false);
    auto source = std::make_unique<World>();
    load_ragdolls(*source);
    auto raw = std::make_unique<RawRagdolls>(*source);
    source.reset();
    for (int i = 0; i < k_warm_up_steps; ++i) raw->step();
    const auto before = bench::allocations();
    long long n = 0;
    for (auto _ : state) {
        raw->step();
        ++n;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::allocations() - before) / static_cast<double>(n);
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_RagdollPhysicsRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

/// Keeps each benchmark's real time per iteration for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) g_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto layer = g_times.find("BM_RagdollPhysicsLayer/min_time:2.000");
    const auto raw = g_times.find("BM_RagdollPhysicsRaw/min_time:2.000");
    if (layer != g_times.end() && raw != g_times.end() && raw->second > 0)
        std::printf("ragdoll physics, layer / raw Bullet: %.2f (target <= 1.3)\n",
                    layer->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
