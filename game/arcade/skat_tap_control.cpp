/*
 * Takes one runner from a tap to a hit, a failure or an escape. on_tap() passes a tap on only
 * during a running attempt, Tap_To_Move() puts the object on a path tween, and on_trigger_enter()
 * decides how the run ends. IS_Running is the gate they share: a tap sets it and a runner or
 * signal contact clears it, so further taps or such contacts do not act twice on one run. Clips
 * and effects go through the character script, failures through Game_Manager.
 */
#include "game/arcade/skat_tap_control.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/sound_manager.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/tween/tween_animation.hpp"
#include "platform/tween/tween_system.hpp"

namespace fr::game {

void Skat_Tap_Control::describe(TypeInfo<Skat_Tap_Control>& t) {
    t.field("Path_Parent_Obj", &Skat_Tap_Control::Path_Parent_Obj);
    t.field("pathtype", &Skat_Tap_Control::pathtype);
    t.field("Speed_Duration", &Skat_Tap_Control::Speed_Duration);
    t.field("arrow_obj", &Skat_Tap_Control::arrow_obj);
    t.field("Next_Tutorial_Info_Obj", &Skat_Tap_Control::Next_Tutorial_Info_Obj);
    t.field("Prev_arrow_Obj", &Skat_Tap_Control::Prev_arrow_Obj);
    t.state("IS_Running", &Skat_Tap_Control::IS_Running);
    t.state("skat_Char_Script", &Skat_Tap_Control::skat_Char_Script);
    t.state("escaped", &Skat_Tap_Control::escaped);
    t.call("Tap_To_Move", &Skat_Tap_Control::Tap_To_Move);
    t.call("Comp_Score_INC", &Skat_Tap_Control::Comp_Score_INC);
}

void Skat_Tap_Control::start() {
    IS_Running = false;
    skat_Char_Script = Ref<Skat_Char_Anim>(object().get_component_in_children<Skat_Char_Anim>());
    // Room for the lane's points now, so the first tap allocates nothing.
    if (SceneObject* lane = Path_Parent_Obj.get()) waypoints_.reserve(lane->transform().children().size());
}

// May return null, so callers must check the result; the absence is logged once per runner, not on
// each tap.
Game_Manager* Skat_Tap_Control::level_controller() {
    Game_Manager* gm = Game_Manager::instance.get();
    if (!gm && !reported_missing_controller_) {
        reported_missing_controller_ = true;
        log::error("Skat_Tap_Control on '" + object().name() +
                   "': there is no Game_Manager in the scene; taps on this runner are ignored");
    }
    return gm;
}

// Tap_To_Move() is also bound as a call of its own, and a call made that way skips both checks
// here.
void Skat_Tap_Control::on_tap() {
    if (!enabled()) return;
    Game_Manager* gm = level_controller();
    if (gm && gm->IS_GAME_RUNNING) Tap_To_Move();
}

void Skat_Tap_Control::Tap_To_Move() {
    if (IS_Running) return;
    IS_Running = true;
    if (SceneObject* hint = Next_Tutorial_Info_Obj.get()) {
        const SceneObject* previous = Prev_arrow_Obj.get();
        // The next hint waits for the previous arrow: it appears if that arrow is unset or hidden,
        // and is left as it is while the arrow still shows.
        if (!previous || !previous->active_self()) hint->set_active(true);
    }
    if (SceneObject* arrow = arrow_obj.get()) arrow->set_active(false);
    if (Skat_Char_Anim* character = skat_Char_Script.get()) character->Play_Run_Animation();
    if (Sound_Manager* sound = Sound_Manager::instance.get()) sound->BT_Tap_CLICK_Sound();

    // Rebuilt on each tap from the points' current world positions, so a lane that has moved is
    // followed. Clearing keeps the capacity reserved in start().
    waypoints_.clear();
    if (SceneObject* lane = Path_Parent_Obj.get())
        for (Transform* point : lane->transform().children()) waypoints_.push_back(point->position());
    if (waypoints_.empty()) {
        if (!reported_missing_lane_)
            log::error(
                "Skat_Tap_Control on '" + object().name() +
                "': its lane has no waypoints (Path_Parent_Obj with one child per point); it does not move");
        reported_missing_lane_ = true;
        return;
    }
    // set_speed_based() makes Speed_Duration count as a speed, so a longer lane takes longer to
    // run.
    tween::TweenSystem::of(world())
        .path(object(), waypoints_, Speed_Duration, pathtype, tween::PathMode::full_3d, k_path_resolution)
        .set_orient_to_path(k_look_ahead)
        .set_speed_based();
}

// Leaves the runner ready for another try: with IS_Running false and the arrow back, the next tap
// can start it again.
void Skat_Tap_Control::NO_Space_ForRun() {
    IS_Running = false;
    if (SceneObject* arrow = arrow_obj.get()) arrow->set_active(true);
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->Vibrate_Call();
    if (Sound_Manager* sound = Sound_Manager::instance.get()) sound->BT_Wrong_TAP_Sound();
}

void Skat_Tap_Control::fail_here() {
    NO_Space_ForRun();
    if (Game_Manager* gm = Game_Manager::instance.get()) {
        // Raised before GameOver(), so the flag is already set while that call runs.
        gm->IS_TimeOVer = true;
        gm->GameOver();
    }
}

void Skat_Tap_Control::on_trigger_enter(physics::Collider& other) {
    SceneObject& o = other.object();
    auto& tweens = tween::TweenSystem::of(world());
    if (Skat_Tap_Control* runner = o.get_component<Skat_Tap_Control>()) {
        // A runner that stands still does nothing in its own callback; the moving one is sent back
        // and makes the other play its hit clip.
        if (IS_Running) {
            IS_Running = false;
            // Called before the rewind, so the effect detaches at the place of the hit and not
            // somewhere on the way back.
            if (Skat_Char_Anim* character = skat_Char_Script.get()) character->Call_Hit_Particle_Effect();
            tweens.smooth_rewind_all(object());
            NO_Space_ForRun();
            if (Skat_Char_Anim* their = runner->skat_Char_Script.get()) their->Play_Hit_Animation();
        }
    } else if (o.compare_tag("Signal_RED") && IS_Running) {
        IS_Running = false;
        if (Skat_Char_Anim* character = skat_Char_Script.get()) character->Call_Hit_Particle_Effect();
        // Paused, not rewound as after hitting a runner: the attempt ends here, so the runner
        // stays where it met the signal.
        tweens.pause_all(object());
        fail_here();
    } else if (o.compare_tag("Signal_RED_POEPLE") && IS_Running) {
        IS_Running = false;
        if (Skat_Char_Anim* character = skat_Char_Script.get()) character->Call_Hit_Particle_Effect();
        tweens.pause_all(object());
        // The pedestrian walks on a tween authored in level data: on its object or above it.
        if (auto* walk = o.get_component_in_parent<tween::TweenAnimation>(true)) walk->pause();
        // Covers tweens running on the touched object itself; the step above reaches only the one
        // TweenAnimation it found.
        tweens.pause_all(o);
        if (auto* clips = o.get_component_in_children<anim::ClipPlayer>(true)) clips->play("KILL");
        fail_here();
    }

    // Stands outside the chain above and does not ask for IS_Running, so the edge is tested after
    // any of those branches too.
    if (!o.compare_tag("Screen_Collider")) return;
    const Game_Manager* gm = level_controller();
    if (!gm || !gm->IS_GAME_RUNNING) return;
    if (auto* box = object().get_component<physics::BoxCollider>()) box->set_enabled(false);
    // Nothing in these methods clears the flag or turns the box on again, so an escape is final
    // for this runner; Runner_Escape_Counter picks it up by polling.
    escaped_ = true;
    if (Skat_Char_Anim* character = skat_Char_Script.get()) character->Escape_to_Coin_Effect();
}

}  // namespace fr::game
