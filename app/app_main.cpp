/*
 * Turns an argument list into one command and its exit status. Arguments are parsed once, a
 * failure is printed to `err`, and otherwise the switch hands the matching options to the check,
 * describe, headless or window runner, whose return value is passed on unchanged.
 */
#include "app/app_main.hpp"

#include <ostream>

#include "app/describe_types.hpp"
#include "app/headless_runner.hpp"
#include "app/scene_check.hpp"

#ifndef FR_VERSION
#define FR_VERSION "0"
#endif

namespace fr::app {

int run_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppSetup& setup) {
    std::string error;
    auto cl = parse_command_line(args, error);
    if (!cl) {
        err << "fruitroll: " << error << "\nfruitroll: see fruitroll --help\n";
        err.flush();
        return 2;
    }
    switch (cl->command) {
        case Command::help:
            out << usage_text();
            return 0;
        case Command::version:
            out << "fruitroll " << FR_VERSION << '\n';
            return 0;
        // Answers through the exit status alone; nothing is printed.
        case Command::has_window:
            return 0;
        case Command::check:
            return run_check(cl->check, setup, out);
        case Command::describe:
            return run_describe(cl->describe, setup, out, err);
        case Command::run_headless:
            return run_headless(cl->run, setup, out, err);
        case Command::window:
            return run_window(cl->run, setup, out, err);
    }
    // Reached only when `command` holds a value without a case.
    return 2;
}

}  // namespace fr::app
