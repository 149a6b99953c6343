#pragma once
// Where the game's content lives: the assets directory (scenes, the build list, settings assets,
// fonts, sounds, textures).
//
// One process-wide setting. It defaults to "assets", relative to the working directory, which is
// where the repository's scripts and the tests run from; the application sets it from its command
// line before anything loads. Relative paths are resolved against the working directory each time
// they are used, not frozen when set. Single-threaded, like the rest of the engine.

#include <filesystem>

namespace fr {

/// The assets directory as set (default "assets").
const std::filesystem::path& assets_dir();

/// Replaces the assets directory; an empty path restores the default "assets".
void set_assets_dir(std::filesystem::path dir);

}  // namespace fr
