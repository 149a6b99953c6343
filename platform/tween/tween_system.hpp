#pragma once
// TweenSystem: the tween library of one World — makes, owns and advances every tween.
//
//   auto& tweens = fr::tween::TweenSystem::of(world);
//   tweens.move(door, {0, 3, 0}, 1.5f).set_ease(Ease::in_out_sine);
//   tweens.value(speed, 0.0f, 0.6f, [body](float v) { … }).set_ease(Ease::in_out_quad);
//   tweens.pause_all(runner);          // every tween whose target is this object
//   tweens.restart_by_id("2");         // every tween with this id, in the whole world
//
// Frame: every tween advances once per frame in frame step 6, after the delayed steps (the
// after_tasks hook), in the order the tweens were made; a tween made during that pass (from a
// callback) starts in the same pass. Tweens made during a frame start in that frame's pass and
// first move in the next frame (see tween.hpp). Scaled time, so time scale 0 freezes them.
//
// Memory: tweens live in a pool of slots that only grows (to the largest number alive at once);
// a killed tween's slot, with its path buffers, is reused. Advancing allocates nothing; making a
// tween allocates only when the pool or a path buffer has to grow, or when a callback does not
// fit std::function's small buffer.
// Callbacks may make, control and kill tweens (their own included); a killed tween's callbacks
// are released after the pass.
// Lifetime: a tween with a target object dies with it. A value tween whose callbacks use a
// component should be given that component's object (set_target) for the same reason; value
// tweens without a target are killed when the scene changes (scene_unloading), so that no
// callback outlives the scene it was made for.
// The per-object and per-id operations return how many tweens they touched.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/world.hpp"
#include "platform/core/world_system.hpp"
#include "platform/tween/path.hpp"
#include "platform/tween/tween.hpp"

namespace fr::tween {

namespace detail {
/// One pooled tween. Internal to the library; use Tween handles.
struct TweenSlot {
    std::uint32_t generation = 1;
    bool alive = false;
    bool killed = false;  // killed during a pass; released at its end

    // settings
    TweenKind kind = TweenKind::move;
    Ref<SceneObject> target;
    bool has_target = false;
    float duration = 1;  // seconds, or a speed when speed_based
    bool speed_based = false;
    float delay = 0;
    int loops = 1;
    LoopType loop_type = LoopType::restart;
    Ease ease = k_default_ease;
    bool relative = false;
    bool ignore_time_scale = false;
    bool auto_kill = true;
    bool orient = false;
    float look_ahead = 0.01f;
    Vec3 up{0, 1, 0};
    PathType path_type = PathType::linear;
    PathMode path_mode = PathMode::full_3d;
    int resolution = 10;
    std::string id;
    Vec3 from, end;  // end as given (relative: an offset)
    std::vector<Vec3> waypoints;
    std::function<void(float)> set_float;
    std::function<void(Vec3)> set_vec3;
    std::function<void()> update_fn, complete_fn;

    // state
    bool started = false;
    bool playing = true;
    bool rewinding = false;
    bool complete = false;
    std::uint64_t hold_frame = 0;  // (re)started in this frame: no time passes for it then
    double delay_elapsed = 0;
    double position = 0;       // seconds along the whole timeline
    float measure = 0;         // what speed-based timing divides by the speed
    Vec3 to;                   // resolved end value
    std::vector<Vec3> points;  // path control points with the start prepended
    Path path;

    float loop_duration() const;
    double total_duration() const;  // infinity for endless loops
};
}  // namespace detail

class TweenSystem : public WorldSystem {
  public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    static TweenSystem& of(World& world) { return world.system<TweenSystem>(); }

    // --- making tweens (duration in seconds, or a speed after set_speed_based) ------------------
    /// World position to `end`.
    Tween move(SceneObject& target, Vec3 end, float duration);
    Tween move_local(SceneObject& target, Vec3 end, float duration);
    /// Euler angles (degrees) from the current ones to `end_euler`, each angle linearly, so
    /// (0, 360, 0) turns a full circle.
    Tween rotate(SceneObject& target, Vec3 end_euler, float duration);
    Tween rotate_local(SceneObject& target, Vec3 end_euler, float duration);
    Tween scale(SceneObject& target, Vec3 end, float duration);
    /// World position along a path from where the target stands through `waypoints` (world
    /// points). `resolution` pieces per curved segment.
    Tween path(SceneObject& target, std::span<const Vec3> waypoints, float duration,
               PathType type = PathType::linear, PathMode mode = PathMode::full_3d, int resolution = 10);
    /// A float from `from` to `to`, handed to `setter` after every change.
    Tween value(float from, float to, float duration, std::function<void(float)> setter);
    Tween value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter);

    // --- every tween whose target is this object ----------------------------------------------
    int pause_all(const SceneObject& target);
    int play_all(const SceneObject& target);
    int restart_all(const SceneObject& target);
    int smooth_rewind_all(const SceneObject& target);
    int kill_all(const SceneObject& target, bool complete = false);
    /// Live tweens of this object (playing or not).
    int count(const SceneObject& target) const;
    int playing_count(const SceneObject& target) const;

    // --- every tween with this id --------------------------------------------------------------
    int pause_by_id(std::string_view id);
    int play_by_id(std::string_view id);
    int restart_by_id(std::string_view id);
    int smooth_rewind_by_id(std::string_view id);
    int kill_by_id(std::string_view id, bool complete = false);

    /// Kills every tween.
    void kill_everything();
    /// Live tweens.
    std::size_t active_count() const;
    /// Slots in the pool (the most tweens ever alive at once).
    std::size_t pool_size() const { return slots_.size(); }
    /// Grows the pool ahead of time so that making up to `count` tweens allocates no slot.
    void reserve(std::size_t count);

    /// Advances every tween: frame step 6. Called by after_tasks with the frame's scaled and
    /// unscaled seconds; exposed for benchmarks.
    void advance(float scaled_seconds, float unscaled_seconds);
    void after_tasks(World& world) override;
    void scene_unloading(World& world) override;

    // --- used by Tween handles -------------------------------------------------------------------
    detail::TweenSlot* slot(std::uint32_t index, std::uint32_t generation) const;
    void play(detail::TweenSlot& s);
    void pause(detail::TweenSlot& s);
    void restart(detail::TweenSlot& s);
    void smooth_rewind(detail::TweenSlot& s);
    void kill(detail::TweenSlot& s, bool complete);
    void complete(detail::TweenSlot& s);

  private:
    /// Slots made with the system, and the path size each new slot has room for.
    static constexpr std::size_t k_ready_slots = 16;
    static constexpr std::size_t k_ready_path_points = 16;
    static std::unique_ptr<detail::TweenSlot> make_slot();
    Tween create(TweenKind kind, SceneObject* target, float duration);
    void step(detail::TweenSlot& s, float dt);
    void start_up(detail::TweenSlot& s);
    void apply(detail::TweenSlot& s);
    void finish(detail::TweenSlot& s);
    void release(detail::TweenSlot& s);
    void compact();
    template <class Pred, class Op>
    int for_matching(Pred pred, Op op);

    World& world_;
    std::vector<std::unique_ptr<detail::TweenSlot>> slots_;  // stable addresses: callbacks may add slots
    std::vector<std::uint32_t> active_;                      // live slots, in creation order
    std::vector<std::uint32_t> free_;
    /// Set while the system runs tweens or user callbacks: slots are compacted (and killed
    /// tweens' callbacks released) only when the outermost such scope ends.
    struct Busy {
        TweenSystem& system;
        explicit Busy(TweenSystem& s) : system(s) { ++system.busy_; }
        ~Busy() {
            if (--system.busy_ == 0 && system.needs_compact_) system.compact();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };
    int busy_ = 0;
    bool needs_compact_ = false;
};

}  // namespace fr::tween
