#pragma once
// Lift_Click_CHK: a lift of fixed weight capacity that numbered passengers walk into
// (Elevator_Move_Manager; a passenger's number is its weight in kilograms).
//
// Tap: hides the lift's tutorial hint and moves the stored "IS_Tutorial_TAP" from 2 to 3. With a
// Game_Manager present and a passenger selected (the first entry of Tap_Animal), the passenger is
// sent to the lift's next free standing place (All_POS_Obj, in list order) and the place is used
// up. The tap does not look at IS_GAME_RUNNING and plays no sound; a lift whose places are used up
// ignores taps; a departed lift takes none (its box collider is off).
// Every frame: Total_KG_txt shows Current_KG, "/", Lift_KG, "KG" ("40/100KG").
// Arrival (Add_People_Weight): the passenger joins lift_People and its weight the load. Then
//   load = capacity            label red, doors close, the lift leaves (_Door_Close_And_Lift_Start)
//   load < capacity, 4 or more  the attempt fails (IS_TimeOVer false, GameOver)
//   load > capacity            label red, the attempt fails
// Departure: the box collider goes off, every door restarts its tweens with id "2" (the closing;
// only the doors' own tween components), the lift's own tween components all restart (it leaves),
// and 1 s later every passenger in lift_People is hidden. What the leaving tween does when it
// completes (count the departure, end the level) is level data.
//
// Passengers on their way in when the lift departs: their walk ends at the departure and they
// leave with the lift: they join lift_People (hidden with the others 1 s later) without adding
// their weight, since the lift was already full. A passenger that stood in this lift and is sent
// to another place (here or in another lift) leaves this lift's load when it sets off
// (Remove_People_Weight), so one passenger is never counted twice. Places are handed out in list
// order and not handed back.
//
// Run-time state, read-only: Cur_ID, Current_KG, people (passengers in lift_People), departed.
// Main thread only; the hide step waits in scaled time.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

class Elevator_Move_Manager;

class Lift_Click_CHK : public Component {
  public:
    static constexpr Color k_full_colour{1, 0, 0, 1};
    static constexpr float k_hide_people_seconds = 1.0f;
    /// More than this many passengers without an exact fill fails the attempt.
    static constexpr int k_most_people = 3;

    // --- level data and state, in declaration order ----------------------------------------------
    std::vector<Ref<SceneObject>> All_POS_Obj;
    // Cur_ID (private)
    Ref<ui::TextLabel> Total_KG_txt;
    int Lift_KG = 0;
    int Current_KG = 0;
    std::vector<Ref<SceneObject>> Door_Anim_Obj;
    std::vector<Ref<SceneObject>> lift_People;
    Ref<SceneObject> Tap_Tap_Tutorial_Obj;

    static void describe(TypeInfo<Lift_Click_CHK>& t);

    /// A passenger arrived: its weight joins the load; an exact fill departs, an overload or a
    /// fourth passenger fails the attempt.
    void Add_People_Weight(int weight, SceneObject* people);
    /// Closes the doors and sends the lift off; its passengers are hidden 1 s later.
    void _Door_Close_And_Lift_Start();
    void Set_Lift_KG_Capecity(int kg_val);

    /// A passenger that stood here and walks off to another place: it leaves lift_People and its
    /// weight the load. Nothing happens for a passenger that is not in the lift.
    void Remove_People_Weight(int weight, SceneObject* people);
    /// A passenger sent to one of this lift's places (called by the passenger as it sets off).
    void Passenger_On_The_Way(Elevator_Move_Manager& passenger);
    /// The passenger no longer walks here (arrived, or sent elsewhere).
    void Passenger_Off_The_Way(Elevator_Move_Manager& passenger);
    /// True when `people` stands in this lift (is in lift_People).
    bool holds(const SceneObject& people) const;

    // --- the private state, readable -------------------------------------------------------------
    /// Index of the next free place.
    int Cur_ID() const { return Cur_ID_; }
    int people() const { return static_cast<int>(lift_People.size()); }
    /// The lift has filled exactly and left.
    bool departed() const { return departed_; }

    void start() override;
    void update() override;
    void on_tap() override;

  private:
    Task Hide_People();
    void fail_attempt();

    int Cur_ID_ = 0;
    bool departed_ = false;
    std::vector<Ref<Elevator_Move_Manager>> on_the_way_;
    std::vector<Ref<Elevator_Move_Manager>> walking_;  // on_the_way_ while a departure takes it
    int shown_kg_ = -1, shown_capacity_ = -1;
};

}  // namespace fr::game
