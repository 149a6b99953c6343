#pragma once
// The main player: which rolling ball the level controller's MainPlayer_Obj names.
//
// Game_Manager has one MainPlayer_Obj, but the game scene holds several rolling-body environments,
// each with a ball of its own, and only the one at the saved level index is shown. The rolling
// body (MovingSphere) claims the role when it comes into play (enabled: the controller's set-up
// activates its environment) and gives it up when it leaves play (disabled) while it still holds
// it. So the fail sequence stops the shown level's ball and the fruit tutorial picture reads its
// fruit; a level without a ball has no main player and never stops another environment's hidden
// one. Without a Game_Manager instance nothing happens. When two balls come into play at once, the
// one enabled last holds the role.

namespace fr {
class SceneObject;
}

namespace fr::game {

/// MainPlayer_Obj becomes `player` (when a Game_Manager instance is present).
void claim_main_player(SceneObject& player);
/// MainPlayer_Obj is cleared when it names `player`.
void release_main_player(const SceneObject& player);
/// Whether MainPlayer_Obj names `player` right now.
bool is_main_player(const SceneObject& player);

}  // namespace fr::game
