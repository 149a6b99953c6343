#pragma once
// Animal_Move_Manager: a numbered walker in a pen. It wanders forward on its own, turns away
// from the pen's walls and from other walkers, and shows its number on a 3D label. The player
// taps two walkers with equal numbers: both vanish (Game_Manager::Match_Success) and the score
// rises by one; two different numbers, or the same walker twice, cancel the selection
// (Game_Manager::NOT_Match). The selection is Game_Manager's shared list Tap_Animal, which holds
// at most the first walker of a pair between taps.
//
// Before the first frame: a starting turn rate (±2.2° per frame), the model chosen by level index
// (tap_models.hpp), forward speed 3, the "walk" clip at speed 3 (0.9 for model 2, which animates
// slower; 1 for a walker moved by a path, IS_Path).
// Every frame: the label shows Player_ID. While a Game_Manager is present and its attempt is not
// running the model plays "idel" and stands. Otherwise it plays "walk" and, unless IS_Path, moves
// forward by movespeed × frame time and, while changeDirection, turns about its own up axis by
// turn_speed degrees per frame (a frame count, not a time: a 0.8 s forced turn at 60 frames per
// second turns about 168°).
// Contacts (not for IS_Path walkers, except the wall rule):
//   trigger enter, tag "Wall" or "AI_Player": Force_Turn; "AI_Player" also slows it to 1.2
//     (walk clip 0.3 for model 2, 1 otherwise);
//   trigger exit, tag "Wall" or "AI_Player": speed 3.2 (walk clip 0.9 for model 2, 3 otherwise);
//   every physics step of a continuing collision with a "Wall": Force_Turn (IS_Path or not).
// Force_Turn: ignored while a turn runs; else a rate of ±3.5° per frame (left 4 times in 7) for
// 0.8 s of scaled time.
//
// Physics: the walker's root carries a solid collider (contacts, taps) and a larger trigger
// collider (the turning volume). The walls are static colliders, and the physics world reports
// no contact between a kinematic body and static geometry, so a walker's body must be DYNAMIC
// (no gravity, rotation and height frozen, some drag): then its solid collider touches the walls
// and the wall rule holds. The walker moves its transform itself; the body follows.
//
// The selection is shown on the label: a selected walker's number turns yellow.
// Run-time state, read-only: IS_SELECT, turn_speed, IS_Turn, movespeed (Player_ID is level data).
// Main thread only. The forced turn ends 0.8 s of scaled time after it began (a pause freezes
// it), in the first frame at or past that time, as a delayed step would; it is kept as a deadline
// that the frame update tests rather than a coroutine, so that turning allocates nothing.

#include <vector>

#include "game/flow/tap_selectable.hpp"
#include "game/puzzles/tap_models.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"

namespace fr::game {

class Animal_Move_Manager : public Component, public TapSelectable {
  public:
    static constexpr float k_start_speed = 3.0f;
    static constexpr float k_slow_speed = 1.2f;
    static constexpr float k_free_speed = 3.2f;
    static constexpr float k_start_turn_rate = 2.2f;
    static constexpr float k_forced_turn_rate = 3.5f;
    static constexpr float k_forced_turn_seconds = 0.8f;
    static constexpr Color k_selected_number{1, 0.85f, 0.1f, 1};

    // --- level data and state, in declaration order ----------------------------------------------
    std::vector<Ref<SceneObject>> All_Animal;
    std::vector<Ref<SceneObject>> All_TXT_Obj;
    int Selected_Animal = 0;
    int Player_ID = 0;
    bool IS_SELECT = false;
    // turn_speed (private)
    bool changeDirection = false;
    // IS_Turn, movespeed (private)
    bool IS_Path = false;

    static void describe(TypeInfo<Animal_Move_Manager>& t);

    /// Starts a forced turn of 0.8 s unless one is running.
    void Force_Turn();
    /// Sets the number and writes it on the shown label.
    void set_Number_ID(int val);
    /// Clears the selection flag.
    void OutLine_Remove();
    void clear_tap_selection() override { IS_SELECT = false; }

    // --- the private state, readable -------------------------------------------------------------
    /// Degrees per frame while turning (sign: the side).
    float turn_speed() const { return turn_speed_; }
    bool IS_Turn() const { return IS_Turn_; }
    /// World units per second.
    float movespeed() const { return movespeed_; }
    /// The model and label shown.
    const ShownModel& shown() const { return shown_; }

    void start() override;
    void update() override;
    void on_tap() override;
    void on_trigger_enter(physics::Collider& other) override;
    void on_trigger_exit(physics::Collider& other) override;
    void on_collision_stay(const physics::Collision& collision) override;

  private:
    /// Ends a forced turn whose 0.8 s are over.
    void end_turn_when_due();
    void set_walk_speed(float model_2_speed, float other_speed);
    void play(const char* clip);
    float draw_turn_rate(float rate) const;

    float turn_speed_ = 0;
    bool IS_Turn_ = false;
    double turn_ends_at_ = 0;  // scaled time
    float movespeed_ = 2.0f;
    ShownModel shown_;
    Color label_colour_{1, 1, 1, 1};
    bool label_colour_taken_ = false;
};

}  // namespace fr::game
