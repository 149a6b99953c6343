#pragma once
// `fruitroll check FILE...`: validates scene files with the same loader the game uses.
//
// Each file is loaded into a scratch world with every registered component type (nothing is
// attached, no hook but validate runs) and asset paths checked against --assets (default
// "assets"). Per file one line on `out`: "FILE: ok", or the loader's message, which names the
// file, the object and the field. A file that loads may first get "FILE: warning: …" lines for
// what plays but looks wrong (a collider and its drawn mesh of different sizes,
// collider_mesh_check.hpp); warnings do not fail it. Returns 0 when every file is good, 2 otherwise.
//
// A level file (assets/levels/NAME.json) is checked in the build-list scene that includes it,
// with the scene's other levels left out ("FILE: ok (in scenes/Game.json, without its other
// levels)"), so its references to the scene's objects resolve and a fault in another level does
// not hide its own state; a level no scene includes is checked on its own. Checking the scene
// checks every level it includes.

#include <iosfwd>

#include "app/app_setup.hpp"
#include "app/command_line.hpp"

namespace fr::app {

int run_check(const CheckOptions& options, const AppSetup& setup, std::ostream& out);

}  // namespace fr::app
