/*
 * Gives the type registry one entry per level-flow component, tying each C++ type to the name
 * under which level data asks for it.
 */
#include "game/flow/register_flow_types.hpp"

#include "game/flow/debug_overlay.hpp"
#include "game/flow/dialog_open_tween.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/level_hint_text.hpp"
#include "game/flow/outcome_dialogs.hpp"
#include "game/flow/sound_manager.hpp"
#include "game/flow/sound_music_vibrate_manager.hpp"
#include "game/flow/zone_feedback.hpp"

namespace fr::game {

// The strings stand apart from the class names: level data written as {"type": "Camera_Shake"}
// depends on the string, so changing one here breaks existing levels even though the code still
// compiles.
void register_flow_types(TypeRegistry& registry) {
    registry.add<Game_Manager>("Game_Manager");
    registry.add<DebugOverlay>("DebugOverlay");
    registry.add<Dialog_Open_Tween>("Dialog_Open_Tween");
    registry.add<Fail_Dialog_Title>("Fail_Dialog_Title");
    registry.add<Win_Dialog_Summary>("Win_Dialog_Summary");
    registry.add<Zone_Feedback>("Zone_Feedback");
    registry.add<Level_Hint_Text>("Level_Hint_Text");
    registry.add<Camera_Shake>("Camera_Shake");
    registry.add<Sound_Manager>("Sound_Manager");
    registry.add<Sound_Music_Vibrate_Manager>("Sound_Music_Vibrate_Manager");
}

}  // namespace fr::game
