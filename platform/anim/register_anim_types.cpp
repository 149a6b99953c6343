/*
 * Makes the three anim component types known to the registry, pairing each with its level-data
 * name; reading their fields happens elsewhere.
 */
#include "platform/anim/register_anim_types.hpp"

#include "platform/anim/clip_player.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/anim/state_machine_player.hpp"

namespace fr::anim {

void register_anim_types(TypeRegistry& registry) {
    registry.add<ClipPlayer>("ClipPlayer");
    registry.add<StateMachinePlayer>("StateMachinePlayer");
    registry.add<ParticleEffect>("ParticleEffect");
}

}  // namespace fr::anim
