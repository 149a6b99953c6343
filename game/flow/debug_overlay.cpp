/*
 * Shows frame time and level index during an attempt, and lets two button operations end it early.
 * wake decides whether the panel stays, update refreshes the labels, and the buttons reach the
 * attempt through Game_Manager::instance, which is tested before each use because it may be
 * absent.
 */
#include "game/flow/debug_overlay.hpp"

#include <string>

#include "game/flow/game_manager.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"

namespace fr::game {

namespace {
constexpr int k_frames_averaged = 30;
}

void DebugOverlay::describe(TypeInfo<DebugOverlay>& t) {
    t.field("Frame_Time_TXT", &DebugOverlay::Frame_Time_TXT);
    t.field("Level_TXT", &DebugOverlay::Level_TXT);
    t.state("shown", &DebugOverlay::shown);
    t.call("BT_Debug_Win", &DebugOverlay::BT_Debug_Win);
    t.call("BT_Debug_Fail", &DebugOverlay::BT_Debug_Fail);
}

void DebugOverlay::wake() {
    shown = world().app().debug_tools || prefs().get_int(k_setting_key) == 1;
    if (!shown) object().set_active(false);
}

void DebugOverlay::update() {
    frame_sum_ += world().time().unscaled_delta();
    // Sum and count restart together, so each reading covers its own 30 frames: 0.6 s over 30
    // frames shows 20.0 ms.
    if (++frame_count_ >= k_frames_averaged) {
        if (Frame_Time_TXT)
            Frame_Time_TXT->text =
                format_fixed(1000.0f * frame_sum_ / static_cast<float>(frame_count_), 1) + " ms";
        frame_sum_ = 0;
        frame_count_ = 0;
    }
    if (Level_TXT && Game_Manager::instance)
        Level_TXT->text = "Level index " + std::to_string(Game_Manager::instance->Current_LVL());
}

void DebugOverlay::BT_Debug_Win() {
    Game_Manager* gm = Game_Manager::instance.get();
    if (!gm || !gm->IS_GAME_RUNNING) return;
    // Raised, never lowered: 7 of 5 stays 7. LVL_Complete needs the target met to end in a win.
    if (gm->Current_Score < gm->Target_Score_Count) gm->Current_Score = gm->Target_Score_Count;
    gm->LVL_Complete();
}

void DebugOverlay::BT_Debug_Fail() {
    Game_Manager* gm = Game_Manager::instance.get();
    if (!gm || !gm->IS_GAME_RUNNING) return;
    gm->IS_TimeOVer = false;
    gm->GameOver();
}

}  // namespace fr::game
