/*
 * Lets a passenger be selected by a tap, walks it to a place in a lift and hands its weight over
 * on arrival. The lift's on_tap() calls Move_Target_POS(), which stores the lift and the target
 * and raises IS_NAV_RUNING_; update() then watches the distance and reports to the lift, unless
 * End_Walk_At_Departure() ends the walk first. Selection goes through Game_Manager's Tap_Animal
 * list, and the tutorial's progress is kept in the stored "IS_Tutorial_TAP" value, which the lifts
 * also advance.
 */
#include "game/puzzles/elevator_move_manager.hpp"

#include <string>

#include "game/flow/game_manager.hpp"
#include "game/flow/sound_manager.hpp"
#include "game/puzzles/lift_click_chk.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/transform.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

void Elevator_Move_Manager::describe(TypeInfo<Elevator_Move_Manager>& t) {
    using E = Elevator_Move_Manager;
    t.field("All_Animal", &E::All_Animal);
    t.field("All_TXT_Obj", &E::All_TXT_Obj);
    t.field("Selected_Animal", &E::Selected_Animal);
    t.field("Player_ID", &E::Player_ID);
    t.field("Tap_Tap_Tutorial_Obj", &E::Tap_Tap_Tutorial_Obj);
    t.state("IS_SELECT", &E::IS_SELECT);
    t.state("movespeed", &E::movespeed);
    t.state("IS_NAV_RUNING", &E::IS_NAV_RUNING);
    t.state("IS_TAP", &E::IS_TAP);
    t.state("Lift_Script", [](const E& e) {
        const Lift_Click_CHK* lift = e.Lift_Script();
        return lift ? lift->object().name() : std::string();
    });
    t.call("set_Number_ID", &E::set_Number_ID);
    t.call("OutLine_Remove", &E::OutLine_Remove);
}

Lift_Click_CHK* Elevator_Move_Manager::Lift_Script() const {
    return Lift_Script_.get();
}

void Elevator_Move_Manager::start() {
    Selected_Animal = choose_model_index(random(), stored_level_index(prefs()),
                                         static_cast<int>(All_Animal.size()), Selected_Animal);
    movespeed_ = 3.0f;
    shown_.show(All_Animal, All_TXT_Obj, Selected_Animal,
                "Elevator_Move_Manager on '" + object().name() + "'");
    if (ui::TextLabel* l = shown_.label()) {
        label_colour_ = l->color;
        label_colour_taken_ = true;
    }
    IS_SELECT = false;
}

void Elevator_Move_Manager::play(const char* clip) {
    if (anim::ClipPlayer* clips = shown_.clips()) clips->play(clip);
}

void Elevator_Move_Manager::update() {
    shown_.write_number(Player_ID);
    if (ui::TextLabel* l = shown_.label(); l && label_colour_taken_)
        l->color = IS_SELECT ? k_selected_number : label_colour_;
    const SceneObject* target = Navmesh_Target_.get();
    if (!target || !IS_NAV_RUNING_) return;
    // The distance covers all three axes, and exactly 0.3 counts as arrived because only a greater
    // one returns.
    if ((transform().position() - target->transform().position()).length() > k_arrival_distance) return;
    // Lowered before the lift is told, so an arrival is handled once: Navmesh_Target_ stays set,
    // and this flag is what makes later frames return early.
    IS_NAV_RUNING_ = false;
    play("Idle");
    if (Lift_Click_CHK* lift = Lift_Script_.get()) {
        // Must precede Add_People_Weight(), which may start the departure at once. A passenger
        // still listed as on the way would then be entered in the lift's load a second time.
        lift->Passenger_Off_The_Way(*this);
        lift->Add_People_Weight(Player_ID, &object());
    }
}

// ---------------------------------------------------------------- taps

void Elevator_Move_Manager::on_tap() {
    if (SceneObject* hint = Tap_Tap_Tutorial_Obj.get()) hint->set_active(false);
    // Only the value 1 advances, and it becomes 2 at once, so later taps on this or another
    // passenger do not bring the lift hint back.
    if (prefs().get_int("IS_Tutorial_TAP") == 1) {
        prefs().set_int("IS_Tutorial_TAP", 2);
        show_first_lift_hint();
    }
    if (IS_TAP_) return;
    IS_TAP_ = true;
    // The guard starts before the checks below, so a tap that is then refused, for instance
    // because the passenger is walking, also blocks further taps for 0.25 s.
    start_task(Tap_Guard());

    Game_Manager* gm = Game_Manager::instance.get();
    if (IS_NAV_RUNING_ || (gm && !gm->IS_GAME_RUNNING)) return;
    // A passenger whose lift has left is on its way out: hidden a moment later, never sent again.
    if (const Lift_Click_CHK* lift = Lift_Script_.get(); lift && lift->departed()) return;
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_Tap_CLICK_Sound();
    if (IS_SELECT) {
        if (gm) gm->NOT_Match();
        IS_SELECT = false;  // without a controller there is no list to clear it
        return;
    }
    IS_SELECT = true;
    if (!gm) return;
    // This passenger's own selection was handled above, so an entry here belongs to an earlier
    // one. It has to be dropped before this passenger is appended, or the new entry would go with
    // it.
    if (!gm->Tap_Animal.empty()) gm->NOT_Match();  // the previous selection is dropped
    gm->Tap_Animal.emplace_back(&object());
}

// on_tap() starts this only when IS_TAP_ is false and raises the flag first, so two guards do not
// overlap and neither can release the other's tap.
Task Elevator_Move_Manager::Tap_Guard() {
    co_await wait(k_tap_guard_seconds);
    IS_TAP_ = false;
}

void Elevator_Move_Manager::show_first_lift_hint() {
    const Game_Manager* gm = Game_Manager::instance.get();
    if (!gm) return;
    // An empty list, an unset entry and a lift without a hint all end with a null hint; the
    // message below tells the three apart.
    const Lift_Click_CHK* first = gm->All_Lift_Script.empty() ? nullptr : gm->All_Lift_Script.front().get();
    SceneObject* hint = first ? first->Tap_Tap_Tutorial_Obj.get() : nullptr;
    if (hint) {
        hint->set_active(true);
        return;
    }
    // The flag belongs to this passenger, so another passenger that meets the same gap reports it
    // once as well.
    if (reported_no_lift_) return;
    reported_no_lift_ = true;
    log::error("Elevator_Move_Manager on '" + object().name() + "': the lift tutorial hint is due, but " +
               (gm->All_Lift_Script.empty() ? std::string("Game_Manager's All_Lift_Script is empty")
                : !first                    ? std::string("Game_Manager's All_Lift_Script entry 0 is not set")
                         : "the first lift '" + first->object().name() + "' has no Tap_Tap_Tutorial_Obj") +
               "; no hint is shown");
}

// ---------------------------------------------------------------- walking into a lift

void Elevator_Move_Manager::Move_Target_POS(SceneObject* POS, Lift_Click_CHK* lift_Scpt) {
    // It stood in a lift (or walked to one): it leaves that lift's load as it sets off, so no
    // passenger is ever counted in two places.
    if (Lift_Click_CHK* previous = Lift_Script_.get()) {
        // The passenger may be walking or already standing inside, so both lists are cleared of
        // it; the list that lacks it loses no passenger still present. Sent again within the same
        // lift, a weight of 40 takes a load of 60 down to 20 and brings it back to 60 on arrival.
        previous->Passenger_Off_The_Way(*this);
        previous->Remove_People_Weight(Player_ID, &object());
    }
    Lift_Script_ = lift_Scpt;
    if (nav::NavAgent* agent = get_component<nav::NavAgent>(); agent && POS) {
        agent->set_destination(POS->transform().position());
    } else if (!agent && !reported_no_agent_) {
        reported_no_agent_ = true;
        log::error("Elevator_Move_Manager on '" + object().name() +
                   "': no NavAgent on the passenger, so it cannot walk into the lift");
    }
    play("run");
    Navmesh_Target_ = POS;
    IS_NAV_RUNING_ = true;
    // Registered once the walking flag is up, because End_Walk_At_Departure() does nothing without
    // it and a departing lift could not stop this walk.
    if (lift_Scpt) lift_Scpt->Passenger_On_The_Way(*this);
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->NOT_Match();
}

void Elevator_Move_Manager::End_Walk_At_Departure() {
    if (!IS_NAV_RUNING_) return;
    // With the flag down, update() can no longer see an arrival, so the weight is not added to a
    // lift that has already left.
    IS_NAV_RUNING_ = false;
    if (nav::NavAgent* agent = get_component<nav::NavAgent>()) agent->reset_path();
    play("Idle");
}

// ---------------------------------------------------------------- numbers and the tutorial

void Elevator_Move_Manager::set_Number_ID(int val) {
    Player_ID = val;
    shown_.write_number(Player_ID);
    start_task(Tutorial_Start());
}

Task Elevator_Move_Manager::Tutorial_Start() {
    co_await wait(k_tutorial_delay_seconds);
    // Read after the wait, not before: when several passengers get numbers together, the first
    // task to resume stores 1 and the others find it and stop, so one hint appears.
    if (prefs().get_int("IS_Tutorial_TAP") != 0) co_return;
    prefs().set_int("IS_Tutorial_TAP", 1);
    if (SceneObject* hint = Tap_Tap_Tutorial_Obj.get()) hint->set_active(true);
}

void Elevator_Move_Manager::OutLine_Remove() {
    // Only the flag changes here; the label gets its own colour back in the next update().
    IS_SELECT = false;
}

}  // namespace fr::game
