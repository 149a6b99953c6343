// bench_puzzles: the tap-puzzle mechanics under steady play, built in code on the real physics
// world and navigation mesh. Counters are taken over the timed frames after a warm-up:
//
//   BM_WalkerPen40   40 walkers in a walled 12 × 12 m pen with two rocks: each walks, turns in
//                    the trigger volumes of walls and of each other, slows and speeds up, and turns
//                    while touching a wall (dynamic bodies, solid and trigger spheres). µs per
//                    frame, allocs_per_frame (target 0), turning (fraction of walkers turning).
//   BM_LiftLevel20   20 passengers sent between two facing rows of ten lifts on a 24 × 16 m
//                    floor: each passenger that arrives is sent on at once to a place in the
//                    other row (a path planned on the mesh, the arrival test, the lift's load and
//                    list updated both ways). µs per frame, allocs_per_frame (target 0 outside
//                    the path plans), walking (fraction of passengers on their way), sends per
//                    frame.
// No level controller is in these scenes: walkers then walk without a start tap and lifts never
// fail an attempt, so the measurement stays on the mechanics.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/alloc_counter.hpp"
#include "game/puzzles/animal_move_manager.hpp"
#include "game/puzzles/elevator_move_manager.hpp"
#include "game/puzzles/lift_click_chk.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh_source.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/text_label.hpp"

namespace {

using namespace fr;
using namespace fr::game;
constexpr float k_dt = 1.0f / 60.0f;

anim::AnimationClip bob(const char* name) {
    anim::AnimationClip c;
    c.name = name;
    c.length = 0.5f;
    c.tracks.push_back(
        {"", anim::ClipProperty::position, {{0, {0, 0, 0}}, {0.25f, {0, 0.08f, 0}}, {0.5f, {0, 0, 0}}}});
    return c;
}

/// One model with its clip player and one 3D label under `root`, listed in `models` / `labels`.
void add_model(World& w, SceneObject& root, std::initializer_list<const char*> clips,
               std::vector<Ref<SceneObject>>& models, std::vector<Ref<SceneObject>>& labels) {
    SceneObject& model = w.create_object("Model", &root.transform());
    auto& player = model.add_component<anim::ClipPlayer>();
    for (const char* c : clips) player.clips.push_back(bob(c));
    player.validate();
    models.emplace_back(&model);
    SceneObject& label = w.create_object("Number", &root.transform());
    label.transform().set_local_position({0, 1, 0});
    label.add_component<ui::TextLabel3D>();
    labels.emplace_back(&label);
}

void wall(World& w, Vec3 at, Vec3 size) {
    SceneObject& o = w.create_object("Wall");
    o.set_tag("Wall");
    o.transform().set_position(at);
    o.add_component<physics::BoxCollider>().set_size(size);
}

void BM_WalkerPen40(benchmark::State& state) {
    log::set_stdout_enabled(false);
    Prefs store = Prefs::in_memory();
    RunContext current{store};
    store.set_int("LEVEL_NUMBER", 5);  // any model of the list
    World world{current};
    wall(world, {0, 0.5f, 6.2f}, {12.8f, 1, 0.4f});
    wall(world, {0, 0.5f, -6.2f}, {12.8f, 1, 0.4f});
    wall(world, {6.2f, 0.5f, 0}, {0.4f, 1, 12});
    wall(world, {-6.2f, 0.5f, 0}, {0.4f, 1, 12});
    wall(world, {-2, 0.5f, 1.5f}, {1, 1, 1});
    wall(world, {2.5f, 0.5f, -2}, {1.2f, 1, 0.8f});
    std::vector<Animal_Move_Manager*> walkers;
    for (int k = 0; k < 40; ++k) {
        SceneObject& root = world.create_object("Walker_" + std::to_string(k));
        root.set_tag("AI_Player");
        root.transform().set_position(
            {-5 + static_cast<float>(k % 8) * 1.4f, 0.4f, -5 + static_cast<float>(k / 8) * 2.2f});
        root.transform().set_rotation(Quat::from_euler(0, static_cast<float>(k * 47 % 360), 0));
        auto& w = root.add_component<Animal_Move_Manager>();
        for (int m = 0; m < 4; ++m) add_model(world, root, {"walk", "idel"}, w.All_Animal, w.All_TXT_Obj);
        w.Player_ID = k / 2;
        root.add_component<physics::SphereCollider>().set_radius(0.35f);
        auto& sense = root.add_component<physics::SphereCollider>();
        sense.set_radius(0.45f);
        sense.set_trigger(true);
        auto& body = root.add_component<physics::RigidBody>();
        body.set_use_gravity(false);
        body.set_drag(10);
        body.set_constraints(physics::RigidbodyConstraints::freeze_rotation |
                             physics::RigidbodyConstraints::freeze_position_y);
        walkers.push_back(&w);
    }
    for (int i = 0; i < 1200; ++i) world.step_frame(k_dt);

    long long frames = 0, turning = 0;
    const std::uint64_t before = fr::bench::allocations();
    for (auto _ : state) {
        world.step_frame(k_dt);
        ++frames;
        for (const auto* w : walkers) turning += w->IS_Turn();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(frames);
    state.counters["turning"] = static_cast<double>(turning) / static_cast<double>(frames * 40);
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_WalkerPen40)->Unit(benchmark::kMicrosecond);

void BM_LiftLevel20(benchmark::State& state) {
    log::set_stdout_enabled(false);
    Prefs store = Prefs::in_memory();
    RunContext current{store};
    World world{current};
    SceneObject& env = world.create_object("Env");
    env.set_active(false);
    SceneObject& floor = world.create_object("Floor", &env.transform());
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<nav::NavMeshSource>().size = {24, 1, 16};
    auto& surface = env.add_component<nav::NavMeshSurface>();
    surface.agent_radius = 0.3f;
    // Two rows of ten lifts with four places each; capacities large enough never to depart.
    std::vector<Lift_Click_CHK*> rows[2];
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 10; ++k) {
            SceneObject& root = world.create_object("Lift", &env.transform());
            root.transform().set_position({-10.8f + 2.4f * static_cast<float>(k), 0, r ? 6.0f : -6.0f});
            auto& box = root.add_component<physics::BoxCollider>();
            box.set_size({2.2f, 3, 2});
            box.set_trigger(true);
            auto& lift = root.add_component<Lift_Click_CHK>();
            lift.Lift_KG = 1 << 20;
            for (int p = 0; p < 4; ++p) {
                SceneObject& place = world.create_object("Place", &root.transform());
                place.transform().set_local_position({p % 2 ? 0.45f : -0.45f, 0, p < 2 ? -0.35f : 0.35f});
                lift.All_POS_Obj.emplace_back(&place);
            }
            rows[r].push_back(&lift);
        }
    std::vector<Elevator_Move_Manager*> people;
    for (int k = 0; k < 20; ++k) {
        SceneObject& root = world.create_object("Passenger_" + std::to_string(k), &env.transform());
        root.transform().set_position({-9.5f + static_cast<float>(k), 0, 0});
        auto& p = root.add_component<Elevator_Move_Manager>();
        add_model(world, root, {"run", "Idle"}, p.All_Animal, p.All_TXT_Obj);
        p.Player_ID = 10 + k;
        root.add_component<physics::BoxCollider>().set_trigger(true);
        auto& agent = root.add_component<nav::NavAgent>();
        agent.speed = 3.5f;
        agent.acceleration = 20;
        agent.angular_speed = 720;
        people.push_back(&p);
    }
    env.set_active(true);  // the surface builds its mesh from the floor
    world.step_frame(k_dt);

    // Passenger k goes between place (k % 4) of lift (k / 2 % 10) of the two rows.
    std::vector<int> row(people.size(), 0);
    long long sends = 0;
    auto send = [&](std::size_t k) {
        Lift_Click_CHK& lift = *rows[row[k]][k / 2 % 10];
        people[k]->Move_Target_POS(lift.All_POS_Obj[k % 4].get(), &lift);
        row[k] = 1 - row[k];
        ++sends;
    };
    for (std::size_t k = 0; k < people.size(); ++k) send(k);
    auto frame = [&] {
        world.step_frame(k_dt);
        for (std::size_t k = 0; k < people.size(); ++k)
            if (!people[k]->IS_NAV_RUNING()) send(k);
    };
    for (int i = 0; i < 1200; ++i) frame();

    long long frames = 0, walking = 0;
    sends = 0;
    const std::uint64_t before = fr::bench::allocations();
    for (auto _ : state) {
        frame();
        ++frames;
        for (const auto* p : people) walking += p->IS_NAV_RUNING();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(frames);
    state.counters["walking"] = static_cast<double>(walking) / static_cast<double>(frames * 20);
    state.counters["sends_per_frame"] = static_cast<double>(sends) / static_cast<double>(frames);
    log::set_stdout_enabled(true);
}
BENCHMARK(BM_LiftLevel20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
