/*
 * Sends the selected passenger to the next place in the lift, sums the weights of those who
 * arrive, and departs when the sum equals Lift_KG. A passenger passes from on_the_way_ to
 * lift_People: Move_Target_POS() enters it in the first, and its arrival moves it to the second
 * through Passenger_Off_The_Way() and Add_People_Weight(). Too much weight or too many people ends
 * the attempt through Game_Manager. Once departed_ is set, taps send nobody and the load can no
 * longer be reduced.
 */
#include "game/puzzles/lift_click_chk.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "game/flow/game_manager.hpp"
#include "game/puzzles/elevator_move_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/tween/tween_animation.hpp"

namespace fr::game {

void Lift_Click_CHK::describe(TypeInfo<Lift_Click_CHK>& t) {
    using L = Lift_Click_CHK;
    t.field("All_POS_Obj", &L::All_POS_Obj);
    t.field("Total_KG_txt", &L::Total_KG_txt);
    t.field("Lift_KG", &L::Lift_KG);
    t.field("Door_Anim_Obj", &L::Door_Anim_Obj);
    t.field("Tap_Tap_Tutorial_Obj", &L::Tap_Tap_Tutorial_Obj);
    t.state("Cur_ID", &L::Cur_ID);
    t.state("Current_KG", &L::Current_KG);
    t.state("people", &L::people);
    t.state("departed", &L::departed);
    t.call("_Door_Close_And_Lift_Start", &L::_Door_Close_And_Lift_Start);
    t.call("Set_Lift_KG_Capecity", &L::Set_Lift_KG_Capecity);
}

void Lift_Click_CHK::start() {
    Cur_ID_ = 0;
    Current_KG = 0;
    // Room for a full lift and the passengers on their way, so taps in play allocate nothing.
    lift_People.reserve(k_most_people + 4);
    on_the_way_.reserve(k_most_people + 4);
    walking_.reserve(k_most_people + 4);
}

void Lift_Click_CHK::update() {
    ui::TextLabel* label = Total_KG_txt.get();
    if (!label || (Current_KG == shown_kg_ && Lift_KG == shown_capacity_)) return;
    // "40/100KG", written only when a number changed and without formatting objects.
    char buffer[40];
    // A 32-bit int needs at most 11 characters, so 16 for each number is ample, and 16 + 1 + 16 +
    // 2 = 35 fits the buffer of 40.
    char* p = std::to_chars(buffer, buffer + 16, Current_KG).ptr;
    *p++ = '/';
    p = std::to_chars(p, p + 16, Lift_KG).ptr;
    *p++ = 'K';
    *p++ = 'G';
    label->text.assign(buffer, p);
    shown_kg_ = Current_KG;
    shown_capacity_ = Lift_KG;
}

void Lift_Click_CHK::on_tap() {
    if (SceneObject* hint = Tap_Tap_Tutorial_Obj.get()) hint->set_active(false);
    // Done before the checks below, so the tutorial advances even when this tap sends nobody.
    if (prefs().get_int("IS_Tutorial_TAP") == 2) prefs().set_int("IS_Tutorial_TAP", 3);
    Game_Manager* gm = Game_Manager::instance.get();
    if (!gm || departed_) return;
    // Cur_ID_ is the index of the next place to hand out. With four places it runs from 0 to 3,
    // and at 4 further taps send nobody.
    if (gm->Tap_Animal.empty() || Cur_ID_ >= static_cast<int>(All_POS_Obj.size())) return;
    SceneObject* listed = gm->Tap_Animal.front().get();
    auto* passenger = listed ? listed->get_component<Elevator_Move_Manager>() : nullptr;
    if (!passenger) return;  // not a passenger (or gone): nothing to send
    SceneObject* place = All_POS_Obj[static_cast<std::size_t>(Cur_ID_)].get();
    if (!place) {
        log::error("Lift_Click_CHK on '" + object().name() + "': All_POS_Obj entry " +
                   std::to_string(Cur_ID_) + " is not set; the place is skipped");
        // The tap is spent on the skip: the passenger stays selected, and the next tap tries the
        // following place.
        ++Cur_ID_;
        return;
    }
    passenger->Move_Target_POS(place, this);
    ++Cur_ID_;
}

// ---------------------------------------------------------------- load

void Lift_Click_CHK::Add_People_Weight(int weight, SceneObject* people) {
    // Listed before the weight is compared, so the passenger whose arrival completes the load is
    // among those Hide_People() later hides.
    if (people) lift_People.emplace_back(people);
    Current_KG += weight;
    // With a capacity of 100 and a load of 60, adding 40 departs, 30 leaves the lift waiting at
    // 90, and 50 makes 110 and fails below. An exact load departs whatever the head count, since
    // that limit is tested only in the else branch.
    if (Current_KG == Lift_KG) {
        if (ui::TextLabel* label = Total_KG_txt.get()) label->color = k_full_colour;
        _Door_Close_And_Lift_Start();
    } else if (static_cast<int>(lift_People.size()) > k_most_people) {
        fail_attempt();
    }
    if (Current_KG > Lift_KG) {
        if (ui::TextLabel* label = Total_KG_txt.get()) label->color = k_full_colour;
        fail_attempt();
    }
}

void Lift_Click_CHK::fail_attempt() {
    if (Game_Manager* gm = Game_Manager::instance.get()) {
        // Cleared first, so GameOver() runs with the flag already false.
        gm->IS_TimeOVer = false;
        gm->GameOver();
    }
}

void Lift_Click_CHK::Remove_People_Weight(int weight, SceneObject* people) {
    // After departure the list must stay whole, because Hide_People() still has to go through it;
    // a passenger taken out now would remain visible.
    if (!people || departed_) return;
    auto it = std::find_if(lift_People.begin(), lift_People.end(),
                           [&](const Ref<SceneObject>& r) { return r.get() == people; });
    // Reached by a passenger that was still walking here: its weight was never added, so
    // subtracting it would make the load too small.
    if (it == lift_People.end()) return;
    lift_People.erase(it);
    Current_KG -= weight;
}

bool Lift_Click_CHK::holds(const SceneObject& people) const {
    return std::any_of(lift_People.begin(), lift_People.end(),
                       [&](const Ref<SceneObject>& r) { return r.get() == &people; });
}

void Lift_Click_CHK::Set_Lift_KG_Capecity(int kg_val) {
    Lift_KG = kg_val;
}

void Lift_Click_CHK::Passenger_On_The_Way(Elevator_Move_Manager& passenger) {
    // Removing first keeps a passenger from being listed twice.
    Passenger_Off_The_Way(passenger);
    on_the_way_.emplace_back(&passenger);
}

void Lift_Click_CHK::Passenger_Off_The_Way(Elevator_Move_Manager& passenger) {
    // Empty references are dropped in the same pass, so passengers that no longer exist do not
    // pile up in the list.
    std::erase_if(on_the_way_,
                  [&](const Ref<Elevator_Move_Manager>& r) { return !r || r.get() == &passenger; });
}

// ---------------------------------------------------------------- departure

void Lift_Click_CHK::_Door_Close_And_Lift_Start() {
    if (departed_) return;  // a lift leaves once
    // Set before the doors and the walkers are handled, so any further call during or after the
    // departure returns at the test above.
    departed_ = true;
    if (auto* box = get_component<physics::BoxCollider>()) box->set_enabled(false);
    for (const auto& door : Door_Anim_Obj) {
        SceneObject* d = door.get();
        if (!d) continue;
        auto* tween = d->get_component<tween::TweenAnimation>();
        if (!tween) {
            log::error("Lift_Click_CHK on '" + object().name() + "': the door '" + d->name() +
                       "' (Door_Anim_Obj) has no TweenAnimation to close it");
            // A door without a tween is reported and passed over; the remaining doors still close
            // and the departure goes on.
            continue;
        }
        tween->restart_by_id("2");
    }
    // Passengers still walking in leave with the lift: their walk ends here (their place moves
    // away with the lift, so they would never arrive) and they are hidden with the others.
    // Swapped into a kept list (not moved out), so both keep their room and a departure
    // allocates nothing.
    walking_.swap(on_the_way_);
    on_the_way_.clear();
    for (const auto& p : walking_)
        if (Elevator_Move_Manager* passenger = p.get()) {
            passenger->End_Walk_At_Departure();
            // Only the list grows, not Current_KG: with 100 of 100 aboard and a passenger of 30
            // still walking, the load stays at 100 and the capacity test is not run again.
            lift_People.emplace_back(&passenger->object());
        }
    walking_.clear();
    // Started after the walkers have joined lift_People, although the task reads that list only
    // when its wait is over.
    start_task(Hide_People());
    if (auto* own = get_component<tween::TweenAnimation>()) own->restart_all();
}

Task Lift_Click_CHK::Hide_People() {
    co_await wait(k_hide_people_seconds);
    for (const auto& p : lift_People)
        if (SceneObject* o = p.get()) o->set_active(false);
}

}  // namespace fr::game
