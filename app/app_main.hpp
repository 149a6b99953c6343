#pragma once
// The `fruitroll` entry point, callable in-process: main() forwards to run_main(), and tests
// drive it with argument lists and string streams instead of spawning the program.
//
// Output: usage, version, check results and --report - go to `out`; the runner's own messages
// (bad arguments, failures, notes) go to `err`, prefixed "fruitroll: ". The game's log lines
// always go to the process's stdout (fr::log's default sink) and to any log sink; tests read
// them with fr::log::LogCapture.
// Exit statuses: 0 success; 2 for bad arguments, bad scripts and failed runs or checks.
//
// The window: `fruitroll` without arguments, or `fruitroll run` without --headless, opens the
// window through the window driver (app/window_driver.cpp, which defines run_window below).

#include <iosfwd>
#include <string>
#include <vector>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"

namespace fr::app {

int run_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppSetup& setup = {});

/// Defined by app/window_driver.cpp: plays `options` in the window (headless is false).
int run_window(const RunOptions& options, const AppSetup& setup, std::ostream& out, std::ostream& err);

}  // namespace fr::app
