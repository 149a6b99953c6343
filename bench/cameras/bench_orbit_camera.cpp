// The orbit camera over a rolling ball on a gravity plane, with a wall that keeps obstructing the
// view and the camera key held for half of every second (automatic rotation the other half, once
// alignDelay has passed):
//
//   BM_OrbitCameraFrame   a whole World frame (physics of the ball, the camera's late update with
//                         its registry query, box cast and quaternion products): µs per frame,
//                         allocs_per_frame over the timed frames after warm-up (target 0)
//   BM_OrbitCameraAlone   the camera's late update called directly: ns per update and
//                         allocs_per_update (target 0)

#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.hpp"
#include "game/cameras/orbit_camera.hpp"
#include "game/gravity/gravity_plane.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/view/camera.hpp"

namespace {

using namespace fr;
constexpr float k_dt = 1.0f / 60.0f;

struct Level {
    Level() {
        SceneObject& ground = world.create_object("Ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<physics::BoxCollider>().set_size({200, 1, 200});
        ground.add_component<game::GravityPlane>();
        SceneObject& wall = world.create_object("Wall");
        wall.transform().set_position({0, 1, -3});
        wall.add_component<physics::BoxCollider>().set_size({200, 4, 0.2f});

        player = &world.create_object("Player");
        player->transform().set_position({0, 0.5f, 0});
        player->add_component<physics::SphereCollider>();
        body = &player->add_component<physics::RigidBody>();

        SceneObject& cam = world.create_object("Orbit Camera");
        cam.set_active(false);
        cam.add_component<view::Camera>();
        orbit = &cam.add_component<game::OrbitCamera>();
        orbit->focus = player;
        orbit->alignDelay = 0.25f;
        cam.set_active(true);
        for (int i = 0; i < 120; ++i) frame(i);  // starts, contacts and pools warmed up
    }
    /// One frame of play: the ball is pushed round a circle; the camera axes move half the time.
    void frame(long long i) {
        const float phase = static_cast<float>(i % 240) / 240.0f * 6.2831853f;
        body->add_force({std::cos(phase) * 2.0f, 0, std::sin(phase) * 2.0f},
                        physics::ForceMode::velocity_change);
        // The key "L" drives "Horizontal Camera" (the default key map); a short key name keeps the
        // driver's own feeding free of allocations, so the count is the game's.
        if (i % 60 == 0) world.input().feed_key_down("L");
        if (i % 60 == 30) world.input().feed_key_up("L");
        world.step_frame(k_dt);
    }

    World world;
    SceneObject* player = nullptr;
    physics::RigidBody* body = nullptr;
    game::OrbitCamera* orbit = nullptr;
};

void BM_OrbitCameraFrame(benchmark::State& state) {
    Level level;
    long long i = 120;
    const std::uint64_t before = fr::bench::allocations();
    long long frames = 0;
    for (auto _ : state) {
        level.frame(i++);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_OrbitCameraFrame)->Unit(benchmark::kMicrosecond);

void BM_OrbitCameraAlone(benchmark::State& state) {
    Level level;
    level.world.input().feed_key_down("L");
    level.world.step_frame(k_dt);
    const std::uint64_t before = fr::bench::allocations();
    long long updates = 0;
    for (auto _ : state) {
        level.orbit->late_update();
        ++updates;
    }
    state.counters["allocs_per_update"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(updates);
}
BENCHMARK(BM_OrbitCameraAlone)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
