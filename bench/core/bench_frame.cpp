// Cost of one frame's hook dispatch: 1,000 objects with 3 components each, every component with
// a physics step, an update and a late update. Reports nanoseconds per component per frame and
// heap allocations per steady frame (the target is 0).

#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.hpp"
#include "platform/core/world.hpp"

namespace {

struct Spinner : fr::Component {
    float angle = 0;
    void physics_step() override { angle += 0.1f; }
    void update() override { angle += time().delta(); }
    void late_update() override { angle *= 0.999f; }
};

struct Follower : fr::Component {
    fr::Vec3 target;
    void update() override {
        transform().set_local_position(fr::lerp(transform().local_position(), target, 0.1f));
    }
};

struct Idle : fr::Component {};

void BM_FrameHookDispatch(benchmark::State& state) {
    fr::World world;
    constexpr int k_objects = 1000;
    for (int i = 0; i < k_objects; ++i) {
        auto& o = world.create_object("o" + std::to_string(i));
        o.add_component<Spinner>();
        o.add_component<Follower>().target = {static_cast<float>(i), 0, 0};
        o.add_component<Idle>();
    }
    for (int i = 0; i < 10; ++i) world.step_frame(1.0f / 60);  // starts and warm-up

    std::uint64_t frames = 0;
    const std::uint64_t before = fr::bench::allocations();
    for (auto _ : state) {
        world.step_frame(1.0f / 60);
        ++frames;
    }
    const std::uint64_t allocations = fr::bench::allocations() - before;
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(frames) * k_objects * 3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameHookDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
