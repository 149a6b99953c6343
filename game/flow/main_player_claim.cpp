/*
 * Stores the role as a single reference on the Game_Manager instance, with no state of its own.
 */
#include "game/flow/main_player_claim.hpp"

#include "game/flow/game_manager.hpp"
#include "platform/core/scene_object.hpp"

namespace fr::game {

void claim_main_player(SceneObject& player) {
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->MainPlayer_Obj = ObjectRef(&player);
}

void release_main_player(const SceneObject& player) {
    // A true is_main_player already proves the instance exists, so it is used without another null
    // test.
    if (is_main_player(player)) Game_Manager::instance.get()->MainPlayer_Obj = ObjectRef();
}

bool is_main_player(const SceneObject& player) {
    const Game_Manager* gm = Game_Manager::instance.get();
    return gm && gm->MainPlayer_Obj.get() == &player;
}

}  // namespace fr::game
