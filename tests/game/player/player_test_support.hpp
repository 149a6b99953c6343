#pragma once
// Test support for the rolling player body: small physics scenes built in code with the real
// physics world (Bullet), a gravity plane for the up axis, the player object as levels build it
// (tag "Player", RigidBody, SphereCollider, MovingSphere, a child "Ball" with a MeshRenderer),
// and a probe that reads the body's state right after its physics step.

#include <functional>
#include <string>

#include "game/gravity/gravity_plane.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game::test {

/// Runs a callback in every physics step. Attached after the player, it runs right after the
/// player's physics step (the World calls physics steps in attach order); attached before, right
/// before it.
struct StepProbe : Component {
    std::function<void()> on_step;
    std::function<void()> on_update;
    void physics_step() override {
        if (on_step) on_step();
    }
    void update() override {
        if (on_update) on_update();
    }
};

/// The player as level data builds it; the object is tagged "Player".
struct PlayerParts {
    SceneObject* object = nullptr;
    physics::RigidBody* body = nullptr;
    physics::SphereCollider* collider = nullptr;
    MovingSphere* sphere = nullptr;
    SceneObject* ball = nullptr;
};

/// Builds the player at `position` (inactive while it is filled, then activated, as a scene
/// load does). `configure` may set level data before the component wakes.
PlayerParts make_player(World& world, Vec3 position,
                        const std::function<void(MovingSphere&)>& configure = {});

/// A static box: full size, centre, rotation as Euler degrees, layer, tag.
SceneObject& make_box(World& world, const std::string& name, Vec3 size, Vec3 center, Vec3 euler = {},
                      int layer = 0, const std::string& tag = "Untagged", bool trigger = false);

/// A gravity plane through the origin with up (0, 1, 0), reaching 100 m above it.
GravityPlane& make_gravity_plane(World& world);

/// Unit normal of a box's top face rotated by `euler` degrees.
Vec3 top_normal(Vec3 euler);

/// One physics step and one frame (0.02 s).
void step(World& world, int n = 1);

/// Teleports the body (pose and Bullet body at once) and stops it.
void place(PlayerParts& p, Vec3 position);

}  // namespace fr::game::test
