#pragma once
// Skat_Char_Anim: the character of a tap runner (a child of the runner's root, which carries
// Skat_Tap_Control). It plays the character's clips and shows the hit and coin effects.
//
//   Play_Run_Animation      clip "Run" at speed 2.5
//   Play_Hit_Animation      clip "Hit"
//   Call_Hit_Particle_Effect  the hit effect leaves its parent (keeping its world place, so it
//                           stays behind while the runner slides back) and shows; 1.2 s of
//                           scaled time later (wait_For_Effect_FALSE) it hides again and goes back
//                           under this character at its recorded local position. Meanwhile "idle"
//                           and then "Hit" play, so "Hit" is what plays. Two hits within 1.2 s run
//                           two such steps, each hiding and re-attaching the effect when it ends.
//   Escape_to_Coin_Effect   the coin effect leaves its parent and shows; it is never hidden again.
//
// Level data, in declaration order: Hit_Effect (object, optional), SticMan_Anim (clip player,
// optional; holds "idle", "Hit" and "Run"), Coin_Effect (object, optional). Effect_Default_POS is
// run-time state: the hit effect's local position, recorded before the first frame. Every
// optional reference is skipped when absent. Main thread only.

#include "platform/anim/clip_player.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class Skat_Char_Anim : public Component {
  public:
    static constexpr float k_run_speed = 2.5f;
    static constexpr float k_hit_effect_seconds = 1.2f;

    Ref<SceneObject> Hit_Effect;
    Ref<anim::ClipPlayer> SticMan_Anim;
    /// Run-time: local position of Hit_Effect under its parent, recorded before the first frame.
    Vec3 Effect_Default_POS;
    Ref<SceneObject> Coin_Effect;

    static void describe(TypeInfo<Skat_Char_Anim>& t);
    void start() override;

    void Call_Hit_Particle_Effect();
    void Play_Hit_Animation();
    void Play_Run_Animation();
    void Escape_to_Coin_Effect();

  private:
    Task wait_For_Effect_FALSE();
};

}  // namespace fr::game
