#pragma once
// Input scripts: the touches, keys and axes a headless run plays, read from JSON.
//
//   {"events": [ {"at": 0.5, "press": [x, y]}, {"at": 0.55, "move": [x, y]}, {"at": 0.6, "release": true},
//                {"at": 1.0, "tap": [x, y]}, {"at": 1.2, "tap_object": "NAME"}, {"at": 1.5, "click": "NAME"},
//                {"at": 2.0, "key": "Escape"}, {"at": 2.5, "key_down": "Space"}, {"at": 2.8, "key_up":
//                "Space"},
//                {"at": 3.0, "axis": {"Horizontal Camera": 0.5}},
//                {"at": 4.0, "drag": {"from": [x, y], "to": [x, y], "seconds": 0.3}},
//                {"at": 5.0, "app_pause": true}, {"at": 6.0, "app_pause": false},
//                {"at": 7.0, "resize": [960, 540]} ],
//    "start": {"seed": 7, "scene": "Game", "screen": [540, 960], "safe_area": [0, 0, 0, 0],
//              "frames": 600, "prefs": [{"key": "LEVEL_NUMBER", "type": "int", "value": 10}]}}
//
// Times are seconds since the run began (0 to 10^7). Frames are 1/60 s; frame k (the first is 1) starts at
// (k − 1)/60 s, and an event at time t is fed before the first frame whose start is at or after t
// (within a microsecond). Events keep their order within a frame; events out of time order are
// sorted by time (a stable sort: equal times keep file order). Points are pixels, origin at the
// bottom-left, and must lie on the screen (0..width, 0..height) as it is at the event's time
// (the start's, or the last resize before it in time order).
//   press / move / release   the primary pointer goes down / moves / goes up ("release": true)
//   tap        press, then release in the following frame
//   click      a tap at the centre of an interface object's screen rectangle (its RectNode under its
//              Canvas, after the canvas scale and the safe area), resolved when fed: the first active
//              interface object of that name, or the object at a path (interface_rect.hpp), whose
//              centre must lie on the screen; anything else stops the run with an error naming it
//   tap_object the screen point of that object's world position through the main camera, then a
//              tap; resolved when fed (a missing object or camera, or an object behind the camera
//              or off the screen, stops the run with an error)
//   key        the key goes down, then up in the following frame (SDL-style names: "Escape")
//   key_down / key_up   the key goes down / up (held in between; what a recording writes)
//   app_pause  true: the application goes to the background (minimised); false: it comes back
//              (World::set_application_paused, as the window's pump calls it)
//   resize     the screen becomes [width, height] whole pixels (1..16384), as when the window is
//              resized: cameras, canvases, the safe area and later points use the new size
//   axis       named axes held at values in −1..1 until set again (0 releases)
//   drag       press at "from"; in each of the next n = max(1, round(seconds × 60)) frames the
//              pointer moves 1/n of the way; the release comes with the last move, at "to"
//              (seconds from 0 to 3600)
// "start" (optional; `fruitroll play --record` writes it): what the run starts from — the seed, the
// scene, the screen in pixels, the safe-area insets (left, bottom, right, top), the frames to play
// and the preference store's entries (as the report lists them). The runner uses each one unless
// its own option (--seed, --scene, --screen, --safe-area, --frames/--seconds, --pref) says otherwise.
// A script file holds at most k_max_script_events events in at most k_max_script_bytes bytes and
// must be a regular file. A bad script is refused whole before the first frame, with a message
// naming the file, the event index and the member (values quoted as a short prefix).
// docs/input-script.md has the full format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.hpp"
#include "platform/math/vec.hpp"

namespace fr {
class World;
}

namespace fr::app {

/// The most events a script may hold, and the largest script file (16 MiB).
constexpr std::size_t k_max_script_events = 100000;
constexpr std::uintmax_t k_max_script_bytes = 16u * 1024u * 1024u;

enum class InputKind {
    press,
    move,
    release,
    tap,
    tap_object,
    click,
    key,
    key_down,
    key_up,
    axis,
    drag,
    app_pause,
    resize
};

struct InputEvent {
    int index = 0;  // position in the file, for messages
    double at = 0;
    InputKind kind = InputKind::press;
    Vec2 point;           // press, move, tap; drag: from
    Vec2 to;              // drag; resize: the new screen size in pixels
    double seconds = 0;   // drag
    bool paused = false;  // app_pause
    int line = 0;         // the line of the file where the event begins (1-based; 0 when unknown)
    std::string name;     // tap_object, click: object; key, key_down, key_up: key name
    std::vector<std::pair<std::string, float>> axes;
};

/// The "start" header: where a recorded play began.
struct ScriptStart {
    std::optional<std::uint64_t> seed;
    std::string scene;  // empty: not given
    std::optional<Vec2> screen;
    std::optional<ui::Insets> safe_area;
    std::optional<long long> frames;
    std::vector<PrefPreset> prefs;  // the store's entries, in file order
};

struct InputScript {
    std::string label;  // the file's path, for messages during the run
    std::optional<ScriptStart> start;
    std::vector<InputEvent> events;  // sorted by time
};

/// Parses and checks a script; nullopt with `error` ("LABEL: event 3: …"). Points are checked
/// against `screen`, or against the header's screen when `header_screen_wins` and it has one.
std::optional<InputScript> parse_input_script(std::string_view text, std::string_view label, Vec2 screen,
                                              std::string& error, bool header_screen_wins = false);
/// Reads a script file.
std::optional<InputScript> load_input_script(const std::string& path, Vec2 screen, std::string& error,
                                             bool header_screen_wins = false);

/// The first frame (1-based) whose start time is at or after `seconds`.
std::uint64_t frame_for_time(double seconds);

/// Feeds a script into a world's input, frame by frame.
class InputPlayer {
  public:
    explicit InputPlayer(const InputScript& script);

    /// Feeds every action due before frame `frame` (call before World::step_frame of that frame,
    /// with frames in increasing order). False with `error` set when a tap_object or click fails.
    bool feed(World& world, std::uint64_t frame, std::string& error);
    /// The last frame in which the script feeds something (0 for an empty script).
    std::uint64_t last_frame() const { return last_frame_; }
    /// Actions waiting to be fed; a drag waits as one action whatever its length.
    std::size_t queued_actions() const { return queue_.size(); }

  private:
    enum class Op {
        press,
        move,
        release,
        key_down,
        key_up,
        axis,
        tap_object,
        click,
        drag_move,
        app_pause,
        resize
    };
    struct Action {
        std::uint64_t frame = 0;
        std::uint64_t order = 0;  // the event's place in time order
        std::uint64_t step = 0;   // the action's place within its event (a drag: its move number)
        Op op = Op::press;
        Vec2 point;               // drag_move: the drag's start
        Vec2 to;                  // drag_move: the drag's end
        std::uint64_t moves = 0;  // drag_move: n
        std::string name;
        float value = 0;
        int event = 0;
        int line = 0;
    };
    static bool later(const Action& x, const Action& y);
    void push(Action a);
    Action pop();
    bool tap_object(World& world, const Action& a, std::string& error);
    bool click(World& world, const Action& a, std::string& error);
    /// "FILE: event N (line L): KIND "NAME": " — how a failure during the run names its event.
    std::string event_where(const Action& a, std::string_view kind) const;
    void queue_release(const Action& a);

    std::string label_;
    std::vector<Action> queue_;  // a min-heap on (frame, order, step)
    std::uint64_t next_order_ = 0;
    std::uint64_t last_frame_ = 0;
};

}  // namespace fr::app
