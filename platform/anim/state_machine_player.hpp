#pragma once
// StateMachinePlayer: an animation state machine over the clips of a ClipPlayer.
//
// Each state plays one clip of the ClipPlayer (`clipPlayer`, default: the one on this object) at
// the state's speed. Transitions lead from a state ("*" = from any state) to another, either when
// a trigger is set or when the state's clip has played to its end (`onClipEnd`, for clips that
// play once). The machine enters `defaultState` (or the first state) when it is first enabled.
//
//   set_trigger("collect")  raises a trigger; it stays raised until a transition uses it (or
//                           reset_trigger), as triggers do in every state machine editor
//   play("CoinCollect")     enters that state at once, from the beginning of its clip, whatever
//                           the transitions say
// Transitions are followed in frame step 6, after the clip players advanced (anim_system.hpp):
// at most one per frame, the first in list order whose source matches the current state and
// whose condition holds. Entering a state restarts its clip (its first pose applies at once) and
// sets that clip's speed to the state's speed.
// Unknown state names (in play, in transitions) and triggers that no transition uses log one
// warning each, naming the object; nothing crashes. Without a ClipPlayer the machine still
// changes state (one warning).
//
// Level data:
//   states       [{"name": "Idle", "clip": "idle", "speed": 1}, …]
//   transitions  [{"from": "Idle", "to": "CoinCollect", "trigger": "collect"},
//                 {"from": "CoinCollect", "to": "Idle", "onClipEnd": true}, …]
//   defaultState "Idle";  clipPlayer  a reference to a ClipPlayer (optional)
// Operations level data may call: Play (text), SetTrigger (text), ResetTrigger (text).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::anim {

class ClipPlayer;

struct AnimState {
    std::string name;
    std::string clip;
    float speed = 1.0f;
};

struct AnimTransition {
    std::string from;  // a state name, or "*" for any state
    std::string to;
    std::string trigger;  // "" when the transition waits for the clip's end
    bool on_clip_end = false;
};

class StateMachinePlayer : public Component {
  public:
    // Level data
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::string default_state;
    Ref<ClipPlayer> clip_player;

    static void describe(TypeInfo<StateMachinePlayer>& t);

    void wake() override;
    void prepare_systems() override;
    void on_enable() override;
    void on_disable() override;

    /// Enters the state at once (its clip from the beginning).
    void play(std::string_view state);
    void set_trigger(std::string_view trigger);
    void reset_trigger(std::string_view trigger);
    bool is_trigger_set(std::string_view trigger) const;
    const std::string& current_state() const { return current_; }
    bool is_in_state(std::string_view state) const { return current_ == state; }

    /// Frame step 6, after the clip players: follows at most one transition.
    void advance();

  private:
    // Level-data forms of the operations.
    void op_play(std::string state) { play(state); }
    void op_set_trigger(std::string trigger) { set_trigger(trigger); }
    void op_reset_trigger(std::string trigger) { reset_trigger(trigger); }

    const AnimState* find_state(std::string_view name) const;
    void enter(const AnimState& s);
    void warn_once(const std::string& key, const std::string& text);

    std::string current_;
    std::vector<std::string> raised_;
    std::vector<std::string> warned_;
    bool entered_ = false;
};

}  // namespace fr::anim

namespace fr {
template <>
struct FieldCodec<anim::AnimState> : FieldCodecDefaults<anim::AnimState> {
    static constexpr const char* kind = "a state {\"name\", \"clip\", \"speed\"}";
    static std::string read(const Json& j, anim::AnimState& out, LoadContext&);
    static Json write(const anim::AnimState& s);
};
template <>
struct FieldCodec<anim::AnimTransition> : FieldCodecDefaults<anim::AnimTransition> {
    static constexpr const char* kind = "a transition {\"from\", \"to\", \"trigger\" or \"onClipEnd\"}";
    static std::string read(const Json& j, anim::AnimTransition& out, LoadContext&);
    static Json write(const anim::AnimTransition& t);
};
}  // namespace fr
