#pragma once
// InputPump: turns window events into the World's input, the way the headless runner feeds it.
//
// Coordinates: window events arrive in window units with the origin at the top-left; the input
// wants drawable pixels with the origin at the bottom-left, y up. With a window of W × H units
// and a drawable of w × h pixels, a point (x, y) becomes (x · w / W, h − y · h / H). Touch events
// arrive normalised (0..1 across the window) and become (x · w, h − y · h). Points past the window's
// edges (a mouse dragged out of it keeps reporting) are held at the edge, as a finger is at the
// edge of a phone's screen: the game, and a recording of the play, only ever see points on screen.
// The pointer: the left mouse button, or the first finger that goes down while nothing else
// holds the pointer; that finger stays the pointer until it lifts (further fingers are ignored:
// the engine's input has one pointer, whose touch 0 mirrors it). Mouse events that the platform
// makes up from touches must not be passed in (Window filters them).
// Keys: by SDL key name ("Escape", "Space", "A", "Left", "Left Shift"); the Android back button
// ("AC Back") arrives as "Escape", the back key. Auto-repeats are not new presses.
// Losing the window's focus lifts the pointer and every held key, so nothing stays stuck down.

#include <set>
#include <string>
#include <string_view>

#include "platform/math/vec.hpp"

namespace fr {
class Input;
}

namespace fr::window {

class InputPump {
  public:
    explicit InputPump(Input& input) : input_(&input) {}

    /// Window size in units and drawable size in pixels; sets the input's screen size.
    void set_sizes(Vec2 window_units, Vec2 drawable_pixels);
    /// Window units (top-left origin) → drawable pixels (bottom-left origin).
    Vec2 to_pixels(Vec2 window_point) const;

    void mouse_down(Vec2 window_point);  ///< left button only
    void mouse_move(Vec2 window_point);
    void mouse_up(Vec2 window_point);
    void finger_down(long long finger, Vec2 normalised);
    void finger_move(long long finger, Vec2 normalised);
    void finger_up(long long finger, Vec2 normalised);
    void key_down(std::string_view sdl_key_name, bool repeat);
    void key_up(std::string_view sdl_key_name);
    void focus_lost();

    /// The engine's name of an SDL key name ("AC Back" → "Escape").
    static std::string key_name(std::string_view sdl_key_name);

  private:
    enum class Holder { none, mouse, finger };
    Vec2 finger_pixels(Vec2 normalised) const;
    Vec2 clamp_to_screen(Vec2 pixels) const;

    Input* input_;
    Vec2 window_{540, 960}, drawable_{540, 960};
    Holder holder_ = Holder::none;
    long long finger_ = 0;
    std::set<std::string, std::less<>> held_keys_;
};

}  // namespace fr::window
