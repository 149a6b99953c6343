// The physics layer's cost over raw Bullet stepping the same world, and its heap allocations per
// steady step. The scene (rolling_scene.hpp): N spheres rolling and pushed on a fenced floor with
// trigger boxes, built through the layer and in raw Bullet (raw_bullet.hpp), both sides bit for
// bit the same world.
//   BM_PhysicsRatio/N  both sides at N spheres (10 … 10,000), stepped in turn: 15 rounds of
//             about 0.15 s a side, layer then raw, raw then layer, alternately, so one noisy
//             moment cannot decide. Counters: layer_us and raw_us (median per step), ratio (the
//             median of the rounds' layer / raw, target <= 1.3), ratio_min and ratio_max. Before
//             and after the timed rounds both worlds must hold the same touching pairs, contact
//             points and sphere states: otherwise the benchmark reports an error, not a ratio.
//   BM_Layer / BM_Raw  200 spheres, each side on its own: new_per_step counts global operator new
//             calls, bullet_alloc_per_step the blocks Bullet's allocations took new from the system, per
//             step after 300 warm-up steps (target 0).
//   BM_Queries casts and overlaps against the 200-sphere scene.
// bench_floating.cpp adds the game's floating crates against raw Bullet (BM_FloatingLayer /
// BM_FloatingRaw); the program prints their ratio and every BM_PhysicsRatio after the runs.

#include <benchmark/benchmark.h>
#include <cstdint>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"

#include "bench/common/alloc_counter.hpp"
#include "bench/common/bullet/bullet_alloc_counter.hpp"
#include "rolling_scene.hpp"

namespace {

using namespace fr;
using namespace fr::physics;
using ::bench::LayerRolling;
using ::bench::RawRolling;
using ::bench::RollingLayout;

constexpr int k_spheres = 200;
constexpr int k_warmup_steps = 300;

// ---------------------------------------------------------------- interleaved ratio

constexpr int k_rounds = 15;              // odd: the median is one round's figure
constexpr double k_round_seconds = 0.15;  // each side's share of a round, about
using Clock = std::chrono::steady_clock;

template <class Step>
double seconds_for(Step&& step, int steps) {
    const auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) step();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PhysicsRatio(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RollingLayout layout(n);
    LayerRolling layer(layout);
    RawRolling raw(layout);
    const int warmup = n >= 5000 ? 100 : k_warmup_steps;
    for (int i = 0; i < warmup; ++i) layer.step();
    for (int i = 0; i < warmup; ++i) raw.step();
    if (std::string diff = ::bench::same_world(layer.state(), raw.state()); !diff.empty()) {
        state.SkipWithError(("after the warm-up, " + diff).c_str());
        return;
    }
    // Steps per round from the cost of a few steps now.
    const double probe = seconds_for([&] { raw.step(); }, 3) / 3;
    seconds_for([&] { layer.step(); }, 3);
    const int steps = std::clamp(static_cast<int>(k_round_seconds / std::max(probe, 1e-9)), 3, 20000);

    std::vector<double> layer_us, raw_us, ratios;
    for (auto _ : state) {
        for (int r = 0; r < k_rounds; ++r) {
            double tl, tr;
            if (r % 2 == 0) {
                tl = seconds_for([&] { layer.step(); }, steps);
                tr = seconds_for([&] { raw.step(); }, steps);
            } else {
                tr = seconds_for([&] { raw.step(); }, steps);
                tl = seconds_for([&] { layer.step(); }, steps);
            }
            layer_us.push_back(tl * 1e6 / steps);
            raw_us.push_back(tr * 1e6 / steps);
            ratios.push_back(tl / tr);
        }
        state.SetIterationTime(median(layer_us) * 1e-6);
    }
    const ::bench::RollingState end = layer.state();
    if (std::string diff = ::bench::same_world(end, raw.state()); !diff.empty()) {
        state.SkipWithError(("after the timed rounds, " + diff).c_str());
        return;
    }
    state.counters["bodies"] = n;
    state.counters["steps_per_round"] = steps;
    state.counters["layer_us"] = median(layer_us);
    state.counters["raw_us"] = median(raw_us);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["touching_pairs"] = end.touching_pairs;
    state.counters["contact_points"] = end.contact_points;
    state.counters["manifolds"] = raw.stats().manifolds;
}
BENCHMARK(BM_PhysicsRatio)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- each side on its own

template <class Side>
void steady_steps(benchmark::State& state, Side& side) {
    for (int i = 0; i < k_warmup_steps; ++i) side.step();
    const std::uint64_t new_before = fr::bench::allocations(), bt_before = fr::bench::bullet_allocations();
    long long steps = 0;
    for (auto _ : state) {
        side.step();
        ++steps;
    }
    state.counters["new_per_step"] =
        static_cast<double>(fr::bench::allocations() - new_before) / static_cast<double>(steps);
    state.counters["bullet_alloc_per_step"] =
        static_cast<double>(fr::bench::bullet_allocations() - bt_before) / static_cast<double>(steps);
    state.counters["touching_pairs"] = side.state().touching_pairs;
}

void BM_Layer(benchmark::State& state) {
    LayerRolling layer{RollingLayout(k_spheres)};
    steady_steps(state, layer);
}
BENCHMARK(BM_Layer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_Raw(benchmark::State& state) {
    RawRolling raw{RollingLayout(k_spheres)};
    steady_steps(state, raw);
}
BENCHMARK(BM_Raw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---------------------------------------------------------------- queries

void BM_Queries(benchmark::State& state) {
    LayerRolling layer{RollingLayout(k_spheres)};
    for (int i = 0; i < k_warmup_steps; ++i) layer.step();
    PhysicsWorld& physics = layer.world().system<PhysicsWorld>();
    std::vector<Collider*> found;
    found.reserve(64);
    const std::uint64_t new_before = fr::bench::allocations(), bt_before = fr::bench::bullet_allocations();
    long long n = 0;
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
        static_cast<double>(fr::bench::allocations() - new_before) / static_cast<double>(n);
    state.counters["bullet_alloc_per_query_set"] =
        static_cast<double>(fr::bench::bullet_allocations() - bt_before) / static_cast<double>(n);
}
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);

/// Prints the ratios once the runs are done.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_PhysicsRatio" && !r.error_occurred) {
                auto ratio = r.counters.find("ratio");
                if (ratio != r.counters.end()) ratios_.emplace_back(r.benchmark_name(), ratio->second.value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratios() const {
        std::printf("\n");
        for (const auto& [name, ratio] : ratios_)
            std::printf("%s layer / raw Bullet per step (median of %d alternating rounds): %.3f\n",
                        name.c_str(), k_rounds, ratio);
        auto floating = times_.find("BM_FloatingLayer/min_time:2.000"),
             floating_raw = times_.find("BM_FloatingRaw/min_time:2.000");
        if (floating == times_.end() || floating_raw == times_.end() || floating_raw->second <= 0) return;
        std::printf("floating crates, layer / raw Bullet per step: %.3f (target <= 1.3)\n",
                    floating->second / floating_raw->second);
    }

  private:
    std::map<std::string, double> times_;
    std::vector<std::pair<std::string, double>> ratios_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
