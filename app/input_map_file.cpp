/*
 * Replaces the input's key map with input.json from the assets folder if that file exists and
 * loads.
 */
#include "app/input_map_file.hpp"

#include <filesystem>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace fr::app {

void load_input_map(World& world, const std::string& assets_dir) {
    namespace fs = std::filesystem;
    const fs::path map_file = fs::path(assets_dir) / "input.json";
    std::error_code ec;
    // A missing file is normal and passes silently; only one that fails to load earns a warning.
    if (!fs::is_regular_file(map_file, ec)) return;
    InputMap map;
    std::string error;
    if (map.load(map_file.string(), error))
        world.input().set_map(std::move(map));
    else
        log::warning(error + "; the default keys apply");
}

}  // namespace fr::app
