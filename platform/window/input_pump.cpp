/*
 * Feeds mouse, touch and keyboard events into the Input as one pointer and a set of named keys.
 * holder_ records which device pressed first; until that press ends, presses from the other device
 * or a second finger are ignored, so presses and releases stay paired. Positions are converted to
 * drawable pixels with a bottom-left origin, which needs the sizes from set_sizes() first.
 */
#include "platform/window/input_pump.hpp"

#include <algorithm>

#include "platform/core/input.hpp"

namespace fr::window {

void InputPump::set_sizes(Vec2 window_units, Vec2 drawable_pixels) {
    window_ = window_units;
    drawable_ = drawable_pixels;
    input_->set_screen_size(drawable_pixels);
}

Vec2 InputPump::to_pixels(Vec2 p) const {
    const float sx = window_.x > 0 ? drawable_.x / window_.x : 1.0f;
    const float sy = window_.y > 0 ? drawable_.y / window_.y : 1.0f;
    // Window y runs down and screen y runs up: with a 400 × 300 window and 800 × 600 pixels, (100,
    // 50) becomes (200, 500).
    return clamp_to_screen({p.x * sx, drawable_.y - p.y * sy});
}

Vec2 InputPump::clamp_to_screen(Vec2 p) const {
    return {std::clamp(p.x, 0.0f, drawable_.x), std::clamp(p.y, 0.0f, drawable_.y)};
}

Vec2 InputPump::finger_pixels(Vec2 n) const {
    return clamp_to_screen({n.x * drawable_.x, drawable_.y - n.y * drawable_.y});
}

void InputPump::mouse_down(Vec2 p) {
    if (holder_ != Holder::none) return;
    holder_ = Holder::mouse;
    input_->feed_press(to_pixels(p));
}

void InputPump::mouse_move(Vec2 p) {
    // The mouse moves the pointer also while no button is held (hover), unless a finger holds it.
    if (holder_ == Holder::finger) return;
    input_->feed_move(to_pixels(p));
}

void InputPump::mouse_up(Vec2 p) {
    if (holder_ != Holder::mouse) return;
    holder_ = Holder::none;
    // Move first, so that the release is seen where the button was lifted and not at the last move
    // event.
    input_->feed_move(to_pixels(p));
    input_->feed_release();
}

void InputPump::finger_down(long long finger, Vec2 n) {
    if (holder_ != Holder::none) return;
    holder_ = Holder::finger;
    finger_ = finger;
    input_->feed_press(finger_pixels(n));
}

void InputPump::finger_move(long long finger, Vec2 n) {
    if (holder_ != Holder::finger || finger != finger_) return;
    input_->feed_move(finger_pixels(n));
}

void InputPump::finger_up(long long finger, Vec2 n) {
    if (holder_ != Holder::finger || finger != finger_) return;
    holder_ = Holder::none;
    input_->feed_move(finger_pixels(n));
    input_->feed_release();
}

std::string InputPump::key_name(std::string_view sdl_key_name) {
    // Android's back button arrives under this SDL name, so game code can handle it as Escape.
    if (sdl_key_name == "AC Back") return "Escape";
    return std::string(sdl_key_name);
}

void InputPump::key_down(std::string_view sdl_key_name, bool repeat) {
    if (repeat || sdl_key_name.empty()) return;
    std::string name = key_name(sdl_key_name);
    input_->feed_key_down(name);
    held_keys_.insert(std::move(name));
}

void InputPump::key_up(std::string_view sdl_key_name) {
    if (sdl_key_name.empty()) return;
    std::string name = key_name(sdl_key_name);
    input_->feed_key_up(name);
    held_keys_.erase(name);
}

void InputPump::focus_lost() {
    if (holder_ != Holder::none) {
        holder_ = Holder::none;
        // Losing focus brings no position, so the pointer is released without a move.
        input_->feed_release();
    }
    // The key-up events may go to another window, so without this the keys could stay held.
    for (const std::string& k : held_keys_) input_->feed_key_up(k);
    held_keys_.clear();
}

}  // namespace fr::window
