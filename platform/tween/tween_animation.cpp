/*
 * Turns the component's level-data fields into one tween and drives it through a stored handle.
 * Starting the component or calling one of its operations goes through ensure_tween, which builds
 * the tween on first need and otherwise returns the existing one. Most fields are copied at that
 * moment, so changing them later does not affect a tween already made. The All and ById operations
 * walk the object's components and call the same single-tween operations on each match. The
 * completion callback captures this component, so the tween has to be killed before the component
 * goes away.
 */
#include "platform/tween/tween_animation.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tween_system.hpp"

namespace fr::tween {

// The strings are the names level data refers to, so a member can be renamed freely but its string
// cannot.
void TweenAnimation::describe(TypeInfo<TweenAnimation>& t) {
    t.field("target", &TweenAnimation::target);
    t.field("kind", &TweenAnimation::kind);
    t.field("endValue", &TweenAnimation::end_value);
    t.field("relative", &TweenAnimation::relative);
    t.field("waypoints", &TweenAnimation::waypoints);
    t.field("pathType", &TweenAnimation::path_type);
    t.field("pathMode", &TweenAnimation::path_mode);
    t.field("pathResolution", &TweenAnimation::path_resolution).min(1);
    t.field("orientToPath", &TweenAnimation::orient_to_path);
    t.field("lookAhead", &TweenAnimation::look_ahead);
    t.field("duration", &TweenAnimation::duration);
    t.field("speedBased", &TweenAnimation::speed_based);
    t.field("delay", &TweenAnimation::delay).min(0);
    t.field("ease", &TweenAnimation::ease);
    t.field("loops", &TweenAnimation::loops);
    t.field("loopType", &TweenAnimation::loop_type);
    t.field("id", &TweenAnimation::id);
    t.field("autoPlay", &TweenAnimation::auto_play);
    t.field("ignoreTimeScale", &TweenAnimation::ignore_time_scale);
    t.field("onComplete", &TweenAnimation::on_complete);
    t.call("Play", &TweenAnimation::play);
    t.call("Pause", &TweenAnimation::pause);
    t.call("Restart", &TweenAnimation::restart);
    t.call("SmoothRewind", &TweenAnimation::smooth_rewind);
    t.call("Complete", &TweenAnimation::complete);
    t.call("PlayAll", &TweenAnimation::play_all);
    t.call("PauseAll", &TweenAnimation::pause_all);
    t.call("RestartAll", &TweenAnimation::restart_all);
    t.call("PlayById", &TweenAnimation::play_by_id);
    t.call("PauseById", &TweenAnimation::pause_by_id);
    t.call("RestartById", &TweenAnimation::restart_by_id);
}

TweenAnimation::~TweenAnimation() {
    // Its callback points at this component; a tween made before the component was ever woken
    // (so without on_destroy) must not outlive it.
    tween_.kill();
}

void TweenAnimation::validate() {
    // Remembered while the target still exists, so that a later empty reference can be told from
    // one that was never set.
    if (target) had_target_ = true;
    if (loops == 0) loops = 1;
    if (loops < -1) loops = -1;
    // With speed_based the value is a speed and is left alone here; the system logs a warning for
    // one at or below zero.
    if (!speed_based && duration < 0) duration = 0;
}

void TweenAnimation::start() {
    ensure_tween();
}

void TweenAnimation::on_destroy() {
    // The destructor kills again, which does nothing on a handle that is already stale.
    tween_.kill();
}

// Falls back to the component's own object, so ensure_tween must rule out a destroyed target
// before calling this.
SceneObject& TweenAnimation::animated() {
    return target ? *target : object();
}

// May return an invalid handle when the target is gone; the callers' operations then do nothing. A
// tween killed from elsewhere, for example by id through the system, is built anew from the
// current fields on the next call.
Tween& TweenAnimation::ensure_tween() {
    if (tween_.valid()) return tween_;
    // Catches a target that was assigned after validate() ran.
    if (target) had_target_ = true;
    if (had_target_ && !target) return tween_;  // its object is gone: never animate our own instead
    auto& tweens = TweenSystem::of(world());
    SceneObject& o = animated();
    switch (kind) {
        case TweenAnimationKind::move:
            tween_ = tweens.move(o, end_value, duration);
            break;
        case TweenAnimationKind::local_move:
            tween_ = tweens.move_local(o, end_value, duration);
            break;
        case TweenAnimationKind::rotate:
            tween_ = tweens.rotate(o, end_value, duration);
            break;
        case TweenAnimationKind::local_rotate:
            tween_ = tweens.rotate_local(o, end_value, duration);
            break;
        case TweenAnimationKind::scale:
            tween_ = tweens.scale(o, end_value, duration);
            break;
        case TweenAnimationKind::path:
            // Only a warning: the tween is still made, and its path will hold just the start
            // position.
            if (waypoints.empty())
                log::warning("tween: TweenAnimation on '" + object().name() +
                             "' is a path tween without waypoints");
            tween_ = tweens.path(o, waypoints, duration, path_type, path_mode, path_resolution);
            if (orient_to_path) tween_.set_orient_to_path(look_ahead);
            break;
    }
    // The order of these settings does not matter, because the system reads them when it next
    // processes the tween, not while they are chained.
    tween_.set_ease(ease)
        .set_loops(loops, loop_type)
        .set_delay(delay)
        .set_speed_based(speed_based)
        .set_relative(relative)
        .set_id(id)
        .set_ignore_time_scale(ignore_time_scale)
        .set_auto_kill(false)
        .on_complete([this] {
            // Counted before the event fires, so listeners already see the new total.
            ++completions_;
            if (trace::enabled("tween"))
                trace::emit("tween", "complete '" + object().name() + "'" + (id.empty() ? "" : " id " + id));
            on_complete.invoke();
        });
    // The system's pass skips paused tweens, so until play or restart no delay runs down and no
    // start values are taken.
    if (!auto_play) tween_.pause();
    return tween_;
}

void TweenAnimation::play() {
    // Must be read before ensure_tween, which makes the handle valid.
    bool fresh = !tween_.valid();
    Tween& t = ensure_tween();
    if (fresh || !t.is_playing()) t.play();
}

void TweenAnimation::pause() {
    ensure_tween().pause();
}
void TweenAnimation::restart() {
    // Also sets a new tween running when auto_play is off, since restart clears the pause made at
    // creation.
    ensure_tween().restart();
}
void TweenAnimation::smooth_rewind() {
    ensure_tween().smooth_rewind();
}
void TweenAnimation::complete() {
    // Works on a tween that has not started: it takes its start values, jumps to the end and fires
    // on_complete within this call.
    ensure_tween().complete();
}

// Calls op on the matching components, this one included, and returns how many there were. A null
// wanted matches regardless of id, and several components may share an id.
template <class Op>
int TweenAnimation::for_each_on_object(const std::string* wanted, Op op) {
    // The object's components visited in place (no list is made): restarting a door's tweens
    // in play allocates nothing. By index: an operation may add components (not visited).
    int n = 0;
    const auto& all = object().components();
    const std::size_t count = all.size();
    // The fixed count leaves out components added by op, and the second test stops the loop if the
    // list has become shorter.
    for (std::size_t i = 0; i < count && i < all.size(); ++i) {
        auto* a = dynamic_cast<TweenAnimation*>(all[i].get());
        // Using a component that is about to be destroyed could build it a new tween.
        if (!a || a->destroy_pending()) continue;
        if (wanted && a->id != *wanted) continue;
        op(*a);
        ++n;
    }
    return n;
}

void TweenAnimation::play_all() {
    for_each_on_object(nullptr, [](TweenAnimation& a) { a.play(); });
}
void TweenAnimation::pause_all() {
    for_each_on_object(nullptr, [](TweenAnimation& a) { a.pause(); });
}
void TweenAnimation::restart_all() {
    for_each_on_object(nullptr, [](TweenAnimation& a) { a.restart(); });
}
int TweenAnimation::play_by_id(const std::string& wanted) {
    return for_each_on_object(&wanted, [](TweenAnimation& a) { a.play(); });
}
int TweenAnimation::pause_by_id(const std::string& wanted) {
    return for_each_on_object(&wanted, [](TweenAnimation& a) { a.pause(); });
}
int TweenAnimation::restart_by_id(const std::string& wanted) {
    return for_each_on_object(&wanted, [](TweenAnimation& a) { a.restart(); });
}

}  // namespace fr::tween
