// Game_Manager, the running half: the per-frame update, the clock, scoring and the target bar,
// lives, the two outcomes with their timed sequences, pause / resume / restart / quit, the extra
// time with its clock-sound chain, the tap selection and the vibration.
//
// Sections: frame · clock · score and lives · outcomes · buttons · extra time · tap selection ·
// sounds and vibration

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/flow/game_manager.hpp"
#include "game/flow/level_reporting.hpp"
#include "game/flow/player_static_switch.hpp"
#include "game/flow/sound_manager.hpp"
#include "game/flow/tap_selectable.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"
#include "platform/device/haptics.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/view/camera.hpp"

namespace fr::game {

namespace {

// Does nothing for an empty reference or one whose object is gone, so callers pass optional scene
// objects without testing them first.
void set_active(const ObjectRef& o, bool active) {
    if (SceneObject* x = o.get()) x->set_active(active);
}

/// Entry `index` of a list, made inactive when present.
void hide_entry(const ObjectList& list, std::size_t index, const char* field) {
    // Only an index beyond the list is logged; an entry that exists but refers to no object is
    // passed over quietly by set_active.
    if (index < list.size())
        set_active(list[index], false);
    else
        log::error(std::string("Game_Manager: ") + field + " has no entry " + std::to_string(index));
}

/// Effects spawn lying flat: −90° about the world x axis.
Quat effect_rotation() {
    return Quat::from_axis_angle(Vec3::right(), -90.0f);
}

}  // namespace

// ---------------------------------------------------------------- frame

void Game_Manager::update() {
    if (ui::TextLabel* t = TargetScore_TXT.get())
        t->text = format_number(Current_Score) + "/" + format_number(Target_Score_Count);
    if (ui::Image* bar = LVL_Progress_bar.get()) bar->set_fill_amount(Current_Score / Target_Score_Count);
    show(Current_MOVES_TXT, std::to_string(Current_MOVE_COUNT));
    // A missing pause dialog reads as not shown (it is required level data, reported at set-up).
    const bool dialog_shown = Pause_Dialog && Pause_Dialog->active_self();
    // Pausing clears IS_GAME_RUNNING, so the countdown below is already skipped in the frame the
    // key goes down.
    if (world().input().key_down("Escape") && !dialog_shown) BT_Pause();
    if (IS_GAME_RUNNING) CountDown();
    // Lives are tested after the clock and win over it: if both run out in one frame, IS_TimeOVer
    // is cleared again and the second GameOver returns at its guard. This branch repeats each
    // frame while no lives are left, so GameOver has to tolerate repeated calls.
    if (Check_Point_Life <= 0) {
        IS_TimeOVer = false;
        GameOver();
    }
}

// ---------------------------------------------------------------- clock

void Game_Manager::CountDown() {
    // The frame that takes the clock to zero or below only displays it; the failure follows on the
    // next running frame. With 0.01 s left and a 0.016 s frame the value becomes -0.006 and shows
    // 00:00, then the next call sets it to exactly 0 and ends the attempt.
    if (timeValue_ > 0) {
        timeValue_ -= time().delta();
        DisplayTime(timeValue_);
    } else {
        timeValue_ = 0;
        IS_TimeOVer = true;
        GameOver();
    }
}

// Negative and non-finite times show as 00:00. Both parts are rounded down, so 125.7 gives 2
// minutes and 5 seconds, "02:05", and the last fraction of a second already reads 00:00.
void Game_Manager::DisplayTime(float timeToDisplay) {
    const double t = std::isfinite(timeToDisplay) ? std::max(static_cast<double>(timeToDisplay), 0.0) : 0.0;
    const auto minutes = static_cast<std::int64_t>(std::floor(t / 60.0));
    const auto seconds = static_cast<std::int64_t>(std::floor(std::fmod(t, 60.0)));
    // "{0:00}:{1:00}" written into a stack buffer: the clock is shown every running frame and must
    // not allocate.
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(seconds));
    if (ui::TextLabel* l = Timer_TXT.get())
        if (l->text != text) l->text = text;
}

// ---------------------------------------------------------------- score and lives

void Game_Manager::Target_Score_Increase(SceneObject* POS) {
    Current_Score += 1;
    // Rebuilds the whole bar from the score instead of switching on one entry, so it corrects
    // itself whatever was shown before. A score of 3 shows entries 0 to 3.
    for (std::size_t i = 0; i < Target_Score_Fill_Obj.size(); ++i)
        set_active(Target_Score_Fill_Obj[i], static_cast<float>(i) < Current_Score + 1);
    if (POS && Destroy_Effect)
        world().instantiate(*Destroy_Effect, POS->transform().position(), effect_rotation());
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_Destroy_Animal_Sound();
    Check_Tutorial_Call();
    Vibrate_Call();
}

// Shows one bar variant and makes its fill list the one Target_Score_Increase lights, so it has to
// run before scoring starts for the fills to match the visible bar.
void Game_Manager::Fruit_Target_Bar_Type(int val) {
    for (const auto& bar : target_Bar_Obj) set_active(bar, false);
    const ObjectList* fills[] = {&target_bar_Sub_Fill_Obj_1, &target_bar_Sub_Fill_Obj_2,
                                 &target_bar_Sub_Fill_Obj_3, &target_bar_Sub_Fill_Obj_4,
                                 &target_bar_Sub_Fill_Obj_5};
    // Values outside 2 to 5 fall back to variant 1: 3 selects index 2, while 0 and 9 both select
    // index 0. The index therefore stays within the five fill lists even when target_Bar_Obj is
    // shorter.
    const int variant = val >= 2 && val <= 5 ? val : 1;
    const auto index = static_cast<std::size_t>(variant - 1);
    if (index < target_Bar_Obj.size())
        set_active(target_Bar_Obj[index], true);
    else
        log::error("Game_Manager: target_Bar_Obj has no entry " + std::to_string(index) +
                   " for bar variant " + std::to_string(variant));
    Target_Score_Fill_Obj = *fills[index];
}

// Going from 3 lives to 2 keeps entries 0 and 1 on and hides the rest. The attempt is not ended
// here; update sees a count of zero or less and calls GameOver.
void Game_Manager::Decrease_CheckPoint() {
    Check_Point_Life -= 1;
    for (std::size_t i = 0; i < Check_Point_Obj.size(); ++i)
        set_active(Check_Point_Obj[i], static_cast<int>(i) < Check_Point_Life);
}

void Game_Manager::Coin_destroy_Effect_Vibration(SceneObject*) {
    Vibrate_Call();
}

// ---------------------------------------------------------------- outcomes

void Game_Manager::GameOver() {
    // IS_GAME_RUNNING is the latch shared with LVL_Complete: whichever outcome comes first clears
    // it, so an attempt gets one dialog sequence and one report, however often update calls this.
    if (!IS_GAME_RUNNING) return;
    start_task(WaitFor_Over());
    IS_GAME_RUNNING = false;
    IS_GAME_SWIPE_ENABLE = false;
    stop_clocks();
    report_level_fail(world(), display_level());
}

// The dialog opens about 0.4 s after the failure, and Fail_Dialog_Title works out its reason at
// that moment. Lives, score, clock and IS_TimeOVer must keep their values until then.
Task Game_Manager::WaitFor_Over() {
    co_await wait(0.2f);
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->Fail_Dialog_Sound();
    co_await wait(0.2f);
    // Looked up after the waits, because the player object may have been destroyed or replaced in
    // the meantime.
    if (SceneObject* player = MainPlayer_Obj.get())
        if (auto* body = player->get_component<PlayerStaticSwitch>()) body->SetPlayerStatic();
    set_active(Lvl_Fail_Dialog, true);
    Vibrate_Call();
}

void Game_Manager::LVL_Complete() {
    if (!IS_GAME_RUNNING) return;
    // Reaching the finish is not enough: a score of 9 against a target of 10 is handled and
    // reported as a failure, while 10 wins.
    if (Current_Score < Target_Score_Count) {
        GameOver();
        return;
    }
    start_task(WaitFor_LVL_Comp());
    IS_GAME_RUNNING = false;
    IS_GAME_SWIPE_ENABLE = false;
    stop_clocks();
    // Reported right away, while the sequence started above is still in its first wait and has not
    // reached LVL_Increase.
    report_level_complete(world(), display_level());
}

Task Game_Manager::WaitFor_LVL_Comp() {
    co_await wait(0.1f);
    set_active(Win_Particle_Obj, true);
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->Win_Dialog_Sound();
    co_await wait(0.5f);
    set_active(LVL_Compl_Dialog, true);
    Vibrate_Call();
    // Runs after the dialog is switched on, so Win_Dialog_Summary has read the finished attempt's
    // stars before the level moves on.
    LVL_Increase();
    co_await wait(1.0f);
}

// ---------------------------------------------------------------- buttons

void Game_Manager::BT_Pause() {
    if (IS_TAP_START_ && !IS_GAME_RUNNING) return;  // already paused, or the attempt has ended
    IS_GAME_RUNNING = false;
    set_active(Pause_Dialog, true);
    world().set_time_scale(0);
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_CLICK_Sound();
}

// The game is set running again only when IS_TAP_START_ is set; otherwise closing the dialog
// leaves the running flag and the time scale as they are.
void Game_Manager::BT_Resume() {
    if (IS_TAP_START_) {
        IS_GAME_RUNNING = true;
        world().set_time_scale(1);
    }
    set_active(Pause_Dialog, false);
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_CLICK_Sound();
}

void Game_Manager::BT_Restart() {
    world().load_scene(0);
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_CLICK_Sound();
}

void Game_Manager::BT_QUIT_YES() {
    world().quit();
}

void Game_Manager::BT_CAM_TEST_() {
    if (SceneObject* o = Main_Cam_Obj.get())
        if (auto* cam = o->get_component<view::Camera>()) cam->orthographic = !cam->orthographic;
}

// ---------------------------------------------------------------- extra time

void Game_Manager::BT_WatchVideo_To_ExtraTime() {
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_CLICK_Sound();
    Success_Xtra_Time();
}

// Undoes what GameOver set: refills the clock, clears the time-over flag, closes the fail dialog
// and lets update count down again. The button is then disabled, so the offer can't be pressed a
// second time. Stars already hidden stay hidden.
void Game_Manager::Success_Xtra_Time() {
    timeValue_ = k_extra_time_seconds;
    DisplayTime(k_extra_time_seconds);
    if (ui::TextLabel* t = Timer_TXT.get()) t->color = k_clock_white;
    // The chain can start before IS_GAME_RUNNING is set below, because it waits a second before it
    // first reads the flag.
    start_task(Wait_Clock_Sound());
    IS_FastClock_ = false;
    IS_GAME_RUNNING = true;
    IS_TimeOVer = false;
    set_active(Lvl_Fail_Dialog, false);
    if (SceneObject* o = AddMoreTime_BTN.get())
        if (auto* b = o->get_component<ui::Button>()) b->set_interactable(false);
}

Task Game_Manager::Wait_Clock_Sound() {
    // Each pass is one clock-sound step; the next step starts where this one ends.
    for (;;) {
        co_await wait(1.0f);
        // This is the chain's only exit. It is reached within one step of the game stopping, so
        // continued play needs a new chain, as Success_Xtra_Time starts.
        if (!IS_GAME_RUNNING) co_return;
        play_clock(Clock::tick);
        // The clock is sampled once per step, so the change can come late: readings of 11.4 and
        // then 10.4 trigger it at 10.4. IS_FastClock_ keeps the red colour, the fast sound and the
        // loss of star entry 2 to a single time.
        if (timeValue_ <= 11 && !IS_FastClock_) {
            IS_FastClock_ = true;
            if (ui::TextLabel* t = Timer_TXT.get()) t->color = k_clock_red;
            play_clock(Clock::fast);
            hide_entry(Gameplay_Star, 2, "Gameplay_Star");
        }
        // Repeats on each later step, which is harmless because hiding a hidden star changes
        // nothing. Entry 0 is never taken by the clock, and the win dialog counts the entries
        // still shown.
        if (timeValue_ <= 5) hide_entry(Gameplay_Star, 1, "Gameplay_Star");
    }
}

// ---------------------------------------------------------------- tap selection

void Game_Manager::Match_Success() {
    // The effect is placed before the animal is destroyed because it needs the animal's position.
    // Entries whose object is already gone are skipped.
    for (const auto& listed : Tap_Animal) {
        SceneObject* o = listed.get();
        if (!o) continue;
        if (Current_LVL_ <= 14 && Destroy_Effect)
            world().instantiate(*Destroy_Effect, o->transform().position(), effect_rotation());
        world().destroy(*o);
    }
    Tap_Animal.clear();
    // A match is worth one point however many animals were selected.
    Current_Score += 1;
    start_task(Animal_Re_Generate_After(random().range(2, 4)));
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_Destroy_Animal_Sound();
    Vibrate_Call();
}

Task Game_Manager::Animal_Re_Generate_After(int seconds) {
    co_await wait(static_cast<float>(seconds));
    Animal_Re_Generate();
}

// The animals stay in the scene; only their selection is undone. The list must be emptied too, or
// the next pair would be judged together with these.
void Game_Manager::NOT_Match() {
    for (const auto& listed : Tap_Animal)
        if (SceneObject* o = listed.get())
            if (auto* tap = o->get_component<TapSelectable>()) tap->clear_tap_selection();
    Tap_Animal.clear();
    Vibrate_Call();
}

// ---------------------------------------------------------------- sounds and vibration

void Game_Manager::play_clock(Clock which) {
    Sound_Manager* s = Sound_Manager::instance.get();
    if (!s) return;
    audio::AudioSource* src = which == Clock::tick ? required_source(s->Clock_Tick, "Clock_Tick")
                                                   : required_source(s->Fast_Clock, "Fast_Clock");
    if (src) src->play();
}

void Game_Manager::stop_clocks() {
    Sound_Manager* s = Sound_Manager::instance.get();
    if (!s) return;
    if (audio::AudioSource* fast = required_source(s->Fast_Clock, "Fast_Clock")) fast->stop();
    if (audio::AudioSource* tick = required_source(s->Clock_Tick, "Clock_Tick")) tick->stop();
}

void Game_Manager::Vibrate_Call() {
    // The setting is stored as a float, and only exactly 1 enables vibration; any other value
    // keeps the device still.
    if (prefs().get_float("VIBRATION") != 1.0f) return;
    if (device::Haptics* h = device::Haptics::instance().get()) h->vibrate();
}

}  // namespace fr::game
