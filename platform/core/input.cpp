/*
 * Turns raw pointer, key and axis events into a state that holds still for one frame, and reads
 * named buttons and axes through a loadable key map. Drivers call the feed functions, which tell
 * the observer first and then, for pointer and keys, only record what is pending. begin_frame
 * moves that into the latched fields and clears it, so a press shows as down for one frame. The
 * queries read the latched state, with buttons and axes resolved to keys at each call; a value
 * from feed_axis skips the latch.
 */
#include "platform/core/input.hpp"

#include "platform/core/json_reader.hpp"

namespace fr {

// ---------------------------------------------------------------- map

InputMap InputMap::defaults() {
    // In each axis the first list holds the positive keys and the second the negative ones, so D
    // or Right gives +1 and A or Left gives -1.
    InputMap m;
    m.buttons["Jump"] = {"Space"};
    m.buttons["Climb"] = {"Left Shift", "C"};
    m.buttons["Cancel"] = {"Escape"};
    m.axes["Horizontal"] = {{"D", "Right"}, {"A", "Left"}};
    m.axes["Vertical"] = {{"W", "Up"}, {"S", "Down"}};
    m.axes["Horizontal Camera"] = {{"L"}, {"J"}};
    m.axes["Vertical Camera"] = {{"I"}, {"K"}};
    return m;
}

// Everything is parsed into a local map that replaces this one only at the end, so a failed load
// leaves the current bindings as they were. A successful load replaces them whole: a button or
// axis the file leaves out is gone, not kept from the defaults.
bool InputMap::load(const std::string& path, std::string& error) {
    JsonRead read = read_json_file(path);
    if (!read) {
        error = std::move(read.error);
        return false;
    }
    const Json& j = read.value;
    if (!j.is_object()) {
        error = path + ": the input map must be a JSON object {\"buttons\": …, \"axes\": …}";
        return false;
    }
    // Accepts "Space" as shorthand for ["Space"]. On failure it sets the caller's error itself, so
    // the call sites just return false.
    auto keys_of = [&](const Json& v, const std::string& where, std::vector<std::string>& out) {
        if (v.is_string()) {
            out = {v.get<std::string>()};
            return true;
        }
        if (!v.is_array()) {
            error = path + ": " + where + " must be a key name or a list of key names";
            return false;
        }
        out.clear();
        for (const auto& k : v) {
            if (!k.is_string()) {
                error = path + ": " + where + " must list key names";
                return false;
            }
            out.push_back(k.get<std::string>());
        }
        return true;
    };
    InputMap m;
    if (j.contains("buttons")) {
        if (!j["buttons"].is_object()) {
            error = path + ": \"buttons\" must map names to keys";
            return false;
        }
        for (auto it = j["buttons"].begin(); it != j["buttons"].end(); ++it)
            if (!keys_of(it.value(), "button \"" + it.key() + "\"", m.buttons[it.key()])) return false;
    }
    if (j.contains("axes")) {
        if (!j["axes"].is_object()) {
            error = path + ": \"axes\" must map names to {\"positive\": keys, \"negative\": keys}";
            return false;
        }
        for (auto it = j["axes"].begin(); it != j["axes"].end(); ++it) {
            const auto& a = it.value();
            Axis axis;
            std::string where = "axis \"" + it.key() + "\"";
            if (!a.is_object()) {
                error = path + ": " + where + " must be {\"positive\": keys, \"negative\": keys}";
                return false;
            }
            // A side that is left out keeps an empty key list, so its keys never move the axis
            // that way.
            if (a.contains("positive") && !keys_of(a["positive"], where + " positive", axis.positive))
                return false;
            if (a.contains("negative") && !keys_of(a["negative"], where + " negative", axis.negative))
                return false;
            m.axes[it.key()] = std::move(axis);
        }
    }
    *this = std::move(m);
    return true;
}

// ---------------------------------------------------------------- feeding

void Input::feed_press(Vec2 position) {
    if (observer_) observer_({FedInput::Kind::press, position, {}, 0});
    pending_press_ = true;
    raw_held_ = true;
    raw_position_ = position;
}

void Input::feed_move(Vec2 position) {
    if (observer_) observer_({FedInput::Kind::move, position, {}, 0});
    raw_position_ = position;
}

void Input::feed_release() {
    if (observer_) observer_({FedInput::Kind::release, raw_position_, {}, 0});
    // A release with no press before it is dropped, so it never latches as pointer up.
    if (raw_held_ || pending_press_) pending_release_ = true;
    raw_held_ = false;
}

void Input::feed_key_down(std::string_view key) {
    // The observer gets a view of the caller's text, not a copy, so it must copy the name to keep
    // it past the call.
    if (observer_) observer_({FedInput::Kind::key_down, {}, key, 0});
    auto& k = keys_[std::string(key)];
    k.pending_down = true;
}

void Input::feed_key_up(std::string_view key) {
    if (observer_) observer_({FedInput::Kind::key_up, {}, key, 0});
    // Only keys that have been pressed at some time have an entry, so a release of an unknown key
    // is ignored.
    auto it = keys_.find(key);
    if (it != keys_.end()) it->second.pending_up = true;
}

void Input::feed_axis(std::string_view name, float value) {
    if (observer_) observer_({FedInput::Kind::axis, {}, name, value < -1 ? -1 : (value > 1 ? 1 : value)});
    // Zero erases the entry instead of storing it, since a stored value would keep overriding the
    // mapped keys in axis().
    if (value == 0.0f)
        axis_values_.erase(std::string(name));
    else
        axis_values_[std::string(name)] = value < -1 ? -1 : (value > 1 ? 1 : value);
}

void Input::begin_frame() {
    // Pointer: a press and a release fed in the same frame give a down and an up in that frame.
    previous_position_ = pointer_position_;
    pointer_down_ = pending_press_;
    pointer_up_ = pending_release_;
    pointer_held_ = raw_held_;
    // A press starts with no movement: with the pointer last at (100, 100) and a press at (300,
    // 200), the delta is (0, 0), not (200, 100).
    if (pending_press_) previous_position_ = raw_position_;
    pointer_position_ = raw_position_;
    pending_press_ = pending_release_ = false;

    touches_.clear();
    // The frame of the release still carries the touch, so its end can be seen; the next frame has
    // none.
    if (pointer_down_ || pointer_held_ || pointer_up_) {
        Touch t;
        t.finger_id = 0;
        t.position = pointer_position_;
        t.delta_position = pointer_position_ - previous_position_;
        if (pointer_down_)
            t.phase = TouchPhase::began;
        else if (pointer_up_)
            t.phase = TouchPhase::ended;
        else
            t.phase = t.delta_position.sqr_length() > 0 ? TouchPhase::moved : TouchPhase::stationary;
        touches_.push_back(t);
    }

    for (auto& [name, k] : keys_) {
        k.down = k.pending_down;
        k.up = k.pending_up;
        // Down is applied before up, so a key tapped between two frames reads as down and up in
        // that frame but is not left held.
        if (k.pending_down) k.held = true;
        if (k.pending_up) k.held = false;
        k.pending_down = k.pending_up = false;
    }
}

// ---------------------------------------------------------------- reading

const Input::KeyState* Input::key_state(std::string_view key) const {
    // Null means the key was never pressed; the three key queries read that as false.
    auto it = keys_.find(key);
    return it == keys_.end() ? nullptr : &it->second;
}

bool Input::key_down(std::string_view key) const {
    auto* k = key_state(key);
    return k && k->down;
}
bool Input::key_held(std::string_view key) const {
    auto* k = key_state(key);
    return k && k->held;
}
bool Input::key_up(std::string_view key) const {
    auto* k = key_state(key);
    return k && k->up;
}

// One mapped key is enough, and a name missing from the map reads as false, not as an error.
bool Input::button_down(std::string_view name) const {
    auto it = map_.buttons.find(name);
    if (it == map_.buttons.end()) return false;
    for (const auto& key : it->second)
        if (key_down(key)) return true;
    return false;
}
bool Input::button_held(std::string_view name) const {
    auto it = map_.buttons.find(name);
    if (it == map_.buttons.end()) return false;
    for (const auto& key : it->second)
        if (key_held(key)) return true;
    return false;
}
bool Input::button_up(std::string_view name) const {
    auto it = map_.buttons.find(name);
    if (it == map_.buttons.end()) return false;
    for (const auto& key : it->second)
        if (key_up(key)) return true;
    return false;
}

float Input::axis(std::string_view name) const {
    // A driver's value is returned without looking at the keys, even when the map has no axis of
    // that name.
    if (auto it = axis_values_.find(name); it != axis_values_.end()) return it->second;
    auto it = map_.axes.find(name);
    if (it == map_.axes.end()) return 0.0f;
    float v = 0;
    // Each side counts once however many of its keys are held: D and Right together give 1, and
    // adding A brings the result to 0.
    for (const auto& key : it->second.positive)
        if (key_held(key)) {
            v += 1;
            break;
        }
    for (const auto& key : it->second.negative)
        if (key_held(key)) {
            v -= 1;
            break;
        }
    return v;
}

}  // namespace fr
