#pragma once
// TweenAnimation: a tween authored in level data — a door that closes, a lift that leaves, a
// pedestrian that walks its round, a platform that sinks.
//
// The component makes its tween when it starts (the frame after it is first enabled) or when it
// is first played, whichever comes first; with `autoPlay` it runs at once, otherwise it waits
// paused for Play / Restart. Its start values are taken when it first runs (so a lift tween
// restarted later starts from where the lift stands then). The tween is never auto-killed: it
// stays after completing so that Restart and SmoothRewind work again and again. It is killed when
// the component is destroyed. When its `target` object is destroyed, the tween goes with it and
// the operations do nothing from then on.
//
// Level data (fields by their level-data names):
//   target          object to animate (none: this component's object)
//   kind            "move" | "localMove" (position), "rotate" | "localRotate" (Euler degrees),
//                   "scale" (local scale), "path" (world position along `waypoints`)
//   endValue        [x, y, z]: the end position, Euler angles or scale (with `relative`: an offset)
//   relative        endValue and waypoints are offsets from the start value
//   waypoints       path points after the start, world positions (relative: offsets)
//   pathType        "linear" | "catmullRom" | "cubicBezier" (or 0, 1, 2); pathMode "full3D" |
//                   "topDown2D"; pathResolution pieces per curved segment (10)
//   orientToPath, lookAhead   turn along the path, looking lookAhead (fraction) ahead
//   duration        seconds per loop, or units per second with speedBased
//   delay           seconds before it starts
//   ease            an easing name (tween/easing.hpp), default "outQuad"
//   loops, loopType 1 = once, −1 = forever; "restart" | "yoyo" | "incremental"
//   id              a name for the ...ById operations ("2" for a lift door's closing)
//   autoPlay        run as soon as the component starts (default true)
//   ignoreTimeScale run in unscaled time (interface animations)
//   onComplete      calls made each time the tween completes
// Operations level data may call: Play, Pause, Restart, SmoothRewind, Complete,
// PlayAll / PauseAll / RestartAll (every TweenAnimation on this object), and PlayById,
// PauseById, RestartById (text argument: those TweenAnimations on this object whose id matches).
// The ById and All operations act on this object's components only, never on other objects.
// "Play" starts or resumes; on a tween that has completed it does nothing (use Restart).

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/event.hpp"
#include "platform/core/type_info.hpp"
#include "platform/tween/path.hpp"
#include "platform/tween/tween.hpp"

namespace fr::tween {

enum class TweenAnimationKind { move, local_move, rotate, local_rotate, scale, path };

class TweenAnimation : public Component {
  public:
    // Level data
    Ref<SceneObject> target;
    TweenAnimationKind kind = TweenAnimationKind::move;
    Vec3 end_value;
    bool relative = false;
    std::vector<Vec3> waypoints;
    PathType path_type = PathType::linear;
    PathMode path_mode = PathMode::full_3d;
    int path_resolution = 10;
    bool orient_to_path = false;
    float look_ahead = 0.01f;
    float duration = 1.0f;
    bool speed_based = false;
    float delay = 0.0f;
    Ease ease = k_default_ease;
    int loops = 1;
    LoopType loop_type = LoopType::restart;
    std::string id;
    bool auto_play = true;
    bool ignore_time_scale = false;
    Event<> on_complete;

    ~TweenAnimation() override;
    static void describe(TypeInfo<TweenAnimation>& t);

    void start() override;
    void on_destroy() override;
    void validate() override;

    // --- this component's tween ------------------------------------------------------------
    void play();
    void pause();
    void restart();
    void smooth_rewind();
    void complete();
    bool is_playing() const { return tween_.is_playing(); }
    bool is_complete() const { return tween_.is_complete(); }
    /// The tween (made on first use; an invalid handle before that).
    Tween tween() const { return tween_; }
    /// Times this component's tween has completed.
    int completions() const { return completions_; }

    // --- the TweenAnimations of this object ------------------------------------------------
    void play_all();
    void pause_all();
    void restart_all();
    /// Returns how many components matched.
    int play_by_id(const std::string& id);
    int pause_by_id(const std::string& id);
    int restart_by_id(const std::string& id);

  private:
    Tween& ensure_tween();
    SceneObject& animated();
    template <class Op>
    int for_each_on_object(const std::string* id, Op op);

    Tween tween_;
    int completions_ = 0;
    bool had_target_ = false;  // `target` named another object, which may since have been destroyed
};

}  // namespace fr::tween

namespace fr {
template <>
struct EnumNames<tween::TweenAnimationKind> {
    using K = tween::TweenAnimationKind;
    static constexpr std::pair<K, const char*> values[] = {
        {K::move, "move"},     {K::local_move, "localMove"},
        {K::rotate, "rotate"}, {K::local_rotate, "localRotate"},
        {K::scale, "scale"},   {K::path, "path"},
    };
};
}  // namespace fr
