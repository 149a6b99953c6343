#pragma once
// Input of one frame: primary pointer, touches, keys, named buttons and named axes.
//
// A driver (the window's event pump or the headless input script) feeds events between frames;
// World::begin_frame latches them, and every phase of that frame sees the same state:
// "went down this frame" stays true for the whole frame, physics steps included.
// Pointer positions are pixels with the origin at the bottom-left of the screen, y up. The
// primary pointer is the mouse or the first touch; a press also starts touch 0.
// Named buttons ("Jump", "Climb") and axes ("Vertical Camera", "Horizontal Camera") are mapped
// to keys by InputMap (assets/input.json); a driver may also set an axis value directly.
// Key names are SDL-style: "Escape" (the back key), "Space", "A", "Left", …

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.hpp"

namespace fr {

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
    int finger_id = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position;        // pixels, bottom-left origin
    Vec2 delta_position;  // since the previous frame
};

/// Buttons and axes by name, read from assets/input.json:
/// {"buttons": {"Jump": ["Space"]}, "axes": {"Horizontal Camera": {"positive": ["D"], "negative": ["A"]}}}
struct InputMap {
    std::map<std::string, std::vector<std::string>, std::less<>> buttons;
    struct Axis {
        std::vector<std::string> positive, negative;
    };
    std::map<std::string, Axis, std::less<>> axes;

    /// Reads a map file; on a bad file returns false and sets `error` to a message naming it.
    bool load(const std::string& path, std::string& error);
    static InputMap defaults();
};

/// One thing a driver fed, as an observer of the feeding sees it (see Input::set_feed_observer).
struct FedInput {
    enum class Kind { press, move, release, key_down, key_up, axis };
    Kind kind = Kind::press;
    Vec2 position;          ///< press, move
    std::string_view name;  ///< key_down, key_up, axis
    float value = 0;        ///< axis, after clamping to −1..1
};

class Input {
  public:
    // --- what game code reads ----------------------------------------------------------------
    bool pointer_down() const { return pointer_down_; }  ///< went down this frame
    bool pointer_held() const { return pointer_held_; }
    bool pointer_up() const { return pointer_up_; }  ///< went up this frame
    Vec2 pointer_position() const { return pointer_position_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }

    bool key_down(std::string_view key) const;  ///< went down this frame
    bool key_held(std::string_view key) const;
    bool key_up(std::string_view key) const;
    bool button_down(std::string_view name) const;
    bool button_held(std::string_view name) const;
    bool button_up(std::string_view name) const;
    /// -1..1; a value set by the driver wins over the mapped keys.
    float axis(std::string_view name) const;

    Vec2 screen_size() const { return screen_size_; }
    void set_screen_size(Vec2 pixels) { screen_size_ = pixels; }
    void set_map(InputMap map) { map_ = std::move(map); }
    const InputMap& map() const { return map_; }

    // --- what drivers feed between frames ----------------------------------------------------
    void feed_press(Vec2 position);
    void feed_move(Vec2 position);
    void feed_release();
    void feed_key_down(std::string_view key);
    void feed_key_up(std::string_view key);
    /// Holds an axis at a value until set again (0 clears).
    void feed_axis(std::string_view name, float value);
    /// Latches the fed events into this frame's state. Called by World at frame step 1.
    void begin_frame();
    /// Hears every feed_* call as it is made (the input recorder); nullptr stops it. One observer.
    void set_feed_observer(std::function<void(const FedInput&)> observer) { observer_ = std::move(observer); }

  private:
    struct KeyState {
        bool held = false, down = false, up = false;
        bool pending_down = false, pending_up = false;
    };
    const KeyState* key_state(std::string_view key) const;

    // fed, not yet latched
    bool pending_press_ = false, pending_release_ = false;
    bool raw_held_ = false;
    Vec2 raw_position_;
    // latched
    bool pointer_down_ = false, pointer_held_ = false, pointer_up_ = false;
    Vec2 pointer_position_, previous_position_;
    std::vector<Touch> touches_;
    std::map<std::string, KeyState, std::less<>> keys_;
    std::map<std::string, float, std::less<>> axis_values_;
    InputMap map_ = InputMap::defaults();
    Vec2 screen_size_{540, 960};
    std::function<void(const FedInput&)> observer_;
};

}  // namespace fr
