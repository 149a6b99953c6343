/*
 * Enters the gravity sources, the global gravity setter and the floating bodies in the type
 * registry, each under a text key spelled like its class. The keys are plain literals, so renaming
 * a class leaves its key unchanged until the string is edited too.
 */
#include "game/gravity/register_gravity_types.hpp"

#include "game/gravity/custom_gravity_rigidbody.hpp"
#include "game/gravity/gravity_box.hpp"
#include "game/gravity/gravity_controller.hpp"
#include "game/gravity/gravity_plane.hpp"
#include "game/gravity/gravity_source.hpp"
#include "game/gravity/gravity_sphere.hpp"
#include "game/gravity/stable_floating_rigidbody.hpp"

namespace fr::game {

void register_gravity_types(TypeRegistry& registry) {
    registry.add<GravitySource>("GravitySource");
    registry.add<GravityPlane>("GravityPlane");
    registry.add<GravitySphere>("GravitySphere");
    registry.add<GravityBox>("GravityBox");
    registry.add<GravityController>("GravityController");
    registry.add<CustomGravityRigidbody>("CustomGravityRigidbody");
    registry.add<StableFloatingRigidbody>("StableFloatingRigidbody");
}

}  // namespace fr::game
