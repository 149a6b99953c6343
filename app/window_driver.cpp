#include "app/window_driver.hpp"

#include "app/input_map_file.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>

#include "app/app_main.hpp"
#include "app/register_types.hpp"
#include "app/run_setup.hpp"
#include "app/run_trace.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_backend.hpp"
#include "platform/core/assets_dir.hpp"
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

double seconds_now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

/// Blob shadows find the ground with a physics ray (trigger volumes are not ground).
void install_ground_probe(World& world) {
    World* w = &world;
    world.system<render::ShadowSystem>().set_ground_probe(
        [w](Vec3 origin, Vec3 down, float max_distance) -> std::optional<render::GroundHit> {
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

}  // namespace

bool take_screenshot(World& world, const RunOptions& options, std::ostream& err) {
    install_ground_probe(world);
    if (window::render_screenshot(world, options.screenshot_path, options.screen_width,
                                  options.screen_height))
        return true;
    err << "fruitroll: --screenshot " << options.screenshot_path
        << ": no picture was written (see the error above)\n";
    return false;
}

int run_window(const RunOptions& o, const AppSetup& setup, std::ostream& out, std::ostream& err) {
    (void)out;
    auto fail = [&err](const std::string& message) {
        err << "fruitroll: " << message << '\n';
        err.flush();
        return 2;
    };

    auto registry = std::make_unique<TypeRegistry>();
    register_all_types(*registry);
    if (setup.extra_types) setup.extra_types(*registry);
    auto library = std::make_shared<SceneLibrary>(*registry, o.assets_dir);
    std::string error, note;
    const int scene_index = resolve_scene(o, *library, error, note);
    if (!note.empty()) err << "fruitroll: note: " << note << '\n';
    if (scene_index < 0) return fail(error);
    if (std::string bad = check_safe_area(o); !bad.empty()) return fail(bad);

    ScopedAssetsDir assets(o.assets_dir);
    Prefs store = open_prefs_with_presets(o.data_dir, o.prefs);
    ScopedCurrentPrefs current_prefs(store);
    random::seed(o.seed);

    window::Window win;
    window::WindowOptions wo;
    wo.width = o.screen_width;
    wo.height = o.screen_height;
    if (!win.open(wo, error))
        return fail(error + "; play headless with: fruitroll run --headless (see fruitroll --help)");

    int status = 0;
    {
        // The World and the renderer go before the window: GL objects need their context.
        auto world = std::make_unique<World>();
        world->app().debug_tools = o.debug_tools;
        world->set_scene_library(library);
        render::Renderer renderer;
        world->system<render::DrawSystem>().attach(&renderer);
        install_backends(*world);
        load_input_map(*world, o.assets_dir);
        if (o.safe_area) world->system<ui::SafeAreaSystem>().set_insets(*o.safe_area);  // over FR_SAFE_AREA
        win.pump_events(*world);  // screen size before the scene's first layout
        TraceSession trace(*world, o.trace_kinds, o.trace_time);

        if (!world->load_scene_now(scene_index)) {
            status = fail("the scene \"" + library->entry(scene_index).name + "\" did not load");
        } else {
            log::info("window: " + win.video_driver() + ", " + render::describe_gl_context() +
                      (win.vsync() ? ", vsync" : ", no vsync"));
            window::FramePacer pacer;
            while (win.pump_events(*world)) {
                world->step_frame(pacer.next_frame(seconds_now()));
                win.present();
                win.apply_app_settings(world->app());
                if (world->app().quit_requested) break;
                const int rate =
                    window::FramePacer::effective_target(world->app().target_frame_rate, win.refresh_rate());
                const double wait = pacer.end_frame(seconds_now(), rate);
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
        }
        renderer.release();
    }
    win.close();
    return status;
}

}  // namespace fr::app
