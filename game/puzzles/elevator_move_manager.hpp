#pragma once
// Elevator_Move_Manager: a numbered passenger (its number is its weight in kilograms) that the
// player selects with a tap and then sends into a lift (Lift_Click_CHK) with a tap on the lift.
// At most one passenger is selected: Game_Manager's shared list Tap_Animal holds it. Tapping
// another passenger moves the selection (NOT_Match drops the old one), tapping the selected one
// clears it.
//
// Before the first frame: the model chosen by level index (tap_models.hpp) and its label shown.
// Tap, in order: hides its tutorial hint; moves the stored "IS_Tutorial_TAP" from 1 to 2 and shows
// the first lift's hint (Game_Manager's All_Lift_Script entry 0); ignores a tap within 0.25 s of
// the last counted one (the tutorial steps above still happen); ignores taps while it walks to a
// lift, once its lift has departed, and while a Game_Manager's attempt is not running; then the
// click sound and the selection protocol.
// Move_Target_POS: the navigation agent on the passenger walks it to the place; the model plays
// "run"; the selection is cleared (NOT_Match) so the next passenger can be chosen meanwhile. A
// passenger that stood in a lift leaves that lift's load as it sets off.
// Every frame: the label shows Player_ID; a walking passenger within 0.3 of its place (measured
// to the place's current position) stops, plays "Idle" and is added to its lift
// (Add_People_Weight). A lift that departs while the passenger is still on its way ends the walk
// (End_Walk_At_Departure): the passenger leaves with the lift (see lift_click_chk.hpp).
// set_Number_ID: the number and label, then the tutorial start step: 0.5 s later, with
// "IS_Tutorial_TAP" at 0, it stores 1 and shows this passenger's hint.
//
// A selected passenger's number turns yellow. Errors that level data can cause (no navigation
// agent on a passenger that is sent; an empty All_Lift_Script when the lift hint is due) are
// reported once, naming the object and the field, and the rest goes on.
// Run-time state, read-only: IS_SELECT, movespeed, IS_NAV_RUNING, IS_TAP, and Lift_Script (the name
// of the lift it stands in or walks to; "" before it is sent). Player_ID is level data.

#include <vector>

#include "game/flow/tap_selectable.hpp"
#include "game/puzzles/tap_models.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"

namespace fr::game {

class Lift_Click_CHK;

class Elevator_Move_Manager : public Component, public TapSelectable {
  public:
    static constexpr float k_tap_guard_seconds = 0.25f;
    static constexpr float k_arrival_distance = 0.3f;
    static constexpr float k_tutorial_delay_seconds = 0.5f;
    static constexpr Color k_selected_number{1, 0.85f, 0.1f, 1};

    // --- level data and state, in declaration order ----------------------------------------------
    std::vector<Ref<SceneObject>> All_Animal;
    std::vector<Ref<SceneObject>> All_TXT_Obj;
    int Selected_Animal = 0;
    int Player_ID = 0;
    bool IS_SELECT = false;
    // movespeed (private)
    Ref<SceneObject> Tap_Tap_Tutorial_Obj;
    // Navmesh_Target, IS_NAV_RUNING, IS_TAP, Lift_Script (private)

    static void describe(TypeInfo<Elevator_Move_Manager>& t);

    /// Sends the passenger to the place `POS` of the lift `lift_Scpt`.
    void Move_Target_POS(SceneObject* POS, Lift_Click_CHK* lift_Scpt);
    /// Sets the number, writes it and starts the tutorial start step.
    void set_Number_ID(int val);
    void OutLine_Remove();
    void clear_tap_selection() override { IS_SELECT = false; }
    /// Its lift left before it arrived: the walk ends where it is.
    void End_Walk_At_Departure();

    // --- the private state, readable -------------------------------------------------------------
    float movespeed() const { return movespeed_; }
    SceneObject* Navmesh_Target() const { return Navmesh_Target_.get(); }
    bool IS_NAV_RUNING() const { return IS_NAV_RUNING_; }
    bool IS_TAP() const { return IS_TAP_; }
    Lift_Click_CHK* Lift_Script() const;
    const ShownModel& shown() const { return shown_; }

    void start() override;
    void update() override;
    void on_tap() override;

  private:
    Task Tap_Guard();
    Task Tutorial_Start();
    void play(const char* clip);
    void show_first_lift_hint();

    float movespeed_ = 2.0f;
    Ref<SceneObject> Navmesh_Target_;
    bool IS_NAV_RUNING_ = false;
    bool IS_TAP_ = false;
    Ref<Lift_Click_CHK> Lift_Script_;
    ShownModel shown_;
    Color label_colour_{1, 1, 1, 1};
    bool label_colour_taken_ = false;
    bool reported_no_agent_ = false;
    bool reported_no_lift_ = false;
};

}  // namespace fr::game
