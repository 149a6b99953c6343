#include "game/flow/register_flow_types.hpp"

#include "game/flow/debug_overlay.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/sound_manager.hpp"
#include "game/flow/sound_music_vibrate_manager.hpp"

namespace fr::game {

void register_flow_types(TypeRegistry& registry) {
    registry.add<Game_Manager>("Game_Manager");
    registry.add<DebugOverlay>("DebugOverlay");
    registry.add<Sound_Manager>("Sound_Manager");
    registry.add<Sound_Music_Vibrate_Manager>("Sound_Music_Vibrate_Manager");
}

}  // namespace fr::game
