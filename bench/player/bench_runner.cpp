// bench_runner (linked into bench_player): the swipe runner (Move) on a course under steady play.
//
// A finger stays down and drags round a circle (a new direction every frame, no release, so no
// release log line), the runner rolling over a moving floor tagged "MovablePlace" (the rolling
// sound's pitch at every contact step) inside an arena of "MetallStick" rails, chased by its
// CameraFollow, with a scrolling conveyor texture (Offset_Move) and a showcase orbit camera
// (KMX_CameraOrbit) spinning idly. Spawn points and a death zone wait in the arena's corners.
// Counters over the timed frames after a warm-up of 3000 frames:
//
//   BM_RunnerCourseFrame  a whole World frame: µs, allocs_per_frame (target 0), the mean speed, the
//                         fraction of frames with the rolling sound playing and the landings per
//                         frame. The rare count (about one in 450 frames) matches the landings:
//                         each new contact with the floor starts a voice, which the headless
//                         recording audio backend keeps in its voice list (one node each); the
//                         runner's own code allocates nothing (BM_RunnerAlone)
//   BM_RunnerAlone        Move's own update and physics step called directly: ns, allocs_per_call
//                         (target 0)

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/common/alloc_counter.hpp"
#include "game/cameras/camera_follow.hpp"
#include "game/cameras/kmx_camera_orbit.hpp"
#include "game/cameras/offset_move.hpp"
#include "game/player/move.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/view/camera.hpp"

namespace {

using namespace fr;
constexpr float k_dt = 1.0f / 60.0f;
constexpr int k_warm_up = 3000;

SceneObject& solid(World& w, const char* name, const char* tag, Vec3 size, Vec3 at, bool trigger = false) {
    SceneObject& o = w.create_object(name);
    o.set_active(false);
    o.set_tag(tag);
    o.transform().set_position(at);
    auto& c = o.add_component<physics::BoxCollider>();
    c.set_size(size);
    c.set_trigger(trigger);
    o.add_component<render::MeshRenderer>().mesh = render::PrimitiveMesh::box;
    o.set_active(true);
    return o;
}

struct RunnerCourse {
    RunnerCourse() {
        log::set_stdout_enabled(false);
        solid(world, "Moving_Floor", "MovablePlace", {40, 1, 40}, {0, -0.5f, 0});
        solid(world, "Rail_E", "MetallStick", {0.4f, 1, 40}, {20, 0.5f, 0});
        solid(world, "Rail_W", "MetallStick", {0.4f, 1, 40}, {-20, 0.5f, 0});
        solid(world, "Rail_N", "MetallStick", {40, 1, 0.4f}, {0, 0.5f, 20});
        solid(world, "Rail_S", "MetallStick", {40, 1, 0.4f}, {0, 0.5f, -20});
        solid(world, "Spawnpoint_A", "Spawnpoint", {2, 2, 2}, {15, 1, 15}, true);
        solid(world, "Spawnpoint_B", "Spawnpoint", {2, 2, 2}, {-15, 1, -15}, true);
        solid(world, "Death_Zone", "DeathTrigger", {100, 1, 100}, {0, -20, 0}, true);
        SceneObject& belt = solid(world, "Conveyor", "Untagged", {4, 0.1f, 30}, {30, 0, 0});
        belt.add_component<game::Offset_Move>();

        SceneObject& showcase_target = world.create_object("Showcase_Fruit");
        showcase_target.transform().set_position({0, 50, 0});
        SceneObject& showcase = world.create_object("Showcase_Camera");
        showcase.set_active(false);
        auto& orbit = showcase.add_component<game::KMX_CameraOrbit>();
        orbit.target = Ref<SceneObject>(&showcase_target);
        orbit.IS_TrainSelect = true;
        showcase.set_active(true);

        SceneObject& cam = world.create_object("Runner_Camera");
        cam.set_active(false);
        cam.transform().set_position({0, 3, -4});
        auto& camera = cam.add_component<view::Camera>();
        auto& follow = cam.add_component<game::CameraFollow>();
        follow.distance = 4;
        follow.height = 3;
        SceneObject& tutor = world.create_object("Swipe_Tutor");

        runner = &world.create_object("Runner");
        runner->set_active(false);
        runner->set_tag("Player");
        runner->transform().set_position({0, 0.5f, 0});
        runner->add_component<physics::RigidBody>();
        runner->add_component<physics::SphereCollider>();
        sound = &runner->add_component<audio::AudioSource>();
        sound->set_clip({"builtin:rolling"});
        SceneObject& spinner = world.create_object("Sub_ball", &runner->transform());
        spinner.add_component<render::MeshRenderer>().mesh = render::PrimitiveMesh::sphere;
        move = &runner->add_component<game::Move>();
        move->Playercamera = Ref<view::Camera>(&camera);
        move->cameraFollow = Ref<game::CameraFollow>(&follow);
        move->TutorText = Ref<SceneObject>(&tutor);
        move->Sub_ball = Ref<SceneObject>(&spinner);
        move->_audioSource = Ref<audio::AudioSource>(sound);
        for (int k = 0; k < 3; ++k) {
            move->All_Fruit.emplace_back(&world.create_object("Fruit", &spinner.transform()));
            move->Fruit_Collider_radius.push_back(0.5f);
        }
        follow.target = Ref<SceneObject>(runner);
        runner->set_active(true);
        cam.set_active(true);

        world.input().feed_press({270, 480});
        for (long long i = 0; i < k_warm_up; ++i) frame(i);
    }
    ~RunnerCourse() { log::set_stdout_enabled(true); }
    /// The finger drags round a circle of 120 px, one turn every 4 s.
    void frame(long long i) {
        const float phase = static_cast<float>(i % 240) / 240.0f * 6.2831853f;
        world.input().feed_move({270 + 120 * std::cos(phase), 480 + 120 * std::sin(phase)});
        world.step_frame(k_dt);
    }

    Prefs store = Prefs::in_memory();
    RunContext current{store};
    World world{current};
    SceneObject* runner = nullptr;
    game::Move* move = nullptr;
    audio::AudioSource* sound = nullptr;
};

void BM_RunnerCourseFrame(benchmark::State& state) {
    RunnerCourse course;
    long long i = k_warm_up;
    const std::uint64_t before = fr::bench::allocations();
    long long frames = 0, rolling = 0, landings = 0;
    double speed = 0;
    bool was_playing = course.sound->is_playing();
    for (auto _ : state) {
        course.frame(i++);
        ++frames;
        const bool playing = course.sound->is_playing();
        landings += playing && !was_playing;
        was_playing = playing;
        rolling += playing && !course.sound->is_paused();
        speed += course.move->currentSpeed;
    }
    const auto n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(fr::bench::allocations() - before) / n;
    state.counters["rolling"] = static_cast<double>(rolling) / n;
    state.counters["landings_per_frame"] = static_cast<double>(landings) / n;
    state.counters["mean_speed"] = speed / n;
}
BENCHMARK(BM_RunnerCourseFrame)->Unit(benchmark::kMicrosecond);

void BM_RunnerAlone(benchmark::State& state) {
    RunnerCourse course;
    const std::uint64_t before = fr::bench::allocations();
    long long calls = 0;
    for (auto _ : state) {
        course.move->update();
        course.move->physics_step();
        ++calls;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(fr::bench::allocations() - before) / static_cast<double>(calls);
}
BENCHMARK(BM_RunnerAlone)->Unit(benchmark::kNanosecond);

}  // namespace
