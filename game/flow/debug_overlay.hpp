#pragma once
// DebugOverlay: the developer's panel over the game scene — frame time, the level index in play,
// and buttons that win or fail the attempt at once. Never part of the shipped game's screen: it
// shows only when the app runs with --debug (AppSettings::debug_tools) or the preference
// "DEBUG_TOOLS" is 1; otherwise it switches its own object off when woken.
//
// Level data:
//   {"type": "DebugOverlay", "Frame_Time_TXT": {"ref": "dbg_fps"}, "Level_TXT": {"ref": "dbg_lvl"}}
// Operations for its buttons: BT_Debug_Win (the score is raised to the target, then LVL_Complete,
// so the real win sequence runs) and BT_Debug_Fail (IS_TimeOVer false, then GameOver, as a lift's
// failure). Both act only while an attempt runs, like the outcomes they stand for.
// Frame time: unscaled, averaged over the last 30 frames ("16.7 ms"), so it reads while paused.
// Read-only state: "shown" (whether this run shows it).

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

class DebugOverlay : public Component {
  public:
    /// The preference that turns the overlay on without the command line.
    static constexpr const char* k_setting_key = "DEBUG_TOOLS";

    // Level data
    Ref<ui::TextLabel> Frame_Time_TXT;
    Ref<ui::TextLabel> Level_TXT;

    // State
    bool shown = false;

    static void describe(TypeInfo<DebugOverlay>& t);
    void wake() override;
    void update() override;

    void BT_Debug_Win();
    void BT_Debug_Fail();

  private:
    float frame_sum_ = 0;
    int frame_count_ = 0;
};

}  // namespace fr::game
