/*
 * Plays clips and moves effects for one runner's character when Skat_Tap_Control asks for it. The
 * hit effect makes a round trip: start() records its place, a hit detaches it, and a task brings
 * it back, so start() must run before the first hit. The coin effect only goes out.
 */
#include "game/arcade/skat_char_anim.hpp"

#include "platform/core/transform.hpp"

namespace fr::game {

void Skat_Char_Anim::describe(TypeInfo<Skat_Char_Anim>& t) {
    t.field("Hit_Effect", &Skat_Char_Anim::Hit_Effect);
    t.field("SticMan_Anim", &Skat_Char_Anim::SticMan_Anim);
    t.field("Coin_Effect", &Skat_Char_Anim::Coin_Effect);
    t.state("Effect_Default_POS", &Skat_Char_Anim::Effect_Default_POS);
    t.call("Call_Hit_Particle_Effect", &Skat_Char_Anim::Call_Hit_Particle_Effect);
    t.call("Play_Hit_Animation", &Skat_Char_Anim::Play_Hit_Animation);
    t.call("Play_Run_Animation", &Skat_Char_Anim::Play_Run_Animation);
    t.call("Escape_to_Coin_Effect", &Skat_Char_Anim::Escape_to_Coin_Effect);
}

void Skat_Char_Anim::start() {
    if (SceneObject* fx = Hit_Effect.get()) Effect_Default_POS = fx->transform().local_position();
}

void Skat_Char_Anim::Play_Run_Animation() {
    if (anim::ClipPlayer* clips = SticMan_Anim.get()) {
        clips->set_speed("Run", k_run_speed);
        clips->play("Run");
    }
}

void Skat_Char_Anim::Play_Hit_Animation() {
    if (anim::ClipPlayer* clips = SticMan_Anim.get()) clips->play("Hit");
}

void Skat_Char_Anim::Call_Hit_Particle_Effect() {
    if (SceneObject* fx = Hit_Effect.get()) {
        fx->transform().set_parent(nullptr, true);
        fx->set_active(true);
    }
    start_task(wait_For_Effect_FALSE());
    if (anim::ClipPlayer* clips = SticMan_Anim.get()) clips->play("idle");
    Play_Hit_Animation();
}

Task Skat_Char_Anim::wait_For_Effect_FALSE() {
    co_await wait(k_hit_effect_seconds);
    // Looked up again after the wait, since the object may be gone by then.
    if (SceneObject* fx = Hit_Effect.get()) {
        fx->set_active(false);
        fx->transform().set_parent(&transform(), false);
        // Comes after re-parenting because the value is local to the parent; set while detached,
        // it would be a place in the world. It fits only if the effect sat directly under this
        // object when start() read it.
        fx->transform().set_local_position(Effect_Default_POS);
    }
}

void Skat_Char_Anim::Escape_to_Coin_Effect() {
    if (SceneObject* fx = Coin_Effect.get()) {
        fx->transform().set_parent(nullptr, true);
        fx->set_active(true);
    }
}

}  // namespace fr::game
