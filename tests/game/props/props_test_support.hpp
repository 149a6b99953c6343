#pragma once
// Test support for the zones and animated props: trigger boxes, bodies that float in place (no
// gravity) so that only the prop under test changes them, and a recorder of event calls.

#include <string>

#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game::props_test {

/// A static trigger box with component T on it.
template <class T>
T& make_trigger_zone(World& world, const std::string& name, Vec3 center, Vec3 size, Vec3 euler = {}) {
    SceneObject& o = world.create_object(name);
    o.set_active(false);
    o.transform().set_position(center);
    o.transform().set_rotation(Quat::from_euler(euler));
    auto& box = o.add_component<physics::BoxCollider>();
    box.set_size(size);
    box.set_trigger(true);
    T& t = o.add_component<T>();
    t.validate();
    o.set_active(true);
    return t;
}

/// A dynamic unit sphere without gravity (or kinematic), at `position`.
inline physics::RigidBody& make_ball(World& world, const std::string& name, Vec3 position,
                                     bool kinematic = false) {
    SceneObject& o = world.create_object(name);
    o.set_active(false);
    o.transform().set_position(position);
    auto& body = o.add_component<physics::RigidBody>();
    body.set_use_gravity(false);
    body.set_kinematic(kinematic);
    o.add_component<physics::SphereCollider>();
    o.set_active(true);
    return body;
}

inline void step(World& world, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step_frame(0.02f);
}

}  // namespace fr::game::props_test
