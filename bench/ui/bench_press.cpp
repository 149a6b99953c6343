// Heap allocations of a press: one that an interface button takes, and one that misses the
// interface and reaches a collider through the main camera's pointer ray. Each iteration is the
// headless runner's tap (press in one frame, release in the next) on a scene with a canvas of
// buttons, a few cameras and a field of colliders. Reports allocations per press (target 0).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/alloc_counter.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/view/camera.hpp"

namespace {

using namespace fr;

constexpr Vec2 k_screen{540, 960};

/// A button that counts its clicks, so the benchmark can check every press reached it.
struct CountingButton : ui::Selectable {
    int clicks = 0;
    void on_click() override { ++clicks; }
};

struct TapCounter : Component {
    int taps = 0;
    void on_tap() override { ++taps; }
};

struct PressScene {
    World world;
    CountingButton* button = nullptr;
    TapCounter* target = nullptr;

    PressScene() {
        world.input().set_screen_size(k_screen);
        // Cameras: the main one is not the first found, as in a level with a cut-scene camera.
        for (int i = 0; i < 3; ++i)
            world.create_object("Cutscene_Camera_" + std::to_string(i))
                .add_component<view::Camera>()
                .set_enabled(false);
        SceneObject& cam = world.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position({0, 0, -10});
        cam.add_component<view::Camera>();

        // A field of props behind the tapped box.
        for (int i = 0; i < 200; ++i) {
            SceneObject& prop = world.create_object("Prop_" + std::to_string(i));
            prop.transform().set_position(
                {static_cast<float>(i % 20) * 3 - 30, static_cast<float>(i / 20) * 3 - 15, 20});
            prop.add_component<physics::BoxCollider>();
        }
        SceneObject& box = world.create_object("Tap_Target");
        box.add_component<physics::BoxCollider>();
        target = &box.add_component<TapCounter>();

        // The interface: a canvas with a row of buttons along the top of the screen.
        SceneObject& canvas = world.create_object("Canvas");
        canvas.add_component<ui::Canvas>();
        for (int i = 0; i < 40; ++i) {
            SceneObject& o = world.create_object("Button_" + std::to_string(i), &canvas.transform());
            auto& n = o.add_component<ui::RectNode>();
            n.anchor_min = n.anchor_max = {0, 0};
            n.pivot = {0, 0};
            n.anchored_position = {static_cast<float>(i % 10) * 54, 800 + static_cast<float>(i / 10) * 40};
            n.size_delta = {50, 36};
            auto& b = o.add_component<CountingButton>();
            if (i == 12) button = &b;
        }
        for (int i = 0; i < 10; ++i) world.step_frame(1.0f / 60);  // starts and warm-up
    }

    void tap(Vec2 at) {
        world.input().feed_press(at);
        world.step_frame(1.0f / 60);
        world.input().feed_release();
        world.step_frame(1.0f / 60);
    }
};

void run_presses(benchmark::State& state, PressScene& scene, Vec2 at, const int& hits) {
    for (int i = 0; i < 5; ++i) scene.tap(at);  // buffers reach their size
    const int hits_before = hits;
    std::uint64_t presses = 0;
    const std::uint64_t before = bench::allocations();
    for (auto _ : state) {
        scene.tap(at);
        ++presses;
    }
    const std::uint64_t allocations = bench::allocations() - before;
    if (hits - hits_before != static_cast<int>(presses))
        state.SkipWithError("a press did not reach its target");
    state.counters["allocs_per_press"] = static_cast<double>(allocations) / static_cast<double>(presses);
}

void BM_PressOnInterfaceButton(benchmark::State& state) {
    PressScene scene;
    // Button 12: third column, second row.
    run_presses(state, scene, {2 * 54 + 25, 840 + 18}, scene.button->clicks);
}
BENCHMARK(BM_PressOnInterfaceButton)->Unit(benchmark::kMicrosecond);

void BM_PressOnCollider(benchmark::State& state) {
    PressScene scene;
    run_presses(state, scene, k_screen * 0.5f, scene.target->taps);
}
BENCHMARK(BM_PressOnCollider)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
