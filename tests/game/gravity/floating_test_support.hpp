#pragma once
// Test support for the gravity-driven bodies: a real physics world with water (a static trigger
// box on the water layer whose top face is y = 0), an optional gravity plane, floors, and props
// built the way level data builds them (inactive while filled, then activated).

#include <functional>
#include <string>

#include "game/gravity/gravity_plane.hpp"
#include "platform/core/component.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game::gravity_test {

inline constexpr int k_water_layer = 4;

/// Runs callbacks every physics step and every frame (after the frame's physics steps).
struct Probe : Component {
    std::function<void()> on_step, on_update;
    void physics_step() override {
        if (on_step) on_step();
    }
    void update() override {
        if (on_update) on_update();
    }
};

/// Water on layer k_water_layer: a trigger box of the given size whose top face is at y = 0.
inline SceneObject& make_water(World& world, Vec3 size = {40, 10, 40}, Vec3 center_xz = {}) {
    SceneObject& o = world.create_object("Water");
    o.set_active(false);
    o.set_layer(k_water_layer);
    o.set_tag("Water");
    o.transform().set_position({center_xz.x, -size.y / 2, center_xz.z});
    auto& box = o.add_component<physics::BoxCollider>();
    box.set_size(size);
    box.set_trigger(true);
    o.set_active(true);
    return o;
}

/// A static floor whose top face is at `top`.
inline SceneObject& make_floor(World& world, float top) {
    SceneObject& o = world.create_object("Floor");
    o.set_active(false);
    o.transform().set_position({0, top - 0.5f, 0});
    o.add_component<physics::BoxCollider>().set_size({20, 1, 20});
    o.set_active(true);
    return o;
}

/// Downward gravity of 9.81 from a plane at y = −100 reaching 200 m above it.
inline GravityPlane& make_down_gravity(World& world) {
    SceneObject& o = world.create_object("Gravity");
    o.transform().set_position({0, -100, 0});
    auto& plane = o.add_component<GravityPlane>();
    plane.range = 200;
    return plane;
}

/// A prop with a rigid body, a unit box collider and component T; `configure` sets level data
/// before the object wakes (validate() runs first, as after a load).
template <class T>
T& make_prop(World& world, Vec3 position, const std::function<void(T&, physics::RigidBody&)>& configure = {},
             const std::string& name = "Crate") {
    SceneObject& o = world.create_object(name);
    o.set_active(false);
    o.transform().set_position(position);
    auto& body = o.add_component<physics::RigidBody>();
    o.add_component<physics::BoxCollider>();
    T& prop = o.add_component<T>();
    if (configure) configure(prop, body);
    prop.validate();
    o.set_active(true);
    return prop;
}

inline void step(World& world, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step_frame(0.02f);
}

}  // namespace fr::game::gravity_test
