/*
 * Keeps a pool of tween slots and advances the active ones once per frame. The making functions
 * take a slot through create and store the raw end values; the pass then runs advance and step,
 * which wait out the delay, let start_up read the start values, move the position and hand it to
 * apply, and finish ends the tween. User callbacks can call back into the system at several of
 * these points, so slots are re-checked for being alive after them. Releasing a slot only marks
 * it; compact recycles it later, when no Busy guard is held.
 */
#include "platform/tween/tween_system.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/scalar.hpp"

// Sections: slot timing · making · per-object and per-id operations · control · advancing ·
// applying values · pool bookkeeping

namespace fr::tween {

using detail::TweenSlot;

namespace {
/// Completion tolerance: float frame times summed in double may miss an exact end by ~1e-7 s.
constexpr double k_end_tolerance = 1e-6;

// Used as the size of a rotation: a change of (10, -90, 30) degrees counts as 90.
float largest_component(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
}  // namespace

// ---------------------------------------------------------------- slot timing

float TweenSlot::loop_duration() const {
    if (!speed_based) return std::max(0.0f, duration);
    // The distance is measured in start_up, so before that the length of a speed-based tween is
    // unknown and reads as 0.
    if (!started || duration <= 0.0f) return 0.0f;
    // Here duration holds a speed: 10 m at 2 m/s gives 5 s per loop.
    return measure / duration;
}

double TweenSlot::total_duration() const {
    // Infinity keeps the end test in step from ever succeeding. Callers that assign the total to
    // position must check loops first.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(loop_duration()) * std::max(1, loops);
}

// ---------------------------------------------------------------- making

TweenSystem::TweenSystem(World& world) : world_(world) {
    slots_.reserve(64);
    active_.reserve(64);
    free_.reserve(64);
    reserve(k_ready_slots);
}

std::unique_ptr<TweenSlot> TweenSystem::make_slot() {
    // Room for a path tween of a runner's or a passenger's size (k_ready_path_points waypoints
    // at the default resolution), so starting one in play allocates nothing.
    auto s = std::make_unique<TweenSlot>();
    s->waypoints.reserve(k_ready_path_points);
    // One more than the waypoints, for the start position that start_up puts in front of them.
    s->points.reserve(k_ready_path_points + 1);
    s->path.reserve(k_ready_path_points + 1, k_ready_path_points * 10 + 1);
    return s;
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::reserve(std::size_t count) {
    // Only grows the pool. Slots are held by pointer, so references to them stay valid when the
    // vector reallocates.
    if (slots_.size() >= count) return;
    slots_.reserve(count);
    active_.reserve(count);
    free_.reserve(count);
    while (slots_.size() < count) {
        // Pushed before the slot itself, while size() still equals the new slot's index.
        free_.push_back(static_cast<std::uint32_t>(slots_.size()));
        slots_.push_back(make_slot());
    }
}

Tween TweenSystem::create(TweenKind kind, SceneObject* target, float duration) {
    // Recycles released slots first so they can be reused here, but not while a loop or callback
    // is running, since compaction shifts active_ and destroys callbacks.
    if (needs_compact_ && busy_ == 0) compact();
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(make_slot());
        free_.reserve(slots_.size());  // so that releasing it later never allocates
    }
    // The generation is deliberately not among the fields set below: release has already raised
    // it, so handles to the slot's former tween stay stale.
    TweenSlot& s = *slots_[index];
    // Back to defaults, keeping the buffers' capacity.
    s.alive = true;
    s.killed = false;
    s.kind = kind;
    s.target = target ? Ref<SceneObject>(target) : Ref<SceneObject>();
    s.has_target = target != nullptr;
    s.duration = duration;
    s.speed_based = false;
    s.delay = 0;
    s.loops = 1;
    s.loop_type = LoopType::restart;
    s.ease = k_default_ease;
    s.relative = false;
    s.ignore_time_scale = false;
    s.auto_kill = true;
    s.orient = false;
    s.look_ahead = 0.01f;
    s.up = Vec3::up();
    s.path_type = PathType::linear;
    s.path_mode = PathMode::full_3d;
    s.resolution = 10;
    s.id.clear();
    s.from = s.end = s.to = Vec3{};
    s.waypoints.clear();
    s.points.clear();
    s.path.clear();
    s.started = false;
    s.playing = true;
    s.rewinding = false;
    s.complete = false;
    // Time of the current frame does not count: a tween made in frame 10 is stepped by 0 in that
    // frame's pass and first moves in frame 11.
    s.hold_frame = world_.time().frame_count();
    s.delay_elapsed = 0;
    s.position = 0;
    s.measure = 0;
    // Appending makes creation order the update order, and compact preserves it.
    active_.push_back(index);
    return Tween(this, index, s.generation);
}

Tween TweenSystem::move(SceneObject& target, Vec3 end, float duration) {
    Tween t = create(TweenKind::move, &target, duration);
    // The slot was made just now, so the lookup cannot fail. The end is stored as given; start_up
    // turns it into a final value once the start is known.
    t.slot()->end = end;
    return t;
}

Tween TweenSystem::move_local(SceneObject& target, Vec3 end, float duration) {
    Tween t = create(TweenKind::local_move, &target, duration);
    t.slot()->end = end;
    return t;
}

Tween TweenSystem::rotate(SceneObject& target, Vec3 end_euler, float duration) {
    Tween t = create(TweenKind::rotate, &target, duration);
    t.slot()->end = end_euler;
    return t;
}

Tween TweenSystem::rotate_local(SceneObject& target, Vec3 end_euler, float duration) {
    Tween t = create(TweenKind::local_rotate, &target, duration);
    t.slot()->end = end_euler;
    return t;
}

Tween TweenSystem::scale(SceneObject& target, Vec3 end, float duration) {
    Tween t = create(TweenKind::scale, &target, duration);
    t.slot()->end = end;
    return t;
}

Tween TweenSystem::path(SceneObject& target, std::span<const Vec3> waypoints, float duration, PathType type,
                        PathMode mode, int resolution) {
    Tween t = create(TweenKind::path, &target, duration);
    TweenSlot& s = *t.slot();
    // Copied, so the caller's span need not outlive this call.
    s.waypoints.assign(waypoints.begin(), waypoints.end());
    s.path_type = type;
    s.path_mode = mode;
    s.resolution = std::max(1, resolution);
    return t;
}

Tween TweenSystem::value(float from, float to, float duration, std::function<void(float)> setter) {
    Tween t = create(TweenKind::value_float, nullptr, duration);
    TweenSlot& s = *t.slot();
    // A float travels in x so that the vector arithmetic serves both value kinds: 2 to 5 becomes
    // (2, 0, 0) to (5, 0, 0).
    s.from = {from, 0, 0};
    s.end = {to, 0, 0};
    s.set_float = std::move(setter);
    return t;
}

Tween TweenSystem::value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter) {
    Tween t = create(TweenKind::value_vec3, nullptr, duration);
    TweenSlot& s = *t.slot();
    s.from = from;
    s.end = to;
    s.set_vec3 = std::move(setter);
    return t;
}

// ---------------------------------------------------------------- per-object and per-id operations

template <class Pred, class Op>
int TweenSystem::for_matching(Pred pred, Op op) {
    int n = 0;
    // Holds off compaction, so the indices into active_ stay put while op runs callbacks.
    Busy busy(*this);
    // Index loop over a fixed count: an operation's callbacks may add tweens.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenSlot& s = *slots_[active_[i]];
        // An earlier op's callback may have killed this tween, so it is tested when its turn
        // comes.
        if (!s.alive || !pred(s)) continue;
        op(s);
        ++n;
    }
    return n;
}

namespace {
// The predicate refers to the object instead of copying it, so it must not be kept beyond the
// call.
auto targets(const SceneObject& o) {
    return [&o](const TweenSlot& s) { return s.has_target && s.target.get() == &o; };
}
auto has_id(std::string_view id) {
    // An empty id matches the tweens that were never given one.
    return [id](const TweenSlot& s) { return s.id == id; };
}
}  // namespace

int TweenSystem::pause_all(const SceneObject& o) {
    return for_matching(targets(o), [this](TweenSlot& s) { pause(s); });
}
int TweenSystem::play_all(const SceneObject& o) {
    return for_matching(targets(o), [this](TweenSlot& s) { play(s); });
}
int TweenSystem::restart_all(const SceneObject& o) {
    return for_matching(targets(o), [this](TweenSlot& s) { restart(s); });
}
int TweenSystem::smooth_rewind_all(const SceneObject& o) {
    return for_matching(targets(o), [this](TweenSlot& s) { smooth_rewind(s); });
}
int TweenSystem::kill_all(const SceneObject& o, bool complete_first) {
    return for_matching(targets(o), [&](TweenSlot& s) { kill(s, complete_first); });
}
int TweenSystem::count(const SceneObject& o) const {
    int n = 0;
    for (std::uint32_t i : active_) {
        const TweenSlot& s = *slots_[i];
        // Includes paused tweens and completed ones that were kept.
        if (s.alive && s.has_target && s.target.get() == &o) ++n;
    }
    return n;
}
int TweenSystem::playing_count(const SceneObject& o) const {
    int n = 0;
    for (std::uint32_t i : active_) {
        const TweenSlot& s = *slots_[i];
        if (s.alive && s.playing && !s.complete && s.has_target && s.target.get() == &o) ++n;
    }
    return n;
}

int TweenSystem::pause_by_id(std::string_view id) {
    return for_matching(has_id(id), [this](TweenSlot& s) { pause(s); });
}
int TweenSystem::play_by_id(std::string_view id) {
    return for_matching(has_id(id), [this](TweenSlot& s) { play(s); });
}
int TweenSystem::restart_by_id(std::string_view id) {
    return for_matching(has_id(id), [this](TweenSlot& s) { restart(s); });
}
int TweenSystem::smooth_rewind_by_id(std::string_view id) {
    return for_matching(has_id(id), [this](TweenSlot& s) { smooth_rewind(s); });
}
int TweenSystem::kill_by_id(std::string_view id, bool complete_first) {
    return for_matching(has_id(id), [&](TweenSlot& s) { kill(s, complete_first); });
}

void TweenSystem::kill_everything() {
    // Killing without completing runs no on_update or on_complete.
    for_matching([](const TweenSlot&) { return true; }, [this](TweenSlot& s) { kill(s, false); });
}

std::size_t TweenSystem::active_count() const {
    std::size_t n = 0;
    // Released slots stay in active_ until compaction, so its size would count too many.
    for (std::uint32_t i : active_) n += slots_[i]->alive ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- control

TweenSlot* TweenSystem::slot(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    TweenSlot* s = slots_[index].get();
    // The index alone is not enough, as the slot may since have been reused for another tween.
    return s->alive && s->generation == generation ? s : nullptr;
}

void TweenSystem::play(TweenSlot& s) {
    Busy busy(*this);
    if (s.complete) return;
    // Held only when motion resumes or turns round; calling play on a tween already running
    // forward must not cost it a frame of time.
    if (!s.playing || s.rewinding) s.hold_frame = world_.time().frame_count();
    s.rewinding = false;
    s.playing = true;
}

void TweenSystem::pause(TweenSlot& s) {
    // Position and direction are kept, but a later play always goes forward.
    s.playing = false;
}

void TweenSystem::restart(TweenSlot& s) {
    Busy busy(*this);
    // Cleared so that play and the system's pass accept a completed tween again.
    s.complete = false;
    s.rewinding = false;
    s.playing = true;
    s.position = 0;
    s.delay_elapsed = 0;
    // The time of this frame passed before the restart and must not count towards the new run.
    s.hold_frame = world_.time().frame_count();
    if (s.started && s.delay <= 0.0f) {
        apply(s);
        if (s.alive && s.update_fn) s.update_fn();
    }
}

void TweenSystem::smooth_rewind(TweenSlot& s) {
    Busy busy(*this);
    if (!s.started) {  // still waiting out its delay: back to the beginning, paused
        s.delay_elapsed = 0;
        s.playing = false;
        return;
    }
    if (s.loops < 0) {
        // An endless tween rewinds through its current cycle only.
        double cycle = static_cast<double>(s.loop_duration()) * (s.loop_type == LoopType::yoyo ? 2.0 : 1.0);
        // A yoyo repeats every two loops, so the remainder keeps the direction and the value. With
        // loops of 2 s, position 7 becomes 3: still halfway through a backward loop, but with only
        // 3 s to rewind.
        if (cycle > 0) s.position = std::fmod(s.position, cycle);
    }
    // A completed tween that was kept can rewind too, from its end position.
    s.complete = false;
    s.hold_frame = world_.time().frame_count();
    // Already at the beginning, so there is nothing to play back and it simply pauses.
    if (s.position <= 0) {
        s.playing = false;
        s.rewinding = false;
        return;
    }
    s.rewinding = true;
    s.playing = true;
}

void TweenSystem::kill(TweenSlot& s, bool complete_first) {
    Busy busy(*this);
    if (!s.alive) return;
    // A tween that has completed does not run on_complete a second time.
    if (complete_first && !s.complete) {
        // Start values are needed before an end value can be applied. Starting may itself release
        // the slot when the object is gone, hence the check after it.
        if (!s.started) start_up(s);
        if (!s.alive) return;
        // An endless tween has no end, so its current value is applied.
        if (s.loops >= 0) s.position = s.total_duration();
        apply(s);
        if (s.alive && s.update_fn) s.update_fn();
        if (s.alive && s.complete_fn) s.complete_fn();
        if (!s.alive) return;
    }
    // Not conditional on what on_complete did: a restart from the callback does not keep the tween
    // alive here.
    release(s);
}

void TweenSystem::complete(TweenSlot& s) {
    Busy busy(*this);
    if (!s.alive || s.complete) return;
    if (!s.started) start_up(s);
    if (!s.alive) return;
    if (s.loops >= 0) s.position = s.total_duration();
    s.rewinding = false;
    apply(s);
    if (s.alive && s.update_fn) s.update_fn();
    // Unlike kill, this leaves it to auto_kill whether the tween stays for later restarts.
    if (s.alive) finish(s);
}

// ---------------------------------------------------------------- advancing

void TweenSystem::after_tasks(World& world) {
    // Both clocks are passed on, as each tween chooses one by ignore_time_scale.
    advance(world.time().delta(), world.time().unscaled_delta());
}

void TweenSystem::scene_unloading(World&) {
    // Tweens of objects that do not survive go with their objects; tweens without an object
    // cannot tell, so they go now.
    for_matching([](const TweenSlot& s) { return !s.has_target; }, [this](TweenSlot& s) { kill(s, false); });
}

void TweenSystem::advance(float scaled_seconds, float unscaled_seconds) {
    // Must come before the Busy guard below, which would block it.
    if (needs_compact_ && busy_ == 0) compact();
    Busy busy(*this);
    const std::uint64_t frame = world_.time().frame_count();
    // Index loop: callbacks may append tweens, which then start in this same pass.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        TweenSlot& s = *slots_[active_[i]];
        if (!s.alive) continue;
        // Tested before the pause check, so that paused tweens of destroyed objects are released
        // as well.
        if (s.has_target && !s.target) {  // its object was destroyed
            release(s);
            continue;
        }
        if (!s.playing) continue;
        // A held tween is still stepped, with 0 seconds, so that it can take its start values in
        // this pass.
        float dt = s.hold_frame == frame ? 0.0f : (s.ignore_time_scale ? unscaled_seconds : scaled_seconds);
        step(s, dt);
    }
}

void TweenSystem::step(TweenSlot& s, float dt) {
    if (!s.started) {
        if (s.delay > 0.0f) {
            s.delay_elapsed += dt;
            if (s.delay_elapsed + k_end_tolerance < s.delay) return;
            // Time beyond the delay goes into the movement: with a delay of 0.5 s, 0.48 s waited
            // and a step of 0.05 s, the tween starts 0.03 s in.
            dt = static_cast<float>(std::max(0.0, s.delay_elapsed - s.delay));
            s.delay_elapsed = s.delay;
        }
        start_up(s);
        if (!s.alive) return;
    }
    if (s.rewinding) {
        s.position -= dt;
        bool at_start = s.position <= k_end_tolerance;
        // Snapped to exactly 0, so the start value is restored without a rounding remainder.
        if (at_start) s.position = 0;
        apply(s);
        if (at_start) {
            // Set before on_update runs, so the callback sees the rewind as over and can start the
            // tween again.
            s.rewinding = false;
            s.playing = false;
        }
        if (s.alive && s.update_fn) s.update_fn();
        return;
    }
    s.position += dt;
    const double total = s.total_duration();
    // A finite tween of length 0 passes this test at once and completes in the same pass that
    // starts it.
    const bool done = s.position + k_end_tolerance >= total;
    // Drops any overshoot: a frame that takes a 2 s tween to 2.01 still applies exactly the end
    // value.
    if (done) s.position = total;
    apply(s);
    if (s.alive && s.update_fn) s.update_fn();
    if (done && s.alive) finish(s);
}

void TweenSystem::finish(TweenSlot& s) {
    // Both flags must be set before the callback. A restart inside it clears complete, and the
    // last test then keeps the tween instead of releasing it.
    s.complete = true;
    s.playing = false;
    if (s.complete_fn) s.complete_fn();
    // The callback may have restarted or killed it.
    if (s.alive && s.complete && s.auto_kill) release(s);
}

void TweenSystem::start_up(TweenSlot& s) {
    // Set first, because the duration of a speed-based tween reads as 0 until it is.
    s.started = true;
    SceneObject* o = s.target.get();
    if (s.has_target && !o) {
        release(s);
        return;
    }
    auto resolve = [&](Vec3 start) {
        s.from = start;
        // With a start of 2 and an end of 3, a relative tween goes to 5 and an absolute one to 3.
        s.to = s.relative ? start + s.end : s.end;
    };
    switch (s.kind) {
        case TweenKind::move:
            resolve(o->transform().position());
            break;
        case TweenKind::local_move:
            resolve(o->transform().local_position());
            break;
        case TweenKind::rotate:
            // Euler angles are blended one by one, not along the shortest turn: going from yaw 0
            // to 270 turns through 270 degrees, not 90 the other way.
            resolve(o->transform().rotation().euler());
            break;
        case TweenKind::local_rotate:
            resolve(o->transform().local_rotation().euler());
            break;
        case TweenKind::scale:
            resolve(o->transform().local_scale());
            break;
        case TweenKind::value_float:
        case TweenKind::value_vec3:
            resolve(s.from);
            break;
        case TweenKind::path: {
            Vec3 start = o->transform().position();
            s.points.clear();
            s.points.push_back(start);
            for (Vec3 w : s.waypoints) s.points.push_back(s.relative ? start + w : w);
            // Built only now, since the first point is wherever the object stands at this moment.
            s.path.build(s.points, s.path_type, s.resolution);
            if (s.path.bezier_leftover() != 0)
                log::warning(
                    "tween: the cubic Bezier path of '" + o->name() + "' has " +
                    std::to_string(s.waypoints.size()) +
                    " points after its start, not groups of three (control, control, point); the last " +
                    std::to_string(s.path.bezier_leftover()) + " are joined without a full curve");
            s.from = start;
            // The last point serves as the end for incremental loops; without waypoints it is the
            // start itself.
            s.to = s.points.back();
            // Speed along a path goes by arc length, not by the straight line to its end.
            s.measure = s.path.length();
            break;
        }
    }
    // This is the numerator of a speed-based duration: a move by (3, 4, 0) measures 5, so a speed
    // of 2 gives 2.5 s.
    if (s.kind != TweenKind::path)
        s.measure = (s.kind == TweenKind::rotate || s.kind == TweenKind::local_rotate)
                        ? largest_component(s.to - s.from)
                        : (s.to - s.from).length();
    if (s.speed_based && s.duration <= 0.0f)
        log::warning("tween: a speed-based tween" + (o ? " of '" + o->name() + "'" : std::string()) +
                     " has speed " + std::to_string(s.duration) + "; it completes at once");
}

// ---------------------------------------------------------------- applying values

void TweenSystem::apply(TweenSlot& s) {
    SceneObject* o = s.target.get();
    // A setter or callback may have destroyed the object since the pass checked it, so this is
    // tested again before the transform is touched.
    if (s.has_target && !o) {
        release(s);
        return;
    }
    const float d = s.loop_duration();
    int loop = 0;
    // With no length there is nothing to divide, so the loop counts as fully played.
    float fraction = 1.0f;
    if (d > 0.0f) {
        double k = std::floor(s.position / d);
        // At the very end the division yields one loop too many. With 3 loops of 2 s, position 6
        // gives 3, which is pulled back to 2 so that the fraction is 1, not 0.
        if (s.loops >= 0 && k >= s.loops) k = s.loops - 1;
        if (k < 0) k = 0;
        loop = static_cast<int>(k);
        fraction = static_cast<float>((s.position - k * d) / d);
        fraction = std::clamp(fraction, 0.0f, 1.0f);
    } else {
        // The last loop is chosen so that loop types still end correctly: a yoyo of 2 loops ends
        // back at its start value.
        loop = std::max(0, s.loops - 1);
    }
    // Flipped before easing, so the way back retraces the same curve in reverse.
    if (s.loop_type == LoopType::yoyo && (loop % 2) == 1) fraction = 1.0f - fraction;
    const float e = ease(s.ease, fraction);
    const Vec3 change = s.to - s.from;
    // Adds the full change once per finished loop: from 0 to 3 with linear easing, halfway through
    // the third loop gives 1.5 + 6 = 7.5.
    const Vec3 offset = s.loop_type == LoopType::incremental ? change * static_cast<float>(loop) : Vec3{};
    const Vec3 v = s.from + change * e + offset;

    switch (s.kind) {
        case TweenKind::move:
            o->transform().set_position(v);
            break;
        case TweenKind::local_move:
            o->transform().set_local_position(v);
            break;
        case TweenKind::rotate:
            o->transform().set_rotation(Quat::from_euler(v));
            break;
        case TweenKind::local_rotate:
            o->transform().set_local_rotation(Quat::from_euler(v));
            break;
        case TweenKind::scale:
            o->transform().set_local_scale(v);
            break;
        case TweenKind::value_float:
            if (s.set_float) s.set_float(v.x);
            break;
        case TweenKind::value_vec3:
            if (s.set_vec3) s.set_vec3(v);
            break;
        case TweenKind::path: {
            // Other kinds use the eased value as it is, but here it is limited to 0..1 to stay
            // between the path's ends.
            const float u = clamp01(e);
            const float len = s.path.length();
            Vec3 here = s.path.point_at_distance(u * len);
            // For incremental loops the whole path is shifted by its start-to-end displacement.
            o->transform().set_position(here + offset);
            if (s.orient) {
                // Look along a window of look_ahead × length starting here; near the end the
                // window slides back so that it keeps its full length (the end tangent).
                const float a = std::min(u, std::max(0.0f, 1.0f - s.look_ahead));
                // With look_ahead 0.1 and u 0.95, a is 0.9 and the window runs from 0.9 to 1. When
                // a equals u the point already computed is reused.
                Vec3 dir = s.path.point_at(a + s.look_ahead) - (a == u ? here : s.path.point_at(a));
                // Dropping the height leaves only the heading, so slopes do not tilt the
                // direction.
                if (s.path_mode == PathMode::top_down_2d) dir.y = 0;
                const float n = dir.length();
                // A direction of almost no length cannot be normalised, so the current rotation is
                // kept.
                if (n > 1e-9f) o->transform().set_rotation(look_rotation(dir / n, s.up));
            }
            break;
        }
    }
}

// ---------------------------------------------------------------- pool bookkeeping

void TweenSystem::release(TweenSlot& s) {
    // A second release must not raise the generation again.
    if (!s.alive) return;
    s.alive = false;
    // Makes existing handles stale at once, although the slot itself is recycled later.
    ++s.generation;
    s.killed = true;  // its callbacks may be running: compact() releases them once nothing runs
    needs_compact_ = true;
}

// Callers must ensure busy_ is 0: this destroys callbacks that could otherwise be executing and
// moves entries that a loop could be indexing.
void TweenSystem::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        std::uint32_t index = active_[i];
        TweenSlot& s = *slots_[index];
        if (s.alive) {
            // Live entries move down in order, so the update order does not change.
            active_[out++] = index;
            continue;
        }
        s.killed = false;
        // Clearing the functions frees whatever they captured, and create relies on finding them
        // empty.
        s.set_float = nullptr;
        s.set_vec3 = nullptr;
        s.update_fn = nullptr;
        s.complete_fn = nullptr;
        s.target.reset();
        // Only from here on can the index be handed out again, so a slot is not reused while a
        // loop may still refer to it.
        free_.push_back(index);
    }
    active_.resize(out);
    needs_compact_ = false;
}

}  // namespace fr::tween
