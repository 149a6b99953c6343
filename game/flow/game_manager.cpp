// Game_Manager: registration, creation, the set-up before the first frame, the start tap, the
// tutorial hint rule and the saved progression. The running half is game_manager_play.cpp.

#include "game/flow/game_manager.hpp"

#include "game/flow/level_reporting.hpp"
#include "game/flow/sound_manager.hpp"
#include "game/puzzles/lift_click_chk.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/view/camera.hpp"

namespace fr::game {

Ref<Game_Manager> Game_Manager::instance;

// The strings are the names used outside the class, and a member may be spelled differently:
// "Current_LVL" is bound to Current_LVL_. A renamed member keeps working with existing level data
// as long as its string stays.
void Game_Manager::describe(TypeInfo<Game_Manager>& t) {
    using G = Game_Manager;
    t.field("MAIN_CAM_Start_POS", &G::MAIN_CAM_Start_POS);
    t.field("MAIN_CAM_Start_Rotation", &G::MAIN_CAM_Start_Rotation);
    t.field("Main_Cam_Obj", &G::Main_Cam_Obj);
    t.field("Rotate_Cam_Obj", &G::Rotate_Cam_Obj);
    t.field("Playarea_Can", &G::Playarea_Can);
    t.field("TapToStart_Can", &G::TapToStart_Can);
    t.field("Lvl_Fail_Dialog", &G::Lvl_Fail_Dialog);
    t.field("LVL_Compl_Dialog", &G::LVL_Compl_Dialog);
    t.field("Pause_Dialog", &G::Pause_Dialog);
    t.field("RateUs_Dialog", &G::RateUs_Dialog);
    t.field("Tutorial_Dialog", &G::Tutorial_Dialog);
    t.field("LVL_NO_TXT", &G::LVL_NO_TXT);
    t.field("TargetScore_TXT", &G::TargetScore_TXT);
    t.field("Cur_LVL_TXT", &G::Cur_LVL_TXT);
    t.field("NXT_LVL_TXT", &G::NXT_LVL_TXT);
    t.field("Lvl_Fail_TimeOverTitle", &G::Lvl_Fail_TimeOverTitle);
    t.field("Lvl_Fail_Oveload_Title", &G::Lvl_Fail_Oveload_Title);
    t.field("IS_TimeOVer", &G::IS_TimeOVer);
    t.field("LVL_Progress_bar", &G::LVL_Progress_bar);
    t.field("Current_Score", &G::Current_Score);
    t.field("Target_Score", &G::Target_Score);
    t.field("Target_Score_Count", &G::Target_Score_Count);
    t.field("Current_Player_ID", &G::Current_Player_ID);
    t.field("LVL_Wise_Animal_ID", &G::LVL_Wise_Animal_ID);
    t.field("All_Environment_Obj", &G::All_Environment_Obj);
    t.field("LevelTime", &G::LevelTime);
    t.field("Tap_Animal", &G::Tap_Animal);
    t.field("Animal_Prefeb", &G::Animal_Prefeb);
    t.field("Spawn_POS", &G::Spawn_POS);
    t.field("All_Path_Circle", &G::All_Path_Circle);
    t.field("All_Path_Zigzag", &G::All_Path_Zigzag);
    t.field("Spawn_POS_lvl_1", &G::Spawn_POS_lvl_1);
    t.field("Spawn_POS_lvl_2", &G::Spawn_POS_lvl_2);
    t.field("Spawn_POS_lvl_3", &G::Spawn_POS_lvl_3);
    t.field("Spawn_POS_lvl_4", &G::Spawn_POS_lvl_4);
    t.field("Spawn_POS_lvl_5", &G::Spawn_POS_lvl_5);
    t.field("Spawn_POS_lvl_6", &G::Spawn_POS_lvl_6);
    t.field("Spawn_POS_lvl_7", &G::Spawn_POS_lvl_7);
    t.field("Spawn_POS_lvl_8", &G::Spawn_POS_lvl_8);
    t.field("Spawn_POS_lvl_9", &G::Spawn_POS_lvl_9);
    t.field("Spawn_POS_lvl_10", &G::Spawn_POS_lvl_10);
    // Runtime values are registered too, so reports can show them; set-up overwrites them.
    t.field("timeValue", &G::timeValue_);
    t.field("Timer_TXT", &G::Timer_TXT);
    t.field("Current_LVL", &G::Current_LVL_);
    t.field("IS_GAME_RUNNING", &G::IS_GAME_RUNNING);
    t.field("IS_GAME_SWIPE_ENABLE", &G::IS_GAME_SWIPE_ENABLE);
    t.field("Destroy_Effect", &G::Destroy_Effect);
    t.field("Water_Ripple_Effect", &G::Water_Ripple_Effect);
    t.field("Number_ID_Generate", &G::Number_ID_Generate_);
    t.field("IS_FastClock", &G::IS_FastClock_);
    t.field("_IS_TAP_START", &G::IS_TAP_START_);
    t.field("Gameplay_Star", &G::Gameplay_Star);
    t.field("WinDialog_Star", &G::WinDialog_Star);
    t.field("Win_Particle_Obj", &G::Win_Particle_Obj);
    t.field("AddMoreTime_BTN", &G::AddMoreTime_BTN);
    t.field("IS_PATH_LVL", &G::IS_PATH_LVL_);
    t.field("IS_Circle_Path", &G::IS_Circle_Path_);
    t.field("All_Lift_Script", &G::All_Lift_Script);
    t.field("lft_tamp_id", &G::lft_tamp_id_);
    t.field("TMP_Total_Lft_Cap", &G::TMP_Total_Lft_Cap_);
    t.field("Current_LIFT_COUNT", &G::Current_LIFT_COUNT);
    t.field("LVL_Wise_LIFT_VAL", &G::LVL_Wise_LIFT_VAL);
    t.field("All_Lift_Obj", &G::All_Lift_Obj);
    t.field("Current_MOVE_COUNT", &G::Current_MOVE_COUNT);
    t.field("LVL_Wise_MOVES_VAL", &G::LVL_Wise_MOVES_VAL);
    t.field("Current_MOVES_TXT", &G::Current_MOVES_TXT);
    t.field("All_Tutorial_Obj", &G::All_Tutorial_Obj);
    t.field("Check_Point_Life", &G::Check_Point_Life);
    t.field("Check_Point_Obj", &G::Check_Point_Obj);
    t.field("Target_Score_Fill_Obj", &G::Target_Score_Fill_Obj);
    t.field("target_Bar_Obj", &G::target_Bar_Obj);
    t.field("target_bar_Sub_Fill_Obj_1", &G::target_bar_Sub_Fill_Obj_1);
    t.field("target_bar_Sub_Fill_Obj_2", &G::target_bar_Sub_Fill_Obj_2);
    t.field("target_bar_Sub_Fill_Obj_3", &G::target_bar_Sub_Fill_Obj_3);
    t.field("target_bar_Sub_Fill_Obj_4", &G::target_bar_Sub_Fill_Obj_4);
    t.field("target_bar_Sub_Fill_Obj_5", &G::target_bar_Sub_Fill_Obj_5);
    t.field("MainPlayer_Obj", &G::MainPlayer_Obj);
    t.field("AllSky_Mat", &G::AllSky_Mat);
    t.field("Tutorial_Hint_Object", &G::Tutorial_Hint_Object);

    t.call("BT_Tap_ToStart", &G::BT_Tap_ToStart);
    t.call("Target_Score_Increase", &G::Target_Score_Increase);
    t.call("Fruit_Target_Bar_Type", &G::Fruit_Target_Bar_Type);
    t.call("Decrease_CheckPoint", &G::Decrease_CheckPoint);
    t.call("Coin_destroy_Effect_Vibration", &G::Coin_destroy_Effect_Vibration);
    t.call("GameOver", &G::GameOver);
    t.call("LVL_Complete", &G::LVL_Complete);
    t.call("BT_Pause", &G::BT_Pause);
    t.call("BT_Resume", &G::BT_Resume);
    t.call("BT_Restart", &G::BT_Restart);
    t.call("BT_QUIT_YES", &G::BT_QUIT_YES);
    t.call("BT_WatchVideo_To_ExtraTime", &G::BT_WatchVideo_To_ExtraTime);
    t.call("Success_Xtra_Time", &G::Success_Xtra_Time);
    t.call("BT_CAM_TEST_", &G::BT_CAM_TEST_);
    t.call("Match_Success", &G::Match_Success);
    t.call("NOT_Match", &G::NOT_Match);
    t.call("Vibrate_Call", &G::Vibrate_Call);
}

namespace {

/// The entry at `index` when the list has one, else nullptr.
template <class T>
const T* at(const std::vector<T>& list, int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index. The result points
    // into the list itself, so it must not be kept once the list is resized.
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? &list[static_cast<std::size_t>(index)]
               : nullptr;
}

void set_active(const ObjectRef& o, bool active) {
    if (SceneObject* x = o.get()) x->set_active(active);
}

/// The camera's orthographic size by level index.
float orthographic_size_for(int level) {
    // Each test relies on those above it having failed: levels 2 to 6 get 6.63, level 7 gets 7.0
    // and level 8 onwards 7.5. A negative index falls into the first case.
    if (level <= 1) return 5.0f;
    if (level <= 6) return 6.63f;
    if (level == 7) return 7.0f;
    return 7.5f;
}

}  // namespace

int Game_Manager::display_level() const {
    // The stored number counts from 0, so a stored 4 is level 5 for the player. It is separate
    // from Current_LVL_, which goes back when the environments cycle.
    return prefs().get_int("_DISPLAY_LEVEL_NUMBER") + 1;
}

void Game_Manager::show(const LabelRef& label, const std::string& text) {
    if (ui::TextLabel* l = label.get()) l->text = text;
}

void Game_Manager::wake() {
    // A second manager that wakes later takes this over from the first.
    instance = Ref<Game_Manager>(this);
}

void Game_Manager::report_missing_level_data() const {
    const std::string who = "Game_Manager on '" + object().name() + "': ";
    // Uses the same range test as at(), so an index logged here is one whose lookup in start()
    // finds nothing. With 7 entries, index 6 passes and index 7 is logged. Logging is the whole
    // effect: set-up carries on.
    auto per_level = [&](const char* field, std::size_t size) {
        if (!(Current_LVL_ >= 0 && static_cast<std::size_t>(Current_LVL_) < size))
            log::error(who + field + " has no entry for level index " + std::to_string(Current_LVL_) +
                       " (it holds " + std::to_string(size) + ")");
    };
    per_level("Target_Score", Target_Score.size());
    per_level("LVL_Wise_MOVES_VAL", LVL_Wise_MOVES_VAL.size());
    per_level("All_Environment_Obj", All_Environment_Obj.size());
    if (!Current_MOVES_TXT) log::error(who + "Current_MOVES_TXT is not set");
    if (!Pause_Dialog) log::error(who + "Pause_Dialog is not set");
}

// Prepares the attempt but leaves it idle: IS_GAME_RUNNING is cleared here, whatever level data
// put there, and BT_Tap_ToStart sets it. The level index is read early because the missing-data
// report, sky, camera size, moves, clock, environment, spawn set and target all depend on it.
void Game_Manager::start() {
    // 1–3
    IS_GAME_RUNNING = false;
    IS_GAME_SWIPE_ENABLE = true;
    IS_TAP_START_ = false;
    world().app().target_frame_rate = 60;
    world().app().keep_screen_awake = true;
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->Game_PlaySound_Start();

    // 4–5
    Current_LVL_ = prefs().get_int("LEVEL_NUMBER");
    report_missing_level_data();
    if (const auto* sky = at(AllSky_Mat, Current_LVL_)) world().active_scene().sky_material = sky->path;

    // 6–7
    for (const auto& icon : Check_Point_Obj) set_active(icon, true);
    if (SceneObject* cam_obj = Main_Cam_Obj.get()) {
        if (auto* cam = cam_obj->get_component<view::Camera>())
            cam->orthographic_size = orthographic_size_for(Current_LVL_);
        else
            log::error("Game_Manager: Main_Cam_Obj '" + cam_obj->name() + "' carries no Camera");
    }

    // 8–9
    if (const int* moves = at(LVL_Wise_MOVES_VAL, Current_LVL_)) Current_MOVE_COUNT = *moves;
    show(Current_MOVES_TXT, std::to_string(Current_MOVE_COUNT));
    const float* limit = at(LevelTime, Current_LVL_);
    // A list too short for the index falls back to 60 s. DisplayTime follows at once, so the full
    // limit is shown before the clock runs.
    timeValue_ = limit ? *limit : k_default_level_time;
    DisplayTime(timeValue_);

    // 10
    for (const auto& env : All_Environment_Obj) set_active(env, false);
    if (const ObjectRef* env = at(All_Environment_Obj, Current_LVL_)) set_active(*env, true);

    // 11: spawn sets by level index 0..12; outside that range Spawn_POS keeps its level data.
    const ObjectList* sets[] = {&Spawn_POS_lvl_1, &Spawn_POS_lvl_2, &Spawn_POS_lvl_3, &Spawn_POS_lvl_4,
                                &Spawn_POS_lvl_3, &Spawn_POS_lvl_5, &Spawn_POS_lvl_6, &Spawn_POS_lvl_4,
                                &Spawn_POS_lvl_6, &Spawn_POS_lvl_7, &Spawn_POS_lvl_8, &Spawn_POS_lvl_9,
                                &Spawn_POS_lvl_10};
    // The table position is the level index, not the set number: index 4 reuses set 3, index 7 set
    // 4 and index 8 set 6. The bound 12 matches the table's 13 entries and must move with it, or
    // the lookup would read past the end. The assignment copies the list, so later changes to
    // Spawn_POS leave the source set alone.
    if (Current_LVL_ >= 0 && Current_LVL_ <= 12) Spawn_POS = *sets[Current_LVL_];

    // 12–15
    if (const float* target = at(Target_Score, Current_LVL_)) Target_Score_Count = *target;
    IS_PATH_LVL_ = false;
    Number_ID_Generate_ = 0;
    // The labels follow the display number rather than Current_LVL_. A stored 3 gives "Level 4",
    // with 4 as current and 5 as next.
    const int d = prefs().get_int("_DISPLAY_LEVEL_NUMBER");
    show(LVL_NO_TXT, "Level " + std::to_string(d + 1));
    show(Cur_LVL_TXT, std::to_string(d + 1));
    show(NXT_LVL_TXT, std::to_string(d + 2));
    set_active(TapToStart_Can, true);
    set_active(Win_Particle_Obj, false);

    // The effects spawned in play wait ready in the world's pool, so the first match or pickup
    // spawns them as cheaply as every later one (two per match, a few still fading).
    Tap_Animal.reserve(4);  // a selection holds two; room enough that tapping never allocates
    if (SceneObject* effect = Destroy_Effect.get()) world().prewarm(*effect, k_prewarmed_effects);
    if (SceneObject* ripple = Water_Ripple_Effect.get()) world().prewarm(*ripple, k_prewarmed_effects);
}

void Game_Manager::BT_Tap_ToStart() {
    // The clock counts scaled time, so a scale of 0 left here would keep it still while the
    // attempt counts as running.
    world().set_time_scale(1);
    IS_GAME_RUNNING = true;
    IS_TAP_START_ = true;
    set_active(TapToStart_Can, false);
    Check_Tutorial_Call();
    report_level_start(world(), display_level());
}

void Game_Manager::Check_Tutorial_Call() {
    SceneObject* hint = Tutorial_Hint_Object.get();
    // The hint belongs to the first display level, stored as 0; on later levels it is left as it
    // stands, neither hidden nor shown.
    if (prefs().get_int("_DISPLAY_LEVEL_NUMBER") != 0 || !hint) return;
    // Off and then on, so a hint that is already visible is enabled afresh. Once the score has
    // reached the target it stays off.
    hint->set_active(false);
    if (Current_Score < Target_Score_Count) hint->set_active(true);
}

int Game_Manager::cycle_start(int environment_count) {
    // After the last environment play goes on at the cycle's start; a list too short to hold that
    // index wraps inside the list, so the stored index always names an environment.
    if (environment_count <= 0) return 0;
    // The early return above also keeps this modulo from dividing by zero. With 10 environments
    // the result is 6; with 6 it is 6 % 6 = 0, and with 4 it is 2.
    return k_cycle_start_level < environment_count ? k_cycle_start_level
                                                   : k_cycle_start_level % environment_count;
}

// Works on stored values alone: Current_LVL_ is untouched, so the move takes effect when start()
// next reads the preferences. The display number grows even when the index goes back; with 10
// environments, index 9 and display 9 become 6 and 10.
void Game_Manager::LVL_Increase() {
    Prefs& p = prefs();
    const int n = p.get_int("LEVEL_NUMBER");
    const int count = static_cast<int>(All_Environment_Obj.size());
    // count is signed, so an empty list gives a limit of -1 instead of wrapping to a huge number;
    // a stored index of 0 then goes to cycle_start, which returns 0. An index past the end, such
    // as 12 of 10, also lands on 6.
    p.set_int("LEVEL_NUMBER", n < count - 1 ? n + 1 : cycle_start(count));
    p.set_int("_DISPLAY_LEVEL_NUMBER", p.get_int("_DISPLAY_LEVEL_NUMBER") + 1);
}

}  // namespace fr::game
