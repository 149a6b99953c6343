// Per-frame cost of tweens and particle effects, and heap allocations in steady frames.
//
//   BM_PathTweens/200     200 running Catmull-Rom path tweens (speed-based, look-ahead
//                         orientation, endless yoyo): ns per tween per frame
//   BM_ParticleEffects/50 50 looping effects at 100 particles/s, 1 s lives (~5000 live
//                         particles): ns per particle per frame
//   BM_SteadyFrame        a whole World frame holding both: allocations per frame (target 0)
// Allocations are counted by the benchmarks' shared counter (fr_bench_alloc); every counter
// named allocs_per_frame is measured over the timed frames only, after warm-up frames.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/alloc_counter.hpp"
#include "platform/anim/anim_system.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tween_system.hpp"

namespace {

using namespace fr;
constexpr float k_dt = 1.0f / 60.0f;

void add_path_tweens(World& world, int count) {
    auto& tweens = tween::TweenSystem::of(world);
    for (int i = 0; i < count; ++i) {
        auto& runner = world.create_object("Runner");
        float lane = static_cast<float>(i);
        runner.transform().set_position({lane, 0, 0});
        std::vector<Vec3> waypoints = {{lane, 0, 4}, {lane + 2, 0, 8}, {lane, 0, 12}, {lane - 1, 0, 16}};
        tweens.path(runner, waypoints, 3.0f, tween::PathType::catmull_rom)
            .set_speed_based()
            .set_orient_to_path(0.001f)
            .set_loops(-1, tween::LoopType::yoyo)
            .set_ease(tween::Ease::in_out_sine);
    }
}

void add_effects(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        auto& o = world.create_object("Effect");
        o.set_active(false);
        auto& e = o.add_component<anim::ParticleEffect>();
        e.max_particles = 200;
        e.rate = 100;
        e.lifetime = {0.8f, 1.2f};
        e.speed = {2, 4};
        e.gravity_factor = 0.5f;
        e.space = i % 2 ? anim::ParticleSpace::world : anim::ParticleSpace::local;
        e.seed = i + 1;
        o.transform().set_position({static_cast<float>(i), 0, 0});
        o.set_active(true);
    }
}

int live_particles(World& world) {
    int n = 0;
    for (auto* e : world.find_components<anim::ParticleEffect>()) n += e->alive_count();
    return n;
}

void BM_PathTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    add_path_tweens(world, count);
    for (int i = 0; i < 120; ++i) world.step_frame(k_dt);  // started and warmed up
    auto& tweens = tween::TweenSystem::of(world);
    const std::uint64_t before = fr::bench::allocations();
    for (auto _ : state) tweens.advance(k_dt, k_dt);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(fr::bench::allocations() - before) / frames;
    state.counters["ns_per_tween"] =
        benchmark::Counter(frames * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tweens"] = static_cast<double>(tweens.active_count());
}
BENCHMARK(BM_PathTweens)->Arg(200);

void BM_ParticleEffects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    add_effects(world, count);
    for (int i = 0; i < 180; ++i) world.step_frame(k_dt);  // past the first lifetimes: steady counts
    auto& system = anim::AnimSystem::of(world);
    const int particles = live_particles(world);
    const std::uint64_t before = fr::bench::allocations();
    for (auto _ : state) system.advance(k_dt);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(fr::bench::allocations() - before) / frames;
    state.counters["ns_per_particle"] =
        benchmark::Counter(frames * particles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["particles"] = particles;
}
BENCHMARK(BM_ParticleEffects)->Arg(50);

void BM_SteadyFrame(benchmark::State& state) {
    World world;
    add_path_tweens(world, 200);
    add_effects(world, 50);
    for (int i = 0; i < 180; ++i) world.step_frame(k_dt);
    const std::uint64_t before = fr::bench::allocations();
    for (auto _ : state) world.step_frame(k_dt);
    state.counters["allocs_per_frame"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(state.iterations());
    state.counters["particles"] = live_particles(world);
}
BENCHMARK(BM_SteadyFrame);

}  // namespace

BENCHMARK_MAIN();
