#pragma once
// The `fruitroll` command line: what each command and option means, parsed strictly.
//
//   fruitroll                         open the window on build index 0 (when the window is built)
//   fruitroll play [options]          the same, with --scene, --data-dir, --pref, --seed, …;
//                                     --record FILE.json writes what the player did as an input script
//   fruitroll run --screenshot FILE.png [options]   a headless run, then its last frame as a PNG
//   fruitroll run --headless [options] play scenes without a window (see docs/input-script.md)
//   fruitroll check [--assets DIR] FILE...  validate scene files with the loader
//   fruitroll describe [TYPE] [--markdown]   the registered types, their fields and operations
//   fruitroll --help | --version
//   fruitroll --has-window            exit 0: every build has the window (kept for scripts)
//
// Options take their value as the next argument or after '=' ("--frames 10", "--frames=10").
// Repeatable: --field, --object, --count, --pref, --trace (lists add up). Anything unknown, a missing or
// malformed value, or two options that contradict each other (--frames with --seconds) is refused
// with one message naming the argument; the caller exits with status 2.
// What the parser cannot know (component types and fields, scene names, the input script's
// contents) is checked by the runner before the first frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/ui/safe_area.hpp"

namespace fr::app {

/// --pref KEY=int:5 | KEY=float:0.5 | KEY=string:text
struct PrefPreset {
    std::string key;
    PrefValue value;
};

/// --field TYPE.FIELD or --field OBJECT:TYPE.FIELD
struct FieldQuery {
    std::string text;    // the argument as given; the report's key
    std::string object;  // empty: the first component of the type in the scene
    std::string type;
    std::string field;
};

struct RunOptions {
    bool headless = false;
    std::string scene;       // build-list name, or a scene file (ends in .json); empty: build index 0
    std::string input_path;  // input script; empty: no input
    long long frames = 600;
    std::string data_dir;                         // empty: the XDG default
    std::uint64_t seed = random::k_default_seed;  // the engine generator's own start
    std::string report_path;                      // "-" writes the report to standard output
    std::vector<FieldQuery> fields;
    std::vector<std::string> objects;
    std::vector<PrefPreset> prefs;
    std::vector<std::string> trace_kinds;
    bool trace_time = false;
    std::optional<std::string> until_log;
    int screen_width = 540;
    int screen_height = 960;
    std::string assets_dir = "assets";
    std::string screenshot_path;      // --screenshot: a PNG of the state after the last frame
    std::vector<std::string> counts;  // --count TYPE: live components of the type at the end
    bool debug_tools = false;         // --debug: the game's debug overlay (AppSettings::debug_tools)
    std::string
        state_hashes_path;        // --state-hashes FILE: one "FRAME HASH" line per frame (determinism checks)
    double net_wait_seconds = 3;  // --net-wait S: the longest a headless frame waits for one web reply
    std::optional<ui::Insets> safe_area;  // --safe-area L,B,R,T: the device's insets in pixels
    std::string record_path;              // play --record FILE.json: the player's input as a script
    // Whether the option was given (an input script's "start" header fills the others).
    bool seed_given = false, screen_given = false, frames_given = false;
};

/// fruitroll describe [TYPE] [--markdown]
struct DescribeOptions {
    std::string type;  // empty: the list of types
    bool markdown = false;
};

struct CheckOptions {
    std::string assets_dir = "assets";
    std::vector<std::string> files;
};

enum class Command { window, run_headless, check, describe, help, version, has_window };

struct CommandLine {
    Command command = Command::window;
    RunOptions run;            // window and run_headless
    CheckOptions check;        // check
    DescribeOptions describe;  // describe
};

/// The trace kinds --trace accepts: audio, haptics, scene, net, tasks, tween, sdk.
const std::vector<std::string>& trace_kinds();

/// Parses the arguments after the program name; nullopt with `error` naming the argument.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error);

/// The --help text.
std::string usage_text();

}  // namespace fr::app
