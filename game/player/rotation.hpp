#pragma once
// Rotation: a spinning coin on the rolling-body track.
//
// Its object carries a trigger collider and a state-machine player (`animator`, with a
// "CoinCollect" state). Every frame it spins about its own up axis at rotationSpeed. When the
// player ("Player" tag) enters the trigger, in this order: the level controller's coin vibration
// (Game_Manager::Coin_destroy_Effect_Vibration at the player), the player's next coin-collect
// effect (MovingSphere::Play_Coin_Collect_Animation), coinValue × 20 coins on the coin counter
// (GameManager::AddCoins), the "CoinCollect" state, collectSound at the coin, and the coin's
// object destroyed (removed at the end of the same frame).
//
// References: animator is the coin's own state-machine player and gameManager the scene's coin
// counter, both taken before the first frame. Cases left open, decided: a player without
// MovingSphere still collects the coin (no effect object is shown); without a coin counter the
// coins are not counted (an error names the coin) and the rest happens; without an animator no
// state is played. Units: degrees per second, seconds of scaled time.

#include "platform/audio/audio_clip.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"

namespace fr::anim {
class StateMachinePlayer;
}

namespace fr::game {

class GameManager;

class Rotation : public Component {
  public:
    static constexpr int k_coins_per_value = 20;
    static constexpr const char* k_collect_state = "CoinCollect";

    int coinValue = 1;                       ///< level data: coins for the pickup are coinValue × 20
    audio::ClipAsset collectSound;           ///< level data: played where the coin was collected
    float rotationSpeed = 160;               ///< level data: degrees per second about the own up axis
    Ref<anim::StateMachinePlayer> animator;  ///< the coin's own state-machine player
    Ref<GameManager> gameManager;            ///< the scene's coin counter, found at start

    static void describe(TypeInfo<Rotation>& t);

    void start() override;
    void update() override;
    void on_trigger_enter(physics::Collider& other) override;
};

}  // namespace fr::game
