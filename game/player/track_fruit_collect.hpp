#pragma once
// Track_Fruit_Collect: a fruit pickup lying on the rolling-body track.
//
// Its object carries a sphere collider set as trigger and the fruit models of the pickup
// (All_Fruit, one shown: Cur_Fruit_ID, set before the first frame). When the player ("Player"
// tag, carrying MovingSphere) enters the trigger:
//   - the player shows the same fruit (MovingSphere::Fruit_ID == Cur_Fruit_ID): the player turns
//     into the next fruit (nothing changes when there is none), the level controller scores one
//     point at the player (Game_Manager::Target_Score_Increase), the coin counter gains
//     coinValue × 50 (GameManager::AddCoins), collectSound plays at the pickup and the pickup's
//     object is destroyed (at the end of the frame);
//   - any other fruit: the pickup becomes a loose solid object for the rest of the level — its
//     sphere collider stops being a trigger and a rigid body of mass 0.2 is added. A pickup that
//     already has a rigid body is left alone (the second touch is an ordinary collision).
// Every frame, after all updates: with a rigid body its velocity eases towards zero by
// clamp(0.3 × frame time, 0, 1); without one it spins about its own up axis at rotationSpeed.
//
// References: gameManager is the scene's coin counter, found before the first frame. Cases left
// open, decided: a "Player" object without MovingSphere is ignored (the pickup stays); without a
// coin counter in the scene the coins are not counted (an error names the pickup) and the rest
// of the pickup happens. A Cur_Fruit_ID outside All_Fruit leaves the models as placed.
// Units: degrees per second, seconds of scaled time.

#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class GameManager;

class Track_Fruit_Collect : public Component {
  public:
    static constexpr int k_coins_per_value = 50;
    static constexpr float k_loose_mass = 0.2f;

    int coinValue = 1;                        ///< level data: coins for a match are coinValue × 50
    audio::ClipAsset collectSound;            ///< level data: played where the fruit was collected
    float rotationSpeed = 160;                ///< level data: degrees per second about the own up axis
    Ref<GameManager> gameManager;             ///< the scene's coin counter, found at start
    std::vector<Ref<SceneObject>> All_Fruit;  ///< level data: this pickup's fruit models
    int Cur_Fruit_ID = 0;                     ///< level data: which fruit this pickup is

    static void describe(TypeInfo<Track_Fruit_Collect>& t);

    void start() override;
    void late_update() override;
    void on_trigger_enter(physics::Collider& other) override;

  private:
    /// Shows the model `index` (all others hidden); nothing when out of range.
    void _Fruit_SET(int index);
    void become_loose();
};

}  // namespace fr::game
