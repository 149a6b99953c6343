#pragma once
// Registers the anim module's component types with the level-data registry: ClipPlayer,
// StateMachinePlayer, ParticleEffect.

namespace fr {
class TypeRegistry;
}

namespace fr::anim {
void register_anim_types(TypeRegistry& registry);
}
