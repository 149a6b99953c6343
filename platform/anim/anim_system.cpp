/*
 * Steps clips, then state machines, then particle effects by the frame's scaled time; the frame
 * number goes along so that a clip player can sit out the frame in which it was started.
 */
#include "platform/anim/anim_system.hpp"

#include "platform/anim/clip_player.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/anim/state_machine_player.hpp"

namespace fr::anim {

void AnimSystem::after_tasks(World& world) {
    advance(world.time().delta());
}

void AnimSystem::advance(float seconds) {
    const std::uint64_t frame = world_.time().frame_count();
    clips_.for_each([&](ClipPlayer& c) { c.advance(seconds, frame); });
    machines_.for_each([](StateMachinePlayer& m) { m.advance(); });
    effects_.for_each([&](ParticleEffect& e) { e.simulate(seconds, frame); });
}

}  // namespace fr::anim
