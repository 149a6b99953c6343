// bench_render: frames of a test level drawn at 540 × 960 with the real renderer into an
// offscreen framebuffer (SDL_VIDEODRIVER=offscreen unless set: EGL + Mesa llvmpipe, no GPU).
//
// Each iteration is one whole frame: World::step_frame(1/60) — whose step 8 draws — and a wait
// until the driver has finished the frame's pixels. Counters:
//   median_ms        the median frame time
//   budget_fraction  median_ms / 16.67 (the 60 fps budget); below 1 keeps 60 frames a second
//   draw_calls       GL draw calls per frame;  triangles per frame
// Levels: the screenshot test level (meshes, sky, light, HUD text) and the game test scene
// (interface-heavy: HUD, dialogs, 3D labels). Run from the repository root (assets/).
// BM_RollingShadows: the game scene's rolling track (level index 10) with each shadow setting —
// 0 None, 1 Blob, 2 Map — so the shadow map's cost reads as the difference from the others.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/register_types.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/window/offscreen_view.hpp"

namespace {

using namespace fr;

struct Level {
    const char* name;
    const char* path;  // relative to the assets folder
};

const Level k_levels[] = {
    {"test_level", "../tests/fixtures/window/screenshot_level.json"},
    {"game_scene", "scenes/Game.json"},
};

/// Frames of `level` after `prepare` ran on the loaded world (and a preset store).
void draw_frames(benchmark::State& state, const Level& level, int level_number,
                 const std::function<void(World&)>& prepare) {
    const std::string assets = std::string(FR_SOURCE_DIR) + "/assets";
    set_assets_dir(assets);
    log::set_stdout_enabled(false);
    Prefs store = Prefs::in_memory();
    ScopedCurrentPrefs current(store);
    store.set_int("LEVEL_NUMBER", level_number);

    window::OffscreenView view;
    std::string error;
    if (!view.open(540, 960, error)) {
        log::set_stdout_enabled(true);
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    TypeRegistry registry;
    app::register_all_types(registry);
    auto library = std::make_shared<SceneLibrary>(registry, assets);
    library->set_entries({{level.name, level.path}});
    World world;
    world.set_scene_library(library);
    view.attach(world);
    if (!world.load_scene_now(0)) {
        log::set_stdout_enabled(true);
        state.SkipWithError("the level did not load");
        return;
    }
    if (prepare) prepare(world);
    for (int i = 0; i < 30; ++i) world.step_frame(1.0f / 60);  // warm-up: atlases, textures, buffers
    view.finish();

    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step_frame(1.0f / 60);
        view.finish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    const auto& stats = view.renderer().last_frame();
    state.counters["median_ms"] = median;
    state.counters["budget_fraction"] = median / (1000.0 / 60.0);
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.SetLabel(std::string(level.name) + " on " + view.gl_description());
    view.detach(world);
    log::set_stdout_enabled(true);
}

void BM_DrawFrame(benchmark::State& state) {
    draw_frames(state, k_levels[state.range(0)], 0, {});
}

void BM_RollingShadows(benchmark::State& state) {
    const auto mode = static_cast<render::ShadowMode>(state.range(0));
    draw_frames(state, k_levels[1], 10, [mode](World& world) {
        for (auto* s : world.find_components<render::RenderSettings>()) s->shadows = mode;
    });
}

BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RollingShadows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
