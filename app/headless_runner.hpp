#pragma once
// The headless runner: `fruitroll run --headless …` plays scenes without a window.
//
// A run, in order:
//   1. the run's type registry is filled (register_all_types + AppSetup::extra_types); --field
//      names are checked against it; the input script is read and checked; the scene is resolved
//      (a build-list name, build index 0, or a scene file, which is added to the end of the run's
//      build list unless the list already holds it, so reloading it works)
//   2. the run context is made (setup_run): its assets folder set, its preference store opened
//      in --data-dir (default: the XDG folder) with every --pref written to it, in order, and its
//      random numbers seeded (--seed, default fixed); the run's World is made in it
//   3. traces are switched on, the --until-log watch is installed, the scene loads
//   4. frames of exactly 1/60 s: before each, the input script's events due then are fed; after
//      each, the run stops when the --until-log text appeared in a log line of that frame, when
//      the game asked to quit, or when the frame budget (--frames/--seconds) is spent
//   5. the report is written (--report), checking that every --field target exists
// Every log line goes to stdout as the log's default sink prints it. The runner's own messages
// (errors, notes) go to `err`, prefixed "fruitroll: ". Failures before or during the run return
// 2 and write no report; success returns 0. What the run owns (its folders, store, random
// numbers and every module's run state) ends with its run context; the process-wide trace kinds,
// trace clock and log sinks it changes are restored when it returns.

#include <iosfwd>

#include <string>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"
#include "app/run_report.hpp"

namespace fr {
class World;
}

namespace fr::app {

/// Web replies are awaited within the frame that polls them, each for at most `wait_seconds`
/// (--net-wait), so a run plays the same frames whatever the network's speed. Headless runs and
/// recorded window plays use it.
void make_net_reproducible(World& world, double wait_seconds);

/// Writes the report of a finished run: to options.report_path whole (a temporary file, then a
/// rename) or to `out` for "-". 0, or 2 with every message on `err` (a missing --field target…).
int write_run_report(const ReportContext& ctx, std::ostream& out, std::ostream& err);

/// Writes `text` to `path` whole (temporary file, rename); false with `error` ("cannot write WHAT PATH: …").
bool write_whole_file(const std::string& path, const std::string& text, const std::string& what,
                      std::string& error);

int run_headless(const RunOptions& options, const AppSetup& setup, std::ostream& out, std::ostream& err);

}  // namespace fr::app
