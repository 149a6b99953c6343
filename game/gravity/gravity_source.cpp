#include "game/gravity/gravity_source.hpp"

#include "game/gravity/custom_gravity.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"

namespace fr::game {

GravitySource::~GravitySource() {
    // A World torn down frees its components without disable hooks: never leave one listed.
    CustomGravity::forget(*this);
}

Vec3 GravitySource::GetGravity(Vec3) const {
    if (const auto* physics = world().find_system<physics::PhysicsWorld>()) return physics->gravity();
    return {0, -9.81f, 0};  // the physics world's default, before it exists
}

void GravitySource::on_enable() {
    CustomGravity::Register(*this);
}
void GravitySource::on_disable() {
    CustomGravity::Unregister(*this);
}

}  // namespace fr::game
