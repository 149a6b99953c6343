#pragma once
// ClipPlayer: plays named animation clips on its object and the object's descendants.
//
// Clips come from level data (`clips`) and from clip asset files (`clipAssets`, files
// {"clips": [ … ]} under the assets folder). The files are read and each clip's tracks bound to
// the objects they name when the component wakes, or earlier when code first asks for a clip (a
// model that is still hidden may be given its speeds before it is shown); a track whose object
// is missing is skipped (with one warning). A player advances only while it runs (enabled, on an
// active object). One clip plays at a time, without blending: the clip played last
// drives the properties it animates; properties it does not animate keep their values.
//
//   play("walk")        starts "walk" from its beginning, unless "walk" is already playing, in
//                       which case it carries on (so game code may call play every frame)
//   restart("Hit")      starts "Hit" from its beginning even if it is playing
//   set_speed("Run", 2.5f)  playback speed of that clip from now on (1 = as authored; it is the
//                       clip's `speed` and is kept when the clip is played again)
//   is_playing()        a clip is playing (a looping clip until stopped or replaced, a clip that
//                       plays once until its end, where its last pose stays)
// A name with no clip is never a crash: it logs one warning naming the clip and the object, once
// per object and clip name, and changes nothing.
// The pose of a play() call is applied at once; afterwards the AnimSystem advances the clip in
// frame step 6 by scaled time × speed (see anim_system.hpp). With `playAutomatically`, the
// `defaultClip` (or the first clip) starts whenever the component is enabled and nothing plays.
//
// Code that edits `clips` after the player was bound calls validate() to bind them again.
//
// Level data: clips (list of clips, see clip.hpp), clipAssets (list of asset paths),
// defaultClip (name), playAutomatically (true). Operations level data may call: Play (text),
// Restart (text), Stop, SetCurrentSpeed (number: the speed of the clip playing now).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.hpp"
#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::anim {

class ClipPlayer : public Component {
  public:
    // Level data
    std::vector<AnimationClip> clips;
    std::vector<Asset<ClipFile>> clip_assets;
    std::string default_clip;
    bool play_automatically = true;

    static void describe(TypeInfo<ClipPlayer>& t);

    void wake() override;
    void prepare_systems() override;
    void on_enable() override;
    void on_disable() override;
    void validate() override;

    /// Starts the clip from its beginning unless it is the clip playing now (which continues).
    void play(std::string_view name);
    /// Starts the clip from its beginning, whatever plays now.
    void restart(std::string_view name);
    void stop();
    /// Playback speed of a clip (negative plays it backwards); kept for later plays.
    void set_speed(std::string_view name, float speed);
    /// The speed of a clip (1 when there is no such clip).
    float speed(std::string_view name) const;
    /// Sets the speed of the clip playing now (or of the last one played).
    void set_current_speed(float speed);

    bool is_playing() const { return playing_; }
    bool is_playing(std::string_view name) const;
    bool has_clip(std::string_view name) const;
    /// The clip playing now or played last ("" before any).
    const std::string& current_clip() const;
    /// Seconds into the current clip.
    float time() const { return time_; }
    /// The clips this player knows, level data first, then those of the asset files.
    std::vector<std::string> clip_names() const;

    /// Frame step 6: advances the current clip by `seconds` × its speed and applies the pose.
    /// A clip started during `frame` does not advance in that frame.
    void advance(float seconds, std::uint64_t frame);

  private:
    // Level-data forms of the operations.
    void op_play(std::string name) { play(name); }
    void op_restart(std::string name) { restart(name); }

    struct Bound {
        AnimationClip* clip = nullptr;
        std::vector<Ref<SceneObject>> targets;  // one per track; empty Ref = skipped track
    };
    Bound* find(std::string_view name);
    const Bound* find(std::string_view name) const;
    Bound* find_or_warn(std::string_view name);
    void ensure_bound();
    void bind();
    void start_clip(Bound& b);
    void apply(const Bound& b, float time);

    std::vector<AnimationClip> asset_clips_;  // copies, so speeds are per player
    std::vector<Bound> bound_;
    std::vector<std::string> warned_;
    Bound* current_ = nullptr;
    float time_ = 0;
    bool playing_ = false;
    bool bound_once_ = false;
    std::uint64_t started_frame_ = 0;
};

}  // namespace fr::anim
