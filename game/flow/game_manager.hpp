#pragma once
// Game_Manager: the controller of one level attempt in the game scene.
//
// The game scene holds every level as an environment (an entry of All_Environment_Obj); the saved
// level index ("LEVEL_NUMBER") picks the one switched on. This component sets the attempt up
// before the first frame (sky, checkpoint icons, camera size, moves, clock, environment, spawn set,
// target, level labels, tap-to-start panel), waits for the start tap, runs the clock, keeps the
// score, the target bar and the checkpoint lives, and ends the attempt with a win or a failure,
// each with its timed sequence of sound, dialog and vibration. It also holds the shared tap
// selection of the walker and passenger mechanics (Tap_Animal, Match_Success, NOT_Match).
//
// Reaching it: `instance` is the last Game_Manager woken (absent once destroyed). Mechanics test
// it for presence and read IS_GAME_RUNNING (taps and contacts count only while true) and
// IS_GAME_SWIPE_ENABLE (rolling-body steering), and call its public operations. Level data calls
// the BT_ operations from buttons.
//
// Ownership: references to objects, labels and templates are level data (read, never written,
// except Spawn_POS and Target_Score_Fill_Obj which the code chooses from level-data lists).
// Tap_Animal is runtime state. The two preference keys "LEVEL_NUMBER" and "_DISPLAY_LEVEL_NUMBER"
// are the only state that outlives the scene; every attempt is a fresh load of the scene.
//
// Time: every wait is in seconds of scaled game time, so pausing (time scale 0) freezes the clock
// and the delayed steps together; the per-frame update still runs while paused. The clock counts
// the scaled frame time.
//
// Seams to other parts of the game (each skipped when absent, so any scene runs without them):
//   - the level reporter (Analytics_LVL_Data_sent_Manager): level_reporting.hpp (start, complete,
//     fail with the display number + 1);
//   - the rolling player body on MainPlayer_Obj: player_static_switch.hpp (SetPlayerStatic);
//   - the tap components of the walkers and passengers: tap_selectable.hpp (NOT_Match clears them);
//   - the lifts (All_Lift_Script): references to their Lift_Click_CHK components (game/puzzles);
//     write {"ref": id, "component": "Lift_Click_CHK"}.
//
// Required level data (reported once at set-up when missing; the attempt then skips what it
// cannot do, it never crashes): Target_Score and LVL_Wise_MOVES_VAL with an entry per level index
// in use, AllSky_Mat, Check_Point_Obj, LevelTime, Current_MOVES_TXT, Pause_Dialog.

#include <string>
#include <vector>

#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::render {
class Material;
}

namespace fr::game {

class Lift_Click_CHK;

using ObjectRef = Ref<SceneObject>;
using ObjectList = std::vector<Ref<SceneObject>>;
using LabelRef = Ref<ui::TextLabel>;

class Game_Manager : public Component {
  public:
    static constexpr Color k_clock_white{1, 1, 1, 1};
    static constexpr Color k_clock_red{1, 0, 0, 1};
    static constexpr float k_extra_time_seconds = 15.0f;
    static constexpr float k_default_level_time = 60.0f;
    /// Copies of Destroy_Effect and Water_Ripple_Effect made ready at set-up (World::prewarm).
    static constexpr int k_prewarmed_effects = 4;
    /// The level index LVL_Increase goes back to after the last environment.
    static constexpr int k_cycle_start_level = 6;
    /// The index stored after winning the last of `environment_count` environments: 6, or 6
    /// wrapped into the list when it holds 6 or fewer.
    static int cycle_start(int environment_count);

    /// The controller of the current scene (absent when there is none).
    static Ref<Game_Manager> instance;

    // --- level data and state, in declaration order ----------------------------------------------
    Vec3 MAIN_CAM_Start_POS;
    Vec3 MAIN_CAM_Start_Rotation;
    ObjectRef Main_Cam_Obj;
    ObjectRef Rotate_Cam_Obj;
    ObjectRef Playarea_Can;
    ObjectRef TapToStart_Can;
    ObjectRef Lvl_Fail_Dialog;
    ObjectRef LVL_Compl_Dialog;
    ObjectRef Pause_Dialog;
    ObjectRef RateUs_Dialog;
    ObjectRef Tutorial_Dialog;
    LabelRef LVL_NO_TXT;
    LabelRef TargetScore_TXT;
    LabelRef Cur_LVL_TXT;
    LabelRef NXT_LVL_TXT;
    ObjectRef Lvl_Fail_TimeOverTitle;
    ObjectRef Lvl_Fail_Oveload_Title;
    bool IS_TimeOVer = false;
    Ref<ui::Image> LVL_Progress_bar;
    float Current_Score = 0;
    std::vector<float> Target_Score;
    float Target_Score_Count = 5;
    int Current_Player_ID = 0;
    std::vector<int> LVL_Wise_Animal_ID;
    ObjectList All_Environment_Obj;
    std::vector<float> LevelTime;
    ObjectList Tap_Animal;
    ObjectRef Animal_Prefeb;
    ObjectList Spawn_POS;
    ObjectList All_Path_Circle;
    ObjectList All_Path_Zigzag;
    ObjectList Spawn_POS_lvl_1, Spawn_POS_lvl_2, Spawn_POS_lvl_3, Spawn_POS_lvl_4, Spawn_POS_lvl_5;
    ObjectList Spawn_POS_lvl_6, Spawn_POS_lvl_7, Spawn_POS_lvl_8, Spawn_POS_lvl_9, Spawn_POS_lvl_10;
    // timeValue (private, below)
    LabelRef Timer_TXT;
    // Current_LVL (private)
    bool IS_GAME_RUNNING = false;
    bool IS_GAME_SWIPE_ENABLE = true;
    ObjectRef Destroy_Effect;
    ObjectRef Water_Ripple_Effect;
    // Number_ID_Generate, IS_FastClock (private)
    /// "_IS_TAP_START" in level data and reports (a leading underscore and capital is reserved
    /// in C++, hence the trailing one here).
    bool IS_TAP_START_ = false;
    ObjectList Gameplay_Star;
    ObjectList WinDialog_Star;
    ObjectRef Win_Particle_Obj;
    ObjectRef AddMoreTime_BTN;
    // IS_PATH_LVL, IS_Circle_Path (private)
    std::vector<Ref<Lift_Click_CHK>> All_Lift_Script;
    // lft_tamp_id, TMP_Total_Lft_Cap (private)
    int Current_LIFT_COUNT = 0;
    std::vector<int> LVL_Wise_LIFT_VAL;
    ObjectList All_Lift_Obj;
    int Current_MOVE_COUNT = 0;
    std::vector<int> LVL_Wise_MOVES_VAL;
    LabelRef Current_MOVES_TXT;
    ObjectList All_Tutorial_Obj;
    int Check_Point_Life = 5;
    ObjectList Check_Point_Obj;
    ObjectList Target_Score_Fill_Obj;
    ObjectList target_Bar_Obj;
    ObjectList target_bar_Sub_Fill_Obj_1, target_bar_Sub_Fill_Obj_2, target_bar_Sub_Fill_Obj_3;
    ObjectList target_bar_Sub_Fill_Obj_4, target_bar_Sub_Fill_Obj_5;
    ObjectRef MainPlayer_Obj;
    std::vector<Asset<render::Material>> AllSky_Mat;
    ObjectRef Tutorial_Hint_Object;

    static void describe(TypeInfo<Game_Manager>& t);

    // --- the private state, readable -------------------------------------------------------------
    /// Seconds left on the clock.
    float timeValue() const { return timeValue_; }
    /// The level index of this attempt (the stored "LEVEL_NUMBER" at set-up).
    int Current_LVL() const { return Current_LVL_; }
    bool IS_FastClock() const { return IS_FastClock_; }

    // --- public operations (game_manager.cpp: set-up; game_manager_play.cpp: the rest) -----------
    /// The start tap: time scale 1, the attempt runs, the level start is reported. Every call
    /// repeats all of it.
    void BT_Tap_ToStart();
    /// One point scored where `POS` stands: bar segment, effect, sound, hint, vibration.
    void Target_Score_Increase(SceneObject* POS);
    /// Chooses the visible target bar (1 to 5; anything else counts as 1).
    void Fruit_Target_Bar_Type(int val);
    /// One checkpoint life lost; the failure, if any, comes from the next frame's update.
    void Decrease_CheckPoint();
    /// A coin collected: vibration only (`POS` is not used).
    void Coin_destroy_Effect_Vibration(SceneObject* POS);
    /// Fails the attempt (nothing unless it is running). Callers set IS_TimeOVer first.
    void GameOver();
    /// The finish: a win when the target is met, else a failure (nothing unless running).
    void LVL_Complete();
    void BT_Pause();
    void BT_Resume();
    /// Loads build index 0, then plays the click (the sound player survives the load).
    void BT_Restart();
    void BT_QUIT_YES();
    void BT_WatchVideo_To_ExtraTime();
    /// 15 s more, the clock white again, the clock-sound chain, the attempt running, the fail
    /// dialog hidden and the extra-time button disabled.
    void Success_Xtra_Time();
    /// Switches the main camera between orthographic and perspective.
    void BT_CAM_TEST_();
    /// Resolves a pair of walkers: effects, removal, one point, sound, vibration.
    void Match_Success();
    /// Cancels the selection: every listed tap component deselected, the list emptied, vibration.
    void NOT_Match();
    /// The game's vibration: only when the stored "VIBRATION" is exactly 1 and haptics is present.
    void Vibrate_Call();

    void wake() override;
    void start() override;
    void update() override;

  private:
    // Set-up and progression (game_manager.cpp)
    void report_missing_level_data() const;
    void Check_Tutorial_Call();
    void LVL_Increase();
    /// Shows a number on an optional label.
    static void show(const LabelRef& label, const std::string& text);

    // Running (game_manager_play.cpp)
    void CountDown();
    void DisplayTime(float timeToDisplay);
    Task WaitFor_Over();
    Task WaitFor_LVL_Comp();
    Task Wait_Clock_Sound();
    Task Animal_Re_Generate_After(int seconds);
    void Animal_Re_Generate() {}
    /// Plays or stops one of Sound_Manager's clock sources, when the sound player is present.
    enum class Clock { tick, fast };
    void play_clock(Clock which);
    void stop_clocks();
    /// The display level number of the level events: stored "_DISPLAY_LEVEL_NUMBER" + 1.
    int display_level() const;

    float timeValue_ = 0;
    int Current_LVL_ = 0;
    int Number_ID_Generate_ = 0;
    bool IS_FastClock_ = false;
    bool IS_PATH_LVL_ = false;
    bool IS_Circle_Path_ = false;
    int lft_tamp_id_ = 0;
    int TMP_Total_Lft_Cap_ = 0;
};

}  // namespace fr::game
