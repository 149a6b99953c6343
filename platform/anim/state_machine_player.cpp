/*
 * Reads the states and transitions of a state machine from level data and runs it by telling a
 * ClipPlayer which clip to restart and at what speed. Enabling the component puts it on the
 * AnimSystem's list and enters a starting state; play and advance then move it on, both through
 * enter. Triggers wait in raised_ between calls until advance spends them. The current state is
 * kept by name and looked up when needed, so no pointer into states is held between calls.
 */
#include "platform/anim/state_machine_player.hpp"

#include "platform/anim/anim_system.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/anim/json_read.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

namespace fr {

std::string FieldCodec<anim::AnimState>::read(const Json& j, anim::AnimState& out, LoadContext&) {
    using namespace anim::json_read;
    if (auto e = check_object(j, "a state", {"name", "clip", "speed"}); !e.empty()) return e;
    anim::AnimState s;
    if (auto e = required_string(j, "name", s.name); !e.empty()) return e;
    if (auto e = optional_string(j, "clip", s.clip); !e.empty()) return e;
    // A state may leave out its clip: {"name": "Idle"} plays the clip "Idle".
    if (s.clip.empty()) s.clip = s.name;
    if (auto e = optional_number(j, "speed", s.speed); !e.empty()) return e;
    // out is written only after every field has been read, so an error leaves the caller's state
    // as it was.
    out = std::move(s);
    return {};
}

Json FieldCodec<anim::AnimState>::write(const anim::AnimState& s) {
    return {{"name", s.name}, {"clip", s.clip}, {"speed", s.speed}};
}

std::string FieldCodec<anim::AnimTransition>::read(const Json& j, anim::AnimTransition& out, LoadContext&) {
    using namespace anim::json_read;
    if (auto e = check_object(j, "a transition", {"from", "to", "trigger", "onClipEnd"}); !e.empty())
        return e;
    anim::AnimTransition t;
    if (auto e = required_string(j, "from", t.from); !e.empty()) return e;
    if (auto e = required_string(j, "to", t.to); !e.empty()) return e;
    if (auto e = optional_string(j, "trigger", t.trigger); !e.empty()) return e;
    if (auto e = optional_bool(j, "onClipEnd", t.on_clip_end); !e.empty()) return e;
    // With neither condition, advance could never follow the transition. Both together are
    // allowed, and either one is then enough.
    if (t.trigger.empty() && !t.on_clip_end)
        return "a transition needs a \"trigger\" or \"onClipEnd\": true (" + t.from + " to " + t.to + ")";
    out = std::move(t);
    return {};
}

Json FieldCodec<anim::AnimTransition>::write(const anim::AnimTransition& t) {
    return {{"from", t.from}, {"to", t.to}, {"trigger", t.trigger}, {"onClipEnd", t.on_clip_end}};
}

}  // namespace fr

namespace fr::anim {

void StateMachinePlayer::describe(TypeInfo<StateMachinePlayer>& t) {
    t.field("states", &StateMachinePlayer::states);
    t.field("transitions", &StateMachinePlayer::transitions);
    t.field("defaultState", &StateMachinePlayer::default_state);
    t.field("clipPlayer", &StateMachinePlayer::clip_player);
    t.call("Play", &StateMachinePlayer::op_play);
    t.call("SetTrigger", &StateMachinePlayer::op_set_trigger);
    t.call("ResetTrigger", &StateMachinePlayer::op_reset_trigger);
}

// The key, not the text, decides what counts as a repeat: wake and play share "state:<name>", so a
// missing state reported at wake is not logged again by play.
void StateMachinePlayer::warn_once(const std::string& key, const std::string& text) {
    for (const auto& w : warned_)
        if (w == key) return;
    warned_.push_back(key);
    log::warning("anim: " + text + " (StateMachinePlayer on '" + object().name() + "')");
}

void StateMachinePlayer::wake() {
    // A player set by level data is kept; only an empty reference falls back to this object's own.
    if (!clip_player) clip_player = Ref<ClipPlayer>(object().get_component<ClipPlayer>());
    if (!clip_player) warn_once("#player", "no ClipPlayer to play the states' clips");
    for (const auto& t : transitions) {
        if (t.from != "*" && !find_state(t.from))
            warn_once("state:" + t.from, "a transition leaves the unknown state \"" + t.from + "\"");
        // "*" has no special meaning as a target, so it is looked up like any other name.
        if (!find_state(t.to))
            warn_once("state:" + t.to, "a transition leads to the unknown state \"" + t.to + "\"");
    }
}

void StateMachinePlayer::prepare_systems() {
    world().prepare_system<AnimSystem>();
}

void StateMachinePlayer::on_enable() {
    AnimSystem::of(world()).state_machines().add(this);
    // A state entered by an earlier enable, or by play before the first one, is kept; the default
    // must not replace it.
    if (entered_ || states.empty()) return;
    const AnimState* s = default_state.empty() ? &states.front() : find_state(default_state);
    if (!s) {
        warn_once("state:" + default_state, "no state named \"" + default_state + "\"");
        s = &states.front();
    }
    enter(*s);
}

void StateMachinePlayer::on_disable() {
    AnimSystem::of(world()).state_machines().remove(this);
}

// With duplicate names the first in list order wins. The pointer leads into states, so it must not
// outlive a change to that vector.
const AnimState* StateMachinePlayer::find_state(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void StateMachinePlayer::enter(const AnimState& s) {
    current_ = s.name;
    entered_ = true;
    // Played before it woke (a hidden object set up by code): find the player now.
    if (!clip_player) clip_player = Ref<ClipPlayer>(object().get_component<ClipPlayer>());
    if (ClipPlayer* p = clip_player.get()) {
        p->set_speed(s.clip, s.speed);
        p->restart(s.clip);
    }
}

void StateMachinePlayer::play(std::string_view state) {
    if (const AnimState* s = find_state(state)) {
        enter(*s);
        return;
    }
    warn_once("state:" + std::string(state), "no state named \"" + std::string(state) + "\"");
}

void StateMachinePlayer::set_trigger(std::string_view trigger) {
    bool used = false;
    for (const auto& t : transitions) used |= t.trigger == trigger;
    if (!used) {
        warn_once("trigger:" + std::string(trigger),
                  "no transition uses the trigger \"" + std::string(trigger) + "\"");
        return;
    }
    // raised_ holds a trigger at most once, so setting it twice still allows one transition, and
    // reset_trigger can stop at its first match.
    if (!is_trigger_set(trigger)) raised_.emplace_back(trigger);
}

void StateMachinePlayer::reset_trigger(std::string_view trigger) {
    for (auto it = raised_.begin(); it != raised_.end(); ++it)
        if (*it == trigger) {
            raised_.erase(it);
            return;
        }
}

bool StateMachinePlayer::is_trigger_set(std::string_view trigger) const {
    for (const auto& r : raised_)
        if (r == trigger) return true;
    return false;
}

void StateMachinePlayer::advance() {
    if (!entered_) return;
    const AnimState* here = find_state(current_);
    ClipPlayer* p = clip_player.get();
    // Ended means the player is no longer playing this state's clip, which also covers another
    // clip started on it directly. Without a player or a known state this is false, leaving only
    // triggers to move the machine.
    const bool clip_ended = here && p && !(p->is_playing() && p->current_clip() == here->clip);
    for (const auto& t : transitions) {
        if (t.from != "*" && t.from != current_) continue;
        bool go = false;
        // Only the transition that is followed spends its trigger. With "a" and "b" both raised
        // and a matching transition for each, this frame takes the one listed first and the other
        // trigger stays raised.
        if (!t.trigger.empty() && is_trigger_set(t.trigger)) {
            reset_trigger(t.trigger);
            go = true;
        } else if (t.on_clip_end && clip_ended) {
            go = true;
        }
        if (!go) continue;
        if (const AnimState* next = find_state(t.to)) enter(*next);
        return;
    }
}

}  // namespace fr::anim
