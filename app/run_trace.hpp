#pragma once
// The app's part of the trace (platform/core/trace.hpp): switching kinds on for one run, the
// "[frame N t=S] " clock.
//
// Lines (each "[trace] KIND TEXT", logged through fr::log so they reach stdout and log sinks):
//   scene  "scene load NAME"   every scene load, the first one included (before frame 1); emitted
//                              by the World itself
//   audio, haptics, net, tasks, tween, sdk   emitted by the modules themselves (the audio and
//                              haptics backends, the network system, the delayed-step scheduler,
//                              tweens, the SDK stand-ins); docs/input-script.md lists the forms
// With the clock on, each line starts "[frame N t=S] ": N is the frame being played (0 before
// the first frame, while the first scene loads), S the game's scaled time in its shortest form.
// TraceSession undoes everything it switched on when it ends, so runs in one process (tests)
// do not leak kinds or clocks into each other.

#include <string>
#include <vector>

#include "platform/core/world_system.hpp"

namespace fr::app {

/// "[frame N t=S] " for a world's current frame and game time.
std::string trace_clock_text(const World& world);

class TraceSession {
  public:
    /// Switches on `kinds`; installs the clock when `with_time`.
    TraceSession(World& world, const std::vector<std::string>& kinds, bool with_time);
    ~TraceSession();
    TraceSession(const TraceSession&) = delete;
    TraceSession& operator=(const TraceSession&) = delete;

  private:
    bool clock_ = false;
};

}  // namespace fr::app
