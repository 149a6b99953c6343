// The rolling-spheres scene (rolling_scene.hpp) stepped by the physics layer and drawn: the real
// renderer draws every frame at 540 × 960 into an offscreen framebuffer (SDL_VIDEODRIVER=offscreen
// unless set: EGL + Mesa llvmpipe, no GPU). The headless figures of the same scene are
// bench_physics's BM_PhysicsRatio/N (layer_us).
//   BM_PhysicsDrawn/N  N spheres: each iteration is one frame, World::step_frame(0.02) — one
//             physics step, then the drawing — and a wait until the driver has finished the
//             pixels. Counters: frame_ms (median frame), p95_ms, draw_calls per frame.
// Every sphere, the floor and the walls carry a mesh (the trigger zones stay invisible); a camera
// high above the floor, tilted a little, sees all of it, so every mesh is in the picture at every
// size. Run from anywhere (no assets are read).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/view/camera.hpp"
#include "platform/window/offscreen_view.hpp"

#include "rolling_scene.hpp"

namespace {

using namespace fr;
using ::bench::LayerRolling;
using ::bench::RollingLayout;

constexpr int k_warmup_frames = 20;

/// A mesh on a child of `o` (the collider's object keeps scale 1, the mesh takes the size).
void add_mesh(SceneObject& o, render::PrimitiveMesh mesh, Vec3 size, Color color) {
    SceneObject& look = o.world().create_object("look", &o.transform());
    look.transform().set_local_scale(size);
    auto& r = look.add_component<render::MeshRenderer>();
    r.mesh = mesh;
    r.inline_material.color = color;
    r.validate();
}

void decorate(SceneObject& o, LayerRolling::Kind kind, const RollingLayout& l) {
    switch (kind) {
        case LayerRolling::Kind::floor:
            add_mesh(o, render::PrimitiveMesh::box, l.floor_size, {0.45f, 0.7f, 0.4f, 1});
            break;
        case LayerRolling::Kind::wall:
            for (int i = 0; i < 4; ++i)
                if (o.transform().position() == l.wall_centre[i])
                    add_mesh(o, render::PrimitiveMesh::box, l.wall_size[i], {0.6f, 0.5f, 0.4f, 1});
            break;
        case LayerRolling::Kind::trigger:
            break;  // invisible, as the game's zones are
        case LayerRolling::Kind::sphere:
            add_mesh(o, render::PrimitiveMesh::sphere, {1, 1, 1}, {0.95f, 0.55f, 0.15f, 1});
            break;
    }
}

void BM_PhysicsDrawn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    log::set_stdout_enabled(false);
    window::OffscreenView view;
    std::string error;
    if (!view.open(540, 960, error)) {
        log::set_stdout_enabled(true);
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    const RollingLayout layout(n);
    LayerRolling scene(layout,
                       [&layout](SceneObject& o, LayerRolling::Kind kind) { decorate(o, kind, layout); });
    World& world = scene.world();
    SceneObject& eye = world.create_object("camera");
    eye.set_tag("MainCamera");
    eye.transform().set_position({0, 1.7f * layout.floor_side, -0.35f * layout.floor_side});
    eye.transform().look_at({0, 0, 0});
    auto& camera = eye.add_component<view::Camera>();
    camera.far_clip_plane = 3 * layout.floor_side;
    SceneObject& sun = world.create_object("sun");
    sun.transform().set_euler_angles({50, 30, 0});
    sun.add_component<render::Light>();

    view.attach(world);
    for (int i = 0; i < k_warmup_frames; ++i) scene.step();
    view.finish();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.step();
        view.finish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["bodies"] = n;
    state.counters["frame_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
    state.counters["draw_calls"] = view.renderer().last_frame().draw_calls;
    state.SetLabel(view.gl_description());
    view.detach(world);
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_PhysicsDrawn)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
