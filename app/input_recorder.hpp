#pragma once
// The input recorder: `fruitroll play --record FILE.json` writes what the player did in the window
// as an input script that `fruitroll run --headless --input FILE.json` replays to the same end.
//
// It watches what the window's event pump feeds the World's input (Input::set_feed_observer):
// presses, moves, releases, keys going down and up, axes. Each is stamped with the frame that
// latches it (the World's frame count + 1) and written at that frame's start time, (k − 1)/60 s, so
// the replay feeds it before the same frame; the recorded play runs in fixed 1/60 s frames for that
// reason (window_driver.cpp). What the game cannot tell apart is written once: of several moves
// fed for one frame only the last (the input latches the last position). Points lie on the screen
// (a mouse dragged past the window's edge is held at the edge). Keys are written as key_down and
// key_up, axes as axis events. The application going to the background and coming back
// (World::set_pause_observer) is written as app_pause true / false. The window changing size is
// written as a resize to the new drawable size, in the order the pump made it among the frame's
// feeds (points fed after it are on the new screen); the window driver calls note_screen() after
// each pump, and every feed checks first.
// The "start" header holds what the play began from: seed, scene, screen, safe-area insets, the
// preference store's entries before the first scene loaded, and the frames played.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/json_reader.hpp"
#include "platform/core/prefs.hpp"
#include "platform/ui/safe_area.hpp"

namespace fr {
class World;
}

namespace fr::app {

/// What a recorded play started from, for the script's "start" header.
struct RecordingStart {
    std::uint64_t seed = 0;
    std::string scene;
    Vec2 screen;
    ui::Insets safe_area;
    std::vector<PrefEntry> prefs;
};

class InputRecorder {
  public:
    /// Starts watching the World's input and its application pause (one recorder per World).
    explicit InputRecorder(World& world);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// The recorded events as a script, with the start header and `frames` played (events fed
    /// after the last frame, as the window closed, are left out).
    Json script(const RecordingStart& start, std::uint64_t frames) const;
    std::size_t event_count() const { return fed_.size(); }
    /// Writes a resize when the input's screen size differs from the one last seen. The first call
    /// (or feed) only takes the size the play starts with.
    void note_screen();

  private:
    enum class What { press, move, release, key_down, key_up, axis, app_pause, resize };
    struct Fed {
        std::uint64_t frame = 0;
        What what = What::press;
        Vec2 point;  // resize: the new screen size
        std::string name;
        float value = 0;
    };
    void heard(const FedInput& in);
    void heard_pause(bool paused);

    World& world_;
    std::vector<Fed> fed_;
    std::optional<Vec2> screen_;  // the size last seen; unset before the first pump
};

/// The script's text as written: the header first, one event per line.
std::string recording_text(const Json& script);

}  // namespace fr::app
