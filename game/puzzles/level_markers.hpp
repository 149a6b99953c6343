#pragma once
// Level markers of the rolling-body levels: feedback objects that level designers place in an
// environment. None of them changes the level attempt; the player body itself reports
// checkpoints, fruit and the finish to Game_Manager.
//
//   Check_Point_Effect_ON  on a checkpoint with a trigger volume: when the player (a collider
//                          whose object is tagged "Player") enters, its effect object is switched
//                          on (and stays on) and, with a Game_Manager present, the game vibrates
//                          (Vibrate_Call, which honours the vibration setting). Every pass
//                          vibrates again: IS_Onetime is cleared before the first frame and
//                          nothing sets it.
//   Finish_Line_Script     on the finish line with a trigger volume: when the player enters and
//                          the score has reached the target (Current_Score ≥ Target_Score_Count
//                          of Game_Manager), its particle effect plays; without a Game_Manager it
//                          plays on every pass.
//   Tutorial_Fruit_IMG     on a raw image of the tutorial panel: each time it is enabled it shows
//                          the picture of the fruit the player wears now (IS_Current_Fruit) or of
//                          the next one (IS_Next_Fruit; it wins when both are set), read from the
//                          rolling body (MovingSphere.Fruit_ID) on Game_Manager's MainPlayer_Obj.
//                          The picture is refreshed only when the image becomes active. A fruit
//                          index outside All_Fruit_Img leaves the picture as it was.
//
// Other tags are ignored. Trigger callbacks reach these components also while they are disabled
// (as every contact callback does). References are level data, read and never written.
// Where the rules leave a fault open: a fruit tutorial image without a RawImage on its object,
// or a MainPlayer_Obj without a rolling body, reports an error naming the object and shows
// nothing new. Main thread only.

#include <vector>

#include "platform/anim/particle_effect.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/image.hpp"

namespace fr::game {

class Check_Point_Effect_ON : public Component {
  public:
    /// Level data, optional: the checkpoint's effect, inactive until the player first passes.
    Ref<SceneObject> Ch_Point_Effect_Obj;

    static void describe(TypeInfo<Check_Point_Effect_ON>& t);
    void start() override;
    void on_trigger_enter(physics::Collider& other) override;

  private:
    bool IS_Onetime_ = false;  // "IS_Onetime": while false, each pass vibrates
};

class Finish_Line_Script : public Component {
  public:
    /// Level data, optional: the celebration effect at the finish.
    Ref<anim::ParticleEffect> Finish_Particle;

    static void describe(TypeInfo<Finish_Line_Script>& t);
    void on_trigger_enter(physics::Collider& other) override;
};

class Tutorial_Fruit_IMG : public Component {
  public:
    // Level data, in declaration order
    bool IS_Current_Fruit = false;  ///< shows the fruit to collect now
    bool IS_Next_Fruit = false;     ///< shows the fruit after it
    /// One picture per fruit index, in the order of the player body's fruit list.
    std::vector<ui::TextureAsset> All_Fruit_Img;

    static void describe(TypeInfo<Tutorial_Fruit_IMG>& t);
    /// Shows the current or next fruit's picture on the raw image of this object.
    void Fruit_Tutorial_IMG();
    void on_enable() override;
};

}  // namespace fr::game
