// Fuzzes the scene loader with the game's full type registry: any text either loads or is refused
// with one message; a loaded scene is attached and plays a few frames.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/register_types.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fr::TypeRegistry* registry = [] {
        fr::fuzz::quiet_log();
        auto* r = new fr::TypeRegistry;
        fr::app::register_all_types(*r);
        return r;
    }();
    fr::Prefs store = fr::Prefs::in_memory();
    fr::RunContext current{store};
    current.set_assets_dir(FR_SOURCE_DIR "/assets");
    fr::World world{current};
    fr::SceneLoadOptions options;
    options.assets_dir = FR_SOURCE_DIR "/assets";
    std::string error;
    auto scene =
        fr::load_scene_text(world, fr::fuzz::text(data, size), "fuzz.json", *registry, options, error);
    if (!scene) return 0;
    world.attach_loaded(std::move(scene->objects));
    for (int i = 0; i < 3; ++i) world.step_frame(1.0f / 60);
    return 0;
}
