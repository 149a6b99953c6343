#pragma once
// `fruitroll check FILE...`: validates scene files with the same loader the game uses.
//
// Each file is loaded into a scratch world with every registered component type (nothing is
// attached, no hook but validate runs) and asset paths checked against --assets (default
// "assets"). Per file one line on `out`: "FILE: ok", or the loader's message, which names the
// file, the object and the field. A file that loads may first get "FILE: warning: …" lines for
// what plays but looks wrong (a collider and its drawn mesh of different sizes,
// collider_mesh_check.hpp); warnings do not fail it. Returns 0 when every file is good, 2 otherwise.

#include <iosfwd>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"

namespace fr::app {

int run_check(const CheckOptions& options, const AppSetup& setup, std::ostream& out);

}  // namespace fr::app
