#include "app/scene_check.hpp"

#include <ostream>

#include "app/collider_mesh_check.hpp"
#include "app/register_types.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

namespace fr::app {

int run_check(const CheckOptions& options, const AppSetup& setup, std::ostream& out) {
    TypeRegistry registry;
    register_all_types(registry);
    if (setup.extra_types) setup.extra_types(registry);
    const std::filesystem::path previous_assets = assets_dir();
    set_assets_dir(options.assets_dir);
    SceneLoadOptions load_options;
    load_options.assets_dir = options.assets_dir;
    bool all_good = true;
    for (const std::string& file : options.files) {
        World scratch;
        std::string error;
        if (auto scene = load_scene_file(scratch, file, registry, load_options, error)) {
            // Warnings do not fail the check: the level plays, it only looks wrong.
            for (const std::string& line : collider_mesh_mismatches(*scene))
                out << file << ": warning: " << line << '\n';
            // A component's own check that found an error does: the level would play on a fallback.
            for (const std::string& line : scene->validation_errors) out << line << '\n';
            if (scene->validation_errors.empty()) {
                out << file << ": ok\n";
            } else {
                all_good = false;
            }
        }
        else {
            out << error << '\n';
            all_good = false;
        }
    }
    out.flush();
    set_assets_dir(previous_assets);
    return all_good ? 0 : 2;
}

}  // namespace fr::app
