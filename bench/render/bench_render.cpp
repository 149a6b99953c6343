// bench_render: the game's levels drawn at 540 × 960 with the real renderer into an offscreen
// framebuffer (SDL_VIDEODRIVER=offscreen unless set: EGL + Mesa llvmpipe, no GPU).
//
// Each iteration is one whole frame: World::step_frame(1/60) — whose step 8 draws — and a wait
// until the driver has finished the frame's pixels, so a frame's time is what a player's phone
// would spend on it with a software rasteriser.
//
// BM_Level/N plays environment N of the game scene from a fresh store with its winning proof
// (tests/levels/NN_name/win.json) for a fixed number of frames from the level's first frame:
// the same frames in every run, effects, pickups and first uses included. Counters:
//   median_ms, p95_ms, max_ms   the frame-time distribution
//   median_fraction             median_ms / 16.67 (the 60 fps budget)
//   p95_fraction                p95_ms / 16.67
//   draw_calls, triangles       per frame (the median frame's counts)
//   prepass_batches             opaque batches whose depth was drawn first (the median frame's)
//   cached_casters              shadow casters whose depth came from the still casters' cache
//                               (the median frame's)
//   cache_builds                frames that drew the still casters' cache afresh (of the run)
//   late_allocs                 operator new calls in the second half of the frames, drawing
//                               included (steady play; log lines and the game's own count too:
//                               bench_levels holds the game to 0 without drawing)
//   slow_frames                 frames over 16.67 ms
//   cpu_ms_per_frame            processor time of every thread (llvmpipe's included) per frame:
//                               the work a frame takes, steadier than wall time on a busy machine
// BM_DrawFrame/0: the screenshot test level (meshes, sky, light, HUD text), left running.
// BM_RollingShadows/M: the rolling level (environment 10) left still with each shadow setting —
// 0 None, 1 Blob, 2 Map — so the shadow map's cost reads as the difference from the others.
// FR_BENCH_FRAMES=FILE writes every BM_Level frame as "level frame ms draw_calls" lines (to find
// which frames are slow). Run from anywhere; assets come from the source tree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input_map_file.hpp"
#include "app/input_script.hpp"
#include "app/register_types.hpp"
#include "bench/common/alloc_counter.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/window/offscreen_view.hpp"

namespace {

using namespace fr;

constexpr double k_budget_ms = 1000.0 / 60.0;
constexpr int k_level_frames = 600;  // ten seconds of play from the first frame

/// The proofs folder of environment `level` (tests/levels/NN_name), or "" when there is none.
std::string proofs_folder(int level) {
    char prefix[4];
    std::snprintf(prefix, sizeof prefix, "%02d_", level);
    const std::filesystem::path root = std::filesystem::path(FR_SOURCE_DIR) / "tests" / "levels";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
        if (entry.is_directory() && entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path().string();
    return {};
}

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct FrameTimes {
    std::vector<double> ms;
    double cpu_ms = 0;
    std::vector<int> draw_calls;
    std::vector<long long> triangles;
    std::vector<int> prepass_batches;
    std::vector<int> cached_casters;
    int cache_builds = 0;
    std::uint64_t late_allocs = 0;

    void report(benchmark::State& state) const {
        if (ms.empty()) return;
        std::vector<std::size_t> order(ms.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ms[a] < ms[b]; });
        const std::size_t median = order[order.size() / 2];
        const std::size_t p95 = order[std::min(order.size() - 1, order.size() * 95 / 100)];
        state.counters["median_ms"] = ms[median];
        state.counters["p95_ms"] = ms[p95];
        state.counters["max_ms"] = ms[order.back()];
        state.counters["median_fraction"] = ms[median] / k_budget_ms;
        state.counters["p95_fraction"] = ms[p95] / k_budget_ms;
        state.counters["draw_calls"] = draw_calls[median];
        state.counters["triangles"] = static_cast<double>(triangles[median]);
        state.counters["prepass_batches"] = prepass_batches[median];
        state.counters["cached_casters"] = cached_casters[median];
        state.counters["cache_builds"] = cache_builds;
        state.counters["late_allocs"] = static_cast<double>(late_allocs);
        state.counters["slow_frames"] = static_cast<double>(
            std::count_if(ms.begin(), ms.end(), [](double v) { return v > k_budget_ms; }));
        state.counters["cpu_ms_per_frame"] = cpu_ms / static_cast<double>(ms.size());
    }
};

struct Run {
    std::string scene_name, scene_path;  // scene path relative to the assets folder
    int level_number = 0;
    std::string input_script;  // "" for none
    std::function<void(World&)> prepare;
    int warmup_frames = 0;
    bool traced = false;  // written to FR_BENCH_FRAMES
};

/// Frames of a scene, one per benchmark iteration, drawn into a 540 × 960 offscreen view.
void draw_frames(benchmark::State& state, const Run& run) {
    const std::string assets = std::string(FR_SOURCE_DIR) + "/assets";
    log::set_stdout_enabled(false);
    struct Restore {
        ~Restore() { log::set_stdout_enabled(true); }
    } restore;
    Prefs store = Prefs::in_memory();
    RunContext current{store};
    current.set_assets_dir(assets);
    store.set_int("LEVEL_NUMBER", run.level_number);
    current.seed(1);

    window::OffscreenView view;
    std::string error;
    if (!view.open(540, 960, error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    const Vec2 screen{540, 960};
    app::InputScript script;
    if (!run.input_script.empty()) {
        auto loaded = app::load_input_script(run.input_script, screen, error);
        if (!loaded) {
            state.SkipWithError(error.c_str());
            return;
        }
        script = std::move(*loaded);
    }
    TypeRegistry registry;
    app::register_all_types(registry);
    auto library = std::make_shared<SceneLibrary>(registry, assets);
    library->set_entries({{run.scene_name, run.scene_path}});
    World world{current};
    world.set_scene_library(library);
    view.attach(world);
    app::load_input_map(world, assets);
    if (!world.load_scene_now(0)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    if (run.prepare) run.prepare(world);
    app::InputPlayer player(script);
    auto frame = [&]() {
        if (!player.feed(world, world.time().frame_count() + 1, error)) state.SkipWithError(error.c_str());
        world.step_frame(1.0f / 60);
        view.finish();
    };
    for (int i = 0; i < run.warmup_frames; ++i) frame();

    FrameTimes times;
    times.ms.reserve(4096);
    times.draw_calls.reserve(4096);
    times.triangles.reserve(4096);
    times.prepass_batches.reserve(4096);
    times.cached_casters.reserve(4096);
    const double cpu0 = process_cpu_ms();
    for (auto _ : state) {
        const bool late = times.ms.size() * 2 >= static_cast<std::size_t>(state.max_iterations);
        const std::uint64_t allocs_before = bench::allocations();
        const auto t0 = std::chrono::steady_clock::now();
        {
            std::optional<bench::AllocationTrace> trace;
            if (late) trace.emplace();
            frame();
        }
        times.ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        const auto& stats = view.renderer().last_frame();
        times.draw_calls.push_back(stats.draw_calls);
        times.triangles.push_back(stats.triangles);
        times.prepass_batches.push_back(stats.prepass_batches);
        times.cached_casters.push_back(stats.cached_casters);
        times.cache_builds += stats.shadow_cache_builds;
        if (late) times.late_allocs += bench::allocations() - allocs_before;
    }
    times.cpu_ms = process_cpu_ms() - cpu0;
    times.report(state);
    state.SetLabel(run.scene_name + " on " + view.gl_description());
    if (const char* path = std::getenv("FR_BENCH_FRAMES"); path && run.traced) {
        if (FILE* out = std::fopen(path, "a")) {
            for (std::size_t i = 0; i < times.ms.size(); ++i)
                std::fprintf(out, "%s %zu %.3f %d\n", run.scene_name.c_str(),
                             i + 1 + static_cast<std::size_t>(run.warmup_frames), times.ms[i],
                             times.draw_calls[i]);
            std::fclose(out);
        }
    }
    view.detach(world);
}

void BM_Level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::string folder = proofs_folder(level);
    const std::string name = "env_" + std::to_string(level);
    draw_frames(state,
                {name, "scenes/Game.json", level, folder.empty() ? "" : folder + "/win.json", {}, 0, true});
}

void BM_DrawFrame(benchmark::State& state) {
    draw_frames(state,
                {"test_level", "../tests/fixtures/window/screenshot_level.json", 0, "", {}, 30, false});
}

void BM_RollingShadows(benchmark::State& state) {
    const auto mode = static_cast<render::ShadowMode>(state.range(0));
    draw_frames(state, {"rolling_still", "scenes/Game.json", 10, "",
                        [mode](World& world) {
                            for (auto* s : world.find_components<render::RenderSettings>()) s->shadows = mode;
                        },
                        30, false});
}

BENCHMARK(BM_Level)->DenseRange(0, 13)->Iterations(k_level_frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RollingShadows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
