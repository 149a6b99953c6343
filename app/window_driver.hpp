#pragma once
// The window driver: `fruitroll` (or `fruitroll play`, or `fruitroll run` without --headless)
// plays the game in its SDL window, and `--screenshot FILE.png` pictures a headless run.
//
// A window run, in order: the type registry and the build list as for a headless run (the
// --field and --count names, and the folders of --report, --record and --state-hashes, are checked
// before the window opens, so no play is lost to a typo); the assets folder, the preference store
// (--data-dir, --pref), the random seed; the window (its size from --screen, default 540 × 960
// units) with its GL ES 3.0 context and renderer; the real backends — OpenAL sound (silence after
// one warning when there is no sound device), SDL haptics, the desktop's share and open-address
// services, the ground probe of blob shadows (a physics ray); the key map (assets/input.json when
// present); the safe area follows --safe-area, else FR_SAFE_AREA (platform/ui/safe_area.hpp); then
// the scene (--scene, default build index 0).
// Each frame: AppSetup::before_window_frame (tests queue window events there), the window's events
// feed the input, the World steps by the real frame time (clamped to 0.1 s), draws at frame step 8,
// and the frame is shown; the target frame rate is held (vsync, or a wait; AppSetup::pace_window);
// the keep-awake setting is applied. The run ends when the window is closed or the game asks to quit.
// --record FILE.json (input_recorder.hpp): every frame is 1/60 s of game time instead (still held to
// the target rate in real time) and web replies are awaited as in a headless run, so the recording
// replays headless to the same end; the script is written when the play ends. --report (with
// --field, --object, --count) and --state-hashes work as in a headless run, so a play and its replay
// can be compared. Returns 0, or 2 (with a message on `err`) when the window cannot open, the scene
// fails, or the recording, the hashes or the report cannot be written.

#include <iosfwd>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"

namespace fr {
class World;
}

namespace fr::app {

int run_window(const RunOptions& options, const AppSetup& setup, std::ostream& out, std::ostream& err);

/// Draws the World as it stands into options.screenshot_path, at the input's screen size (the
/// run's --screen, or the last size a script's resize gave).
/// False with a message on `err` when no picture was written.
bool take_screenshot(World& world, const RunOptions& options, std::ostream& err);

}  // namespace fr::app
