#pragma once
// What every run of the game sets up the same way, in a window or headless: the run context
// (the assets folder, the preference store of the data folder with the --pref presets written
// into it before the first scene loads, the seed of the run's random numbers), the scene
// --scene names, and the component types and label readers the run knows.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"
#include "app/input_script.hpp"
#include "app/label_text.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_registry.hpp"

namespace fr::app {

/// The component types and label readers of a run: all the game registers, then what `setup` adds.
struct RunTypes {
    std::unique_ptr<TypeRegistry> registry;  // on the heap: the scene library keeps a reference
    LabelTextReaders labels;
};
RunTypes make_run_types(const AppSetup& setup);

/// Checks the --field and --count names against the registry before the play begins, so that no
/// play is lost to a typo. Each fault but the last goes to `err` as its own "fruitroll: " line;
/// the last is returned for the caller to fail with ("" when every name is known).
std::string check_query_names(const RunOptions& options, const TypeRegistry& registry, std::ostream& err);

/// Fills a fresh run context from the command line: --assets, the store of --data-dir (the
/// user's data folder when empty) with the --pref presets written, and --seed.
void setup_run(RunContext& run, const RunOptions& options);

/// Reads the build list and finds the build index of --scene: a build-list name, a scene file
/// (added to the end of this run's list when the list does not name it), or index 0. −1 with
/// `error` set. A scene file opened without a readable build list sets `note` to say so.
int resolve_scene(const RunOptions& options, SceneLibrary& library, std::string& error, std::string& note);

/// The options a run plays with when its input script has a "start" header: each header value
/// that the command line did not set (--seed, --scene, --screen, --safe-area, --frames/--seconds);
/// the header's preferences go first and every --pref after them, so the command line wins.
RunOptions with_script_start(const RunOptions& options, const ScriptStart& start);

/// "" when the --safe-area insets leave some of the screen, else the message to refuse them with.
std::string check_safe_area(const RunOptions& options);

/// Keys the store already holds that neither the script's start nor a --pref gives: a replay that
/// starts from them may not go as the recording did.
std::vector<std::string> keys_beyond_start(const Prefs& store, const ScriptStart& start,
                                           const std::vector<PrefPreset>& presets);

/// Opens the store of `data_dir` (the user's data folder when empty) and writes the presets.
Prefs open_prefs_with_presets(const std::string& data_dir, const std::vector<PrefPreset>& presets);
/// Writes the presets into the store, in order (the last value of a key wins).
void write_presets(Prefs& store, const std::vector<PrefPreset>& presets);

}  // namespace fr::app
