#include "game/flow/main_player_claim.hpp"

#include "game/flow/game_manager.hpp"
#include "game/flow/player_static_switch.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"

namespace fr::game {

void MainPlayer_Claim::describe(TypeInfo<MainPlayer_Claim>& t) {
    t.state("isMainPlayer", &MainPlayer_Claim::is_main_player);
}

bool MainPlayer_Claim::is_main_player() const {
    const Game_Manager* gm = Game_Manager::instance.get();
    return gm && gm->MainPlayer_Obj.get() == &object();
}

void MainPlayer_Claim::on_enable() {
    Game_Manager* gm = Game_Manager::instance.get();
    if (!gm) return;
    if (!object().get_component<PlayerStaticSwitch>()) {
        log::error("MainPlayer_Claim on '" + object().name() +
                   "': the object carries no rolling player body (MovingSphere), so it cannot be the "
                   "main player; Game_Manager's MainPlayer_Obj stays as it was");
        return;
    }
    gm->MainPlayer_Obj = ObjectRef(&object());
}

void MainPlayer_Claim::on_disable() {
    if (!is_main_player()) return;
    Game_Manager::instance.get()->MainPlayer_Obj = ObjectRef();
}

}  // namespace fr::game
