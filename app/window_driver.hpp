#pragma once
// The window driver: `fruitroll` (or `fruitroll play`, or `fruitroll run` without --headless)
// plays the game in its SDL window, and `--screenshot FILE.png` pictures a headless run.
//
// A window run, in order: the type registry and the build list as for a headless run; the
// assets folder, the preference store (--data-dir, --pref), the random seed; the window (its
// size from --screen, default 540 × 960 units) with its GL ES 3.0 context and renderer; the real
// backends — OpenAL sound (silence after one warning when there is no sound device), SDL
// haptics, the desktop's share and open-address services, the ground probe of blob shadows
// (a physics ray); the key map (assets/input.json when present); the safe area follows
// --safe-area, else FR_SAFE_AREA (platform/ui/safe_area.hpp); then the scene (--scene, default build index
// 0). Each frame: the window's events feed the input, the World steps by the real frame time (clamped to 0.1
// s), draws at frame step 8, and the frame is shown; the target frame rate is held (vsync, or a wait); the
// keep-awake setting is applied. The run ends when the window is closed or the game asks to quit. Returns 0,
// or 2 (with a message on `err`) when the window cannot open or the scene fails.

#include <iosfwd>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"

namespace fr {
class World;
}

namespace fr::app {

int run_window(const RunOptions& options, const AppSetup& setup, std::ostream& out, std::ostream& err);

/// Draws the World as it stands into options.screenshot_path (options.screen_width × height).
/// False with a message on `err` when no picture was written.
bool take_screenshot(World& world, const RunOptions& options, std::ostream& err);

}  // namespace fr::app
