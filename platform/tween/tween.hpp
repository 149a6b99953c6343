#pragma once
// Tween: a handle to one running tween of a world's TweenSystem (tween_system.hpp).
//
// A tween changes one thing over time — an object's position, rotation or scale, its position
// along a path, or a float or vector value handed to a setter — from a start value to an end
// value, shaped by an easing (default Ease::out_quad). Tweens are made by the TweenSystem
// (`TweenSystem::of(world).move(obj, end, 1.0f)`), which owns them; a Tween is a small handle
// {system, slot, generation} that goes stale when its tween is killed: every call on a stale
// handle does nothing and every query answers "not running". Handles must not outlive the world.
//
// Settings are chained right after creation and take effect when the tween starts (in the
// TweenSystem's pass of that frame, frame step 6):
//   auto t = tweens.path(runner, points, 2.0f, PathType::catmull_rom)
//                .set_speed_based()            // 2.0 is metres per second, not seconds
//                .set_orient_to_path(0.001f)   // look ahead 0.1 % of the path
//                .set_ease(Ease::linear)
//                .on_complete([] { … });
//
// Time: scaled game time unless set_ignore_time_scale(). A tween made during a frame starts in
// that frame's pass (it takes its start values there, at elapsed 0) and moves from the next frame
// on; one made between frames (before the first, or by a driver) starts and moves in the next
// frame. Either way a tween of d seconds completes on the first frame whose time is at or past
// the moment it was made + delay + d, like a delayed step. play, restart and smooth_rewind count
// from the moment they are called the same way. Time scale 0 freezes tweens.
// Start values: move, rotate and scale tweens start from the target's value when they start;
// path tweens start at the target's world position and then pass the waypoints in order; value
// tweens start from the `from` given. Speed-based tweens take length / speed seconds per loop
// (path: arc length; move: distance; rotate: the largest Euler change in degrees; value: |Δ|).
// Loops: 1 plays once; n plays n times; −1 loops forever. restart jumps back to the start;
// yoyo plays every second loop backwards; incremental adds the change once per loop.
// Completion: after the last loop the end value is applied, on_update and then on_complete run,
// and the tween is killed unless set_auto_kill(false).
// Control: pause, play (resume forward; nothing on a completed tween), restart (back to the start
// values at once, delay included), smooth_rewind (plays back along the same curve, at the same
// pace, to the start of the first loop, then stays paused there; no completion callback), kill
// (optionally completing first). A tween whose target object is destroyed is killed silently.
// Path orientation looks along the path's forward direction (towards its end) with the
// look-ahead, also while rewinding or on a yoyo's way back.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/math/vec.hpp"
#include "platform/tween/easing.hpp"

namespace fr {
class SceneObject;
}

namespace fr::tween {

enum class LoopType { restart, yoyo, incremental };

enum class TweenKind { move, local_move, rotate, local_rotate, scale, path, value_float, value_vec3 };

class TweenSystem;
namespace detail {
struct TweenSlot;
}

class Tween {
  public:
    Tween() = default;

    // --- settings (chainable; apply when the tween starts) ----------------------------------
    Tween& set_ease(Ease ease);
    /// `count` plays (1 = once, −1 = forever).
    Tween& set_loops(int count, LoopType type = LoopType::restart);
    /// Seconds of waiting before the tween starts (and before it takes its start values).
    Tween& set_delay(float seconds);
    /// The duration argument becomes a speed: metres (degrees, units) per second.
    Tween& set_speed_based(bool speed_based = true);
    /// The end value (and path waypoints) are offsets from the start value.
    Tween& set_relative(bool relative = true);
    Tween& set_id(std::string id);
    /// Makes a value tween belong to an object (for the per-object operations); it is killed
    /// when that object is destroyed. Move, rotate, scale and path tweens have their object.
    Tween& set_target(SceneObject& object);
    Tween& set_ignore_time_scale(bool ignore = true);
    /// Keep the tween after it completes (so it can be restarted or rewound).
    Tween& set_auto_kill(bool auto_kill);
    /// Path tweens: turn the target to look at the point `look_ahead` (fraction of the path,
    /// 0..1) ahead of it; `up` is the world up it keeps.
    Tween& set_orient_to_path(float look_ahead, Vec3 up = Vec3::up());
    /// Called after every change the tween applies (also while rewinding).
    Tween& on_update(std::function<void()> fn);
    /// Called once when the last loop completes.
    Tween& on_complete(std::function<void()> fn);

    // --- control --------------------------------------------------------------------------------
    void play();
    void pause();
    void restart();
    void smooth_rewind();
    /// Kills the tween; with `complete` it first jumps to its end and runs on_complete.
    void kill(bool complete = false);
    /// Jumps to the end and completes now.
    void complete();

    // --- queries --------------------------------------------------------------------------------
    /// The handle still names a live tween.
    bool valid() const;
    explicit operator bool() const { return valid(); }
    /// Advancing (forward or rewinding): not paused, not completed, not killed.
    bool is_playing() const;
    bool is_complete() const;
    bool is_rewinding() const;
    /// Started (its delay is over and it took its start values).
    bool has_started() const;
    /// Seconds of one loop (resolved for speed-based tweens once started; 0 before).
    float duration() const;
    /// Seconds played along the whole timeline (all loops), excluding the delay.
    float elapsed() const;
    /// Linear progress of the current loop, 0..1.
    float loop_progress() const;
    int completed_loops() const;
    /// Arc length of a path tween's path in metres (0 before it starts).
    float path_length() const;
    TweenKind kind() const;
    const std::string& id() const;
    SceneObject* target() const;

    bool operator==(const Tween& o) const = default;

  private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    detail::TweenSlot* slot() const;

    TweenSystem* system_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace fr::tween

namespace fr {
template <class E>
struct EnumNames;

template <>
struct EnumNames<tween::LoopType> {
    static constexpr std::pair<tween::LoopType, const char*> values[] = {
        {tween::LoopType::restart, "restart"},
        {tween::LoopType::yoyo, "yoyo"},
        {tween::LoopType::incremental, "incremental"},
    };
};
}  // namespace fr
