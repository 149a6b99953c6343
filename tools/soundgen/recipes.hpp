#pragma once
// The game's sounds, one recipe each, by the file name the scenes use (assets/sounds/<Name>.wav):
//
//   BT_Sound              button click            Clock_Tick     one clock tick
//   BT_Tap_Sound          tap on a walker         Fast_Clock     fast ticking, loops (last seconds)
//   Animal_Destroy_Sound  a match, a point        Coin_Collect   a coin picked up
//   Wrong_Tap             a wrong tap, a hazard   Fruit_Collect  a matching track fruit
//   Win_Dialog            the win jingle          Ball_Rolling   the ball rolling, loops
//   Fail_dialog           the fail jingle         Playarea_BG    the background music, loops
//   Dialog_Pop            a dialog opening        Checkpoint     a checkpoint taken
//   Death_Fall            a fall into a death zone
//
// Every one-shot cue peaks at one level (k_cue_peak in recipes.cpp); the music (a 64 s loop in
// four sections) and the rolling bed sit lower.
//
// Looping sounds (`loop`) end where they begin, so a looping source plays them without a click.

#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/synth.hpp"

namespace fr::soundgen {

struct Recipe {
    std::string name;
    std::string description;
    bool loop = false;
    std::function<Buffer()> make;
};

const std::vector<Recipe>& recipes();
/// The recipe of that name, or nullptr.
const Recipe* find_recipe(const std::string& name);

}  // namespace fr::soundgen
