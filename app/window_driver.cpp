/*
 * Plays the game in a window and returns 0 or 2. run_window checks names, folders, scene and safe
 * area first, then opens the window, builds the world and loads the scene. Its loop pumps events,
 * steps one frame, hashes it if asked, presents it and waits; finish_play then writes what the
 * play leaves behind. The registry and the run context are declared ahead of the world so that
 * they outlive it. take_screenshot is separate and draws a world that the caller passes in.
 */
#include "app/window_driver.hpp"

#include "app/input_map_file.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <thread>

#include "app/app_main.hpp"
#include "app/headless_runner.hpp"
#include "app/input_recorder.hpp"
#include "app/label_text.hpp"
#include "app/run_report.hpp"
#include "app/run_setup.hpp"
#include "app/run_trace.hpp"
#include "app/state_hash.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_backend.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/device/haptics.hpp"
#include "platform/device/links.hpp"
#include "platform/device/sdl_device.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/safe_area.hpp"
#include "platform/window/frame_pacer.hpp"
#include "platform/window/screenshot.hpp"
#include "platform/window/window.hpp"

#include "platform/physics/physics_world.hpp"

namespace fr::app {
namespace {

namespace fs = std::filesystem;

constexpr float k_fixed_frame_seconds = 1.0f / 60.0f;  // a recorded play's frame: the headless one

double seconds_now() {
    using clock = std::chrono::steady_clock;
    // The steady clock does not jump when the system time is changed. Its epoch is arbitrary, so
    // only differences between two readings mean anything.
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

/// Blob shadows find the ground with a physics ray (trigger volumes are not ground).
void install_ground_probe(World& world) {
    // The probe is stored in one of this world's own systems, so the plain pointer it captures is
    // not meant to outlive the world.
    World* w = &world;
    world.system<render::ShadowSystem>().set_ground_probe(
        [w](Vec3 origin, Vec3 down, float max_distance) -> std::optional<render::GroundHit> {
            // Looked up at each call, so the probe can be installed before the world has any
            // physics. Until then, as on a miss, it reports no ground.
            auto* physics = w->find_system<physics::PhysicsWorld>();
            physics::RaycastHit hit;
            if (!physics || !physics->raycast(origin, down, hit, max_distance, LayerMask::everything(),
                                              physics::QueryTriggers::ignore))
                return std::nullopt;
            return render::GroundHit{hit.point, hit.normal, hit.distance};
        });
}

/// The real backends of a window run: sound, vibration, links.
void install_backends(World& world) {
    std::string error;
    if (auto al = audio::OpenAlBackend::open_default(error)) {
        log::info("audio: OpenAL on " + al->device_name());
        world.system<audio::AudioSystem>().set_backend(std::move(al));
    } else {
        // The recording backend stays: the game plays on, silently.
        log::warning("audio: " + error + "; the game plays without sound");
    }
    world.system<device::HapticsSystem>().set_backend(device::make_sdl_haptics());
    world.system<device::LinksSystem>().set_backend(device::make_sdl_links());
    install_ground_probe(world);
}

/// After the last frame: the recording, the state hashes' end, the report. 0, or 2 with messages.
int finish_play(World& world, const RunOptions& o, const TypeRegistry& registry,
                const LabelTextReaders& labels, const Prefs& store, const InputRecorder* recorder,
                const RecordingStart& start, std::ofstream& hashes, std::ostream& out, std::ostream& err) {
    // A failed step sets 2 and the later steps still run, so a recording that cannot be written
    // does not cost the report.
    int status = 0;
    if (recorder) {
        const std::uint64_t frames = world.time().frame_count();
        std::string error;
        if (write_whole_file(o.record_path, recording_text(recorder->script(start, frames)), "the recording",
                             error))
            log::info("window: recorded " + std::to_string(frames) + " frames into " + o.record_path +
                      "; replay it with: fruitroll run --headless --input " + o.record_path);
        else {
            err << "fruitroll: " << error << '\n';
            status = 2;
        }
    }
    if (hashes.is_open()) {
        // Closing flushes the buffered lines, so a write that fails only then, on a full disk for
        // instance, still shows in the test below.
        hashes.close();
        if (!hashes) {
            err << "fruitroll: --state-hashes " << o.state_hashes_path
                << ": the file could not be written whole\n";
            status = 2;
        }
    }
    // The window loop watches for no log text, so until_frame is passed empty.
    if (!o.report_path.empty() &&
        write_run_report({world, o, store, registry, labels, std::nullopt}, out, err) != 0)
        status = 2;
    return status;
}

}  // namespace

bool take_screenshot(World& world, const RunOptions& options, std::ostream& err) {
    // The world may come from a run that never went through install_backends, so the probe is set
    // here as well.
    install_ground_probe(world);
    // The screen as the run left it (a replayed resize included).
    const Vec2 screen = world.input().screen_size();
    // The size is held in floats; rounding turns 1079.9996 into 1080 where a plain cast would give
    // 1079.
    if (window::render_screenshot(world, options.screenshot_path, static_cast<int>(std::lround(screen.x)),
                                  static_cast<int>(std::lround(screen.y))))
        return true;
    err << "fruitroll: --screenshot " << options.screenshot_path
        << ": no picture was written (see the error above)\n";
    return false;
}

int run_window(const RunOptions& o, const AppSetup& setup, std::ostream& out, std::ostream& err) {
    // Gives back the exit status, so early checks can return it directly. Inside the world's block
    // it is assigned to status instead, because the renderer must still be released there.
    auto fail = [&err](const std::string& message) {
        err << "fruitroll: " << message << '\n';
        err.flush();
        return 2;
    };

    RunTypes types = make_run_types(setup);
    const std::unique_ptr<TypeRegistry>& registry = types.registry;
    const LabelTextReaders& labels = types.labels;
    // What the end of the play writes is checked before it begins, so no play is lost to a typo.
    if (std::string name_error = check_query_names(o, *registry, err); !name_error.empty())
        return fail(name_error);
    for (const auto& [option, path] : {std::pair<std::string, std::string>{"--report", o.report_path},
                                       {"--record", o.record_path},
                                       {"--state-hashes", o.state_hashes_path}}) {
        // An empty path means the option was not given, and "-" is not checked as a file path.
        if (path.empty() || path == "-") continue;
        // A bare "run.json" has an empty parent and passes; "out/run.json" needs the folder "out"
        // to exist.
        const fs::path parent = fs::path(path).parent_path();
        std::error_code ec;
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return fail(option + " " + path + ": the folder " + parent.string() + " does not exist");
    }
    // Shared with the world below, which must load from this very library: resolve_scene may have
    // added the entry that scene_index points to.
    auto library = std::make_shared<SceneLibrary>(*registry, o.assets_dir);
    std::string error, note;
    const int scene_index = resolve_scene(o, *library, error, note);
    if (!note.empty()) err << "fruitroll: note: " << note << '\n';
    if (scene_index < 0) return fail(error);
    if (std::string bad = check_safe_area(o); !bad.empty()) return fail(bad);

    RunContext run;
    setup_run(run, o);
    const bool recording = !o.record_path.empty();
    RecordingStart start;
    start.seed = o.seed;
    // Without --scene the listed name of the chosen entry is recorded; otherwise the option is
    // kept as it was typed.
    start.scene = o.scene.empty() ? library->entry(scene_index).name : o.scene;
    start.prefs = run.prefs().entries();  // as the first scene will find them

    window::Window win;
    window::WindowOptions wo;
    wo.width = o.screen_width;
    wo.height = o.screen_height;
    if (!win.open(wo, error))
        return fail(error + "; play headless with: fruitroll run --headless (see fruitroll --help)");

    int status = 0;
    {
        // The World and the renderer go before the window: GL objects need their context.
        auto world = std::make_unique<World>(run);
        world->app().debug_tools = o.debug_tools;
        world->set_scene_library(library);
        render::Renderer renderer;
        world->system<render::DrawSystem>().attach(&renderer);
        install_backends(*world);
        load_input_map(*world, o.assets_dir);
        if (o.safe_area) world->system<ui::SafeAreaSystem>().set_insets(*o.safe_area);  // over FR_SAFE_AREA
        // A recorded play must replay headless to the same end: web replies are awaited as a
        // headless run awaits them, and every frame is 1/60 s of game time (below).
        std::unique_ptr<InputRecorder> recorder;
        if (recording) {
            recorder = std::make_unique<InputRecorder>(*world);
            make_net_reproducible(*world, o.net_wait_seconds);
        }
        // An extra call ahead of the loop's own, so the hook runs once before any scene is loaded
        // and must cope with an empty world.
        if (setup.before_window_frame) setup.before_window_frame(*world);
        win.pump_events(*world);  // screen size before the scene's first layout
        // Read after the pump, so the recording starts from the size the world was given, which
        // may differ from the one requested.
        start.screen = world->input().screen_size();
        if (recorder) recorder->note_screen();  // the size the play starts with
        start.safe_area = world->system<ui::SafeAreaSystem>().insets();
        // Opened before the scene loads so that the first load is traced. Being declared after the
        // world, it is destroyed first, and its clock never reads a dead world.
        TraceSession trace(*world, o.trace_kinds, o.trace_time);
        std::ofstream hashes;
        if (!o.state_hashes_path.empty()) {
            hashes.open(o.state_hashes_path, std::ios::trunc);
            if (!hashes) status = fail("--state-hashes " + o.state_hashes_path + ": cannot write the file");
        }

        // A hash file that failed to open skips the load. Neither failure reaches finish_play, so
        // no recording or report is written for a play that never began.
        if (status == 0 && !world->load_scene_now(scene_index)) {
            status = fail("the scene \"" + library->entry(scene_index).name + "\" did not load");
        } else if (status == 0) {
            log::info("window: " + win.video_driver() + ", " + render::describe_gl_context() +
                      (win.vsync() ? ", vsync" : ", no vsync"));
            if (recording) log::info("window: recording the play into " + o.record_path);
            window::FramePacer pacer;
            while (true) {
                if (setup.before_window_frame) setup.before_window_frame(*world);
                // Leaving here skips the step, so the frame in which the window closes is neither
                // played nor hashed nor counted.
                if (!win.pump_events(*world)) break;
                if (recorder) recorder->note_screen();  // a resize with nothing fed after it
                const float measured = pacer.next_frame(seconds_now());
                // While recording, a frame that really took 40 ms still advances the game by 1/60
                // s, about 16.7 ms. The pacer is asked either way, so its own measure stays
                // current.
                world->step_frame(recording ? k_fixed_frame_seconds : measured);
                // Written after the step, so each line pairs a frame number with the state at that
                // frame's end, the hash in decimal.
                if (hashes.is_open())
                    hashes << world->time().frame_count() << ' ' << world_state_hash(*world) << '\n';
                win.present();
                win.apply_app_settings(world->app());
                // Tested after the present, so the frame that asks to quit is still shown and
                // hashed.
                if (world->app().quit_requested) break;
                // Without pacing there is no sleep here, and end_frame is not called.
                if (!setup.pace_window) continue;
                const int rate =
                    window::FramePacer::effective_target(world->app().target_frame_rate, win.refresh_rate());
                // The time is read after the present, so drawing already counts towards the frame.
                // A result of zero or less means the frame has used up its share and the next
                // starts at once.
                const double wait = pacer.end_frame(seconds_now(), rate);
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
            // run.prefs() is the store as the play left it, while start.prefs keeps the entries
            // from before the first scene.
            status = finish_play(*world, o, *registry, labels, run.prefs(), recorder.get(), start, hashes,
                                 out, err);
        }
        // Reached after failures too. It must come before win.close(), while the GL context still
        // exists.
        renderer.release();
    }
    win.close();
    return status;
}

}  // namespace fr::app
