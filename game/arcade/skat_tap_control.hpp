#pragma once
// Skat_Tap_Control: a tap runner on its lane (the runner's root object, which the player taps and
// which moves). Its character, a Skat_Char_Anim below it, plays the clips and effects.
//
// A tap while the level attempt runs (Tap_To_Move) starts a run: the hint arrow hides, the
// tutorial hint shows (unless the previous step's arrow is still shown), "Run" plays, the tap
// click sounds, and a path tween moves the runner from where it stands through the lane's
// waypoints — the children of Path_Parent_Obj, read where they stand at tap time — at
// Speed_Duration metres per second (speed-based), turned along the path with a look-ahead of
// 0.001, joined as `pathtype` says (0 linear, 1 Catmull-Rom, 2 cubic Bézier), with the tween
// library's default easing, in scaled time. A running runner ignores taps (no sound).
//
// Contacts (another collider entering the runner's trigger volume), rules A to C exclusive and in
// this order, then D in every case:
//   A  another runner (an object with a Skat_Tap_Control): a running runner stops, shows its hit
//      effect, slides back along its lane to the lane start (smooth rewind of all its tweens),
//      waits again (arrow, vibration, wrong-tap sound) and the other runner's character plays
//      "Hit". A waiting runner does nothing (B and C are not tried).
//   B  tag "Signal_RED", running: stops where it is (its tweens paused), hit effect, waits, and
//      the attempt fails (Game_Manager.IS_TimeOVer = true, GameOver).
//   C  tag "Signal_RED_POEPLE" (a pedestrian), running: as B, and the pedestrian freezes (its
//      tweens and its TweenAnimation paused) and plays "KILL".
//   D  tag "Screen_Collider" while the attempt runs (running or not): the runner escapes — its
//      box collider goes off and its character shows the coin effect; the run tween goes on.
// The runner raises no score itself; escapes are counted by other level data (a
// Runner_Escape_Counter).
//
// Game_Manager: the tap and rule D test the instance for presence like every other caller; a
// runner in a scene without one reports one error (at its first tap) and ignores taps.
//
// Level data, in declaration order: Path_Parent_Obj, pathtype, Speed_Duration (2), arrow_obj,
// Next_Tutorial_Info_Obj, Prev_arrow_Obj. Run-time state (read-only): IS_Running,
// skat_Char_Script (the first Skat_Char_Anim on the runner or below it, found before the first
// frame). A lane without waypoints is reported once (naming the runner) and the runner stays where
// it is. Main thread only; pausing the game freezes the run tween.

#include <vector>

#include "game/arcade/skat_char_anim.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/tween/path.hpp"

namespace fr::game {

class Skat_Tap_Control : public Component {
  public:
    static constexpr float k_look_ahead = 0.001f;
    static constexpr int k_path_resolution = 10;

    Ref<SceneObject> Path_Parent_Obj;
    tween::PathType pathtype = tween::PathType::linear;
    /// Metres per second along the lane.
    float Speed_Duration = 2;
    Ref<SceneObject> arrow_obj;
    /// Run-time: from a tap until a contact stops the run.
    bool IS_Running = false;
    /// Run-time: this runner's character.
    Ref<Skat_Char_Anim> skat_Char_Script;
    Ref<SceneObject> Next_Tutorial_Info_Obj;
    Ref<SceneObject> Prev_arrow_Obj;

    static void describe(TypeInfo<Skat_Tap_Control>& t);
    void start() override;
    void on_tap() override;
    void on_trigger_enter(physics::Collider& other) override;

    /// Starts a run (nothing while running).
    void Tap_To_Move();
    /// The runner escaped at the screen-edge trigger.
    bool escaped() const { return escaped_; }

  private:
    void NO_Space_ForRun();
    /// The runner raises no score (kept for level data that names it).
    void Comp_Score_INC() {}
    /// Contact rules B and C: stop here and fail the attempt.
    void fail_here();
    /// The Game_Manager instance, or nullptr after reporting its absence once.
    class Game_Manager* level_controller();

    std::vector<Vec3> waypoints_;  // reused: a tap allocates nothing once it has grown
    bool escaped_ = false;
    bool reported_missing_controller_ = false;
    bool reported_missing_lane_ = false;
};

}  // namespace fr::game
