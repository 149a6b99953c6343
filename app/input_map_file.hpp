#pragma once
// The keys of the named buttons and axes for a run: <assets>/input.json when the game ships one,
// else the engine's defaults (InputMap::defaults). Window and headless runs both use it, so a
// script's "key" events mean the same in both.

#include <string>

namespace fr {
class World;
}

namespace fr::app {

/// Installs the map of `assets_dir`/input.json on the world's input; a bad file is a warning
/// naming it, and the default keys stay.
void load_input_map(World& world, const std::string& assets_dir);

}  // namespace fr::app
