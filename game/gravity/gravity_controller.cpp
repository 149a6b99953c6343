/*
 * Hands a level's chosen downward gravity to the physics world.
 */
#include "game/gravity/gravity_controller.hpp"

#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"

namespace fr::game {

void GravityController::describe(TypeInfo<GravityController>& t) {
    t.field("gravity", &GravityController::gravity);
}

void GravityController::start() {
    // Nothing else here reads the field, so changing it after start leaves the world's gravity as
    // it was.
    world().system<physics::PhysicsWorld>().set_gravity({0, -gravity, 0});
}

}  // namespace fr::game
