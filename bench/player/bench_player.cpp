// bench_player: the rolling player body (MovingSphere) under steady play.
//
// The finger drags round a circle (a new direction every frame), "Jump" is pressed every 50
// frames and "Climb" held for half of every 120, so the ball rolls round a walled arena over
// ground and a ramp, against the walls (steep contacts, climbing) and through a water pool (water
// probe, material changes), steered through an orbit camera, with a spinning coin and a spinning
// track fruit elsewhere and a coin counter in the scene. Counters are taken over the timed
// frames after a warm-up of 3000 frames:
//
//   BM_RollingLevelFrame     a whole World frame of the level built in code (physics steps with
//                            the body's step and contact callbacks, steering, ball visuals,
//                            camera, pickups): µs, allocs_per_frame (target 0) and the fractions
//                            of frames on ground, steep, climbing and in water. A rare count
//                            (about one in 100 000 frames) is the physics layer's contact-point
//                            buffer growing when a step first holds more contacts than any before.
//   BM_RollingBodyAlone      the body's own per-frame update and physics step called directly in
//                            the same level: ns and allocs_per_call (target 0)
//   BM_GameSceneRollingFrame a whole frame of the rolling-body environment of
//                            assets/scenes/Game.json (level controller, sound player, interface
//                            and all): µs and allocs_per_frame. Its count (about 6 today) comes
//                            from the level controller's per-frame label texts (the clock and
//                            the score, game/flow), not from the rolling body
// The swipe runner's benchmarks live in bench_runner.cpp, linked into the same program.
// Run from anywhere; the game scene is read from the source tree's assets folder.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/register_types.hpp"
#include "bench/common/alloc_counter.hpp"
#include "game/cameras/orbit_camera.hpp"
#include "game/flow/game_manager.hpp"
#include "game/frontend/coin_counter.hpp"
#include "game/gravity/gravity_plane.hpp"
#include "game/player/moving_sphere.hpp"
#include "game/player/rotation.hpp"
#include "game/player/track_fruit_collect.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/view/camera.hpp"

namespace {

using namespace fr;
constexpr float k_dt = 1.0f / 60.0f;
constexpr int k_warm_up = 3000;
constexpr int k_water_layer = 4;

/// One frame of play: the finger moves on a circle; jump and climb on a schedule.
void feed_play(World& world, long long i) {
    Input& in = world.input();
    const float phase = static_cast<float>(i % 240) / 240.0f * 6.2831853f;
    in.feed_move({270 + 120 * std::cos(phase), 480 + 120 * std::sin(phase)});
    // Short key names keep the driver's own feeding free of allocations.
    if (i % 50 == 0) in.feed_key_down("Space");
    if (i % 50 == 5) in.feed_key_up("Space");
    if (i % 120 == 0) in.feed_key_down("C");
    if (i % 120 == 60) in.feed_key_up("C");
}

SceneObject& box(World& w, const char* name, Vec3 size, Vec3 at, Vec3 euler = {}, int layer = 0,
                 bool trigger = false) {
    SceneObject& o = w.create_object(name);
    o.set_active(false);
    o.set_layer(layer);
    o.transform().set_position(at);
    o.transform().set_rotation(Quat::from_euler(euler));
    auto& c = o.add_component<physics::BoxCollider>();
    c.set_size(size);
    c.set_trigger(trigger);
    o.set_active(true);
    return o;
}

struct CodeLevel {
    CodeLevel() {
        log::set_stdout_enabled(false);
        box(world, "Ground", {300, 1, 300}, {0, -0.5f, 0});
        world.create_object("Gravity").add_component<game::GravityPlane>().range = 50;
        // An arena of 16 × 16 m: walls all round (steep contacts, climbing), a ramp in one
        // quarter and a water pool in another.
        box(world, "Wall_E", {0.5f, 3, 17}, {8, 1.5f, 0});
        box(world, "Wall_W", {0.5f, 3, 17}, {-8, 1.5f, 0});
        box(world, "Wall_N", {17, 3, 0.5f}, {0, 1.5f, 8});
        box(world, "Wall_S", {17, 3, 0.5f}, {0, 1.5f, -8});
        box(world, "Ramp", {6, 1, 6}, {-4, 0, -4}, {0, 0, 30});
        box(world, "Pool", {8, 2, 8}, {4, 0.5f, 4}, {}, k_water_layer, true);

        SceneObject& counter = world.create_object("Coins");
        counter.add_component<ui::TextLabel>();
        counter.add_component<game::GameManager>();
        SceneObject& coin = box(world, "Coin", {1, 1, 0.2f}, {100, 1, 100}, {}, 0, true);
        coin.add_component<game::Rotation>();
        SceneObject& fruit = world.create_object("Track_Fruit");
        fruit.set_active(false);
        fruit.transform().set_position({-100, 0.5f, 100});
        fruit.add_component<physics::SphereCollider>().set_trigger(true);
        fruit.add_component<game::Track_Fruit_Collect>().Cur_Fruit_ID = 1;
        fruit.set_active(true);

        SceneObject& cam = world.create_object("Orbit Camera");
        cam.set_active(false);
        cam.add_component<view::Camera>();
        auto& orbit = cam.add_component<game::OrbitCamera>();

        player = &world.create_object("Player");
        player->set_active(false);
        player->set_tag("Player");
        player->transform().set_position({0, 0.5f, 0});
        player->add_component<physics::RigidBody>().set_constraints(
            physics::RigidbodyConstraints::freeze_rotation);
        player->add_component<physics::SphereCollider>();
        SceneObject& ball = world.create_object("Ball", &player->transform());
        ball.add_component<render::MeshRenderer>().mesh = render::PrimitiveMesh::sphere;
        sphere = &player->add_component<game::MovingSphere>();
        sphere->playerInputSpace = Ref<SceneObject>(&cam);
        sphere->ball = Ref<SceneObject>(&ball);
        sphere->waterMask = LayerMask::of_layer(k_water_layer);
        sphere->normalMaterial = {"materials/Ball_Normal.json"};
        sphere->climbingMaterial = {"materials/Ball_Climbing.json"};
        sphere->swimmingMaterial = {"materials/Ball_Swimming.json"};
        sphere->maxAirJumps = 1;
        for (int k = 0; k < 3; ++k) {
            SceneObject& model = world.create_object("Fruit", &ball.transform());
            sphere->All_Fruit.emplace_back(&model);
            sphere->Fruit_Collider_radius.push_back(0.5f);
        }
        player->set_active(true);
        orbit.focus = Ref<SceneObject>(player);
        cam.set_active(true);

        world.input().feed_press({270, 480});
        for (long long i = 0; i < k_warm_up; ++i) frame(i);
    }
    ~CodeLevel() { log::set_stdout_enabled(true); }
    void frame(long long i) {
        feed_play(world, i);
        world.step_frame(k_dt);
    }

    Prefs store = Prefs::in_memory();
    RunContext current{store};
    World world{current};
    SceneObject* player = nullptr;
    game::MovingSphere* sphere = nullptr;
};

void BM_RollingLevelFrame(benchmark::State& state) {
    CodeLevel level;
    long long i = k_warm_up;
    const std::uint64_t before = fr::bench::allocations();
    long long frames = 0, ground = 0, steep = 0, climbing = 0, water = 0;
    for (auto _ : state) {
        level.frame(i++);
        ++frames;
        const game::MovingSphere& s = *level.sphere;
        ground += s.OnGround();
        steep += s.OnSteep();
        climbing += s.Climbing();
        water += s.InWater();
    }
    const auto n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(fr::bench::allocations() - before) / n;
    // Fractions of the timed frames in each situation, to show the level exercises them all.
    state.counters["ground"] = static_cast<double>(ground) / n;
    state.counters["steep"] = static_cast<double>(steep) / n;
    state.counters["climbing"] = static_cast<double>(climbing) / n;
    state.counters["water"] = static_cast<double>(water) / n;
}
BENCHMARK(BM_RollingLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_RollingBodyAlone(benchmark::State& state) {
    CodeLevel level;
    const std::uint64_t before = fr::bench::allocations();
    long long calls = 0;
    for (auto _ : state) {
        level.sphere->update();
        level.sphere->physics_step();
        ++calls;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(calls);
}
BENCHMARK(BM_RollingBodyAlone)->Unit(benchmark::kNanosecond);

void BM_GameSceneRollingFrame(benchmark::State& state) {
    const std::string assets = std::string(FR_SOURCE_DIR) + "/assets";
    log::set_stdout_enabled(false);
    Prefs store = Prefs::in_memory();
    RunContext current{store};
    current.set_assets_dir(assets);
    TypeRegistry registry;
    app::register_all_types(registry);
    auto library = std::make_shared<SceneLibrary>(registry, assets);
    library->set_entries({{"Game", "scenes/Game.json"}});
    std::unique_ptr<World> world;
    // The rolling-body environment: the entry of All_Environment_Obj that holds the body.
    auto load = [&] {
        world = std::make_unique<World>(current);
        world->set_scene_library(library);
        return world->load_scene_now(0);
    };
    if (!load()) {
        log::set_stdout_enabled(true);
        state.SkipWithError("assets/scenes/Game.json did not load");
        return;
    }
    int level = -1;
    if (auto* gm = world->find_component<game::Game_Manager>(true))
        if (auto* body = world->find_component<game::MovingSphere>(true))
            for (std::size_t k = 0; k < gm->All_Environment_Obj.size(); ++k)
                if (SceneObject* env = gm->All_Environment_Obj[k].get())
                    if (body->transform().is_child_of(env->transform())) level = static_cast<int>(k);
    if (level < 0) {
        log::set_stdout_enabled(true);
        state.SkipWithError("the game scene has no rolling-body environment");
        return;
    }
    store.set_int("LEVEL_NUMBER", level);
    load();
    auto* gm = world->find_component<game::Game_Manager>();
    // A long clock (read at set-up, in the first frame), so that the attempt keeps running
    // however long the benchmark takes.
    if (gm) gm->LevelTime.assign(gm->All_Environment_Obj.size(), 1e7f);
    world->step_frame(k_dt);
    world->input().feed_press({270, 480});  // the start tap (the tutorial text is shown)
    world->step_frame(k_dt);
    // Falls off the track return to a checkpoint; lives enough that the attempt never ends.
    if (gm) gm->Check_Point_Life = 1 << 30;
    long long i = 0;
    for (; i < k_warm_up; ++i) {
        feed_play(*world, i);
        world->step_frame(k_dt);
    }
    const std::uint64_t before = fr::bench::allocations();
    long long frames = 0;
    for (auto _ : state) {
        feed_play(*world, i++);
        world->step_frame(k_dt);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(frames);
    state.counters["level_index"] = level;
    state.counters["running"] = gm && gm->IS_GAME_RUNNING ? 1 : 0;
    if (auto* body = world->find_component<game::MovingSphere>())
        state.counters["speed"] = body->body->velocity().length();
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_GameSceneRollingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
