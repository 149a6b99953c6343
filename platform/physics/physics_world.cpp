/*
 * Forwards gravity, queries, stepping and statistics to a single backend object, which holds the
 * simulation state. The queries differ here mainly in the shape they hand over: a ray, a sphere or
 * box swept through the world, or a sphere tested in place. The class keeps no state of its own
 * besides the backend pointer, so a change in physics behaviour belongs in the backend.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>

#include "platform/core/world.hpp"
#include "platform/physics/collider_taps.hpp"
#include "platform/physics/detail/backend.hpp"

namespace fr::physics {

PhysicsWorld::PhysicsWorld(World& world) : backend_(std::make_unique<detail::Backend>(world)) {
    world.system<ColliderTaps>();  // taps on colliders come with the physics world
}

// Defined here because the header only declares Backend, and unique_ptr needs the complete type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return backend_->gravity();
}
void PhysicsWorld::set_gravity(Vec3 gravity) {
    backend_->set_gravity(gravity);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, LayerMask mask,
                           QueryTriggers triggers) {
    return backend_->raycast(origin, direction, max_distance, mask, triggers, &hit);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask,
                           QueryTriggers triggers) {
    // The null hit pointer asks for the yes or no answer alone.
    return backend_->raycast(origin, direction, max_distance, mask, triggers, nullptr);
}

bool PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance,
                               LayerMask mask, QueryTriggers triggers) {
    // Written as a negated test so that NaN, like a zero or negative radius, falls back to a plain
    // ray.
    if (!(radius > 0)) return backend_->raycast(origin, direction, max_distance, mask, triggers, &hit);
    btSphereShape sphere(radius);
    return backend_->sweep(sphere, origin, Quat{}, direction, max_distance, mask, triggers, &hit);
}

bool PhysicsWorld::box_cast(Vec3 center, Vec3 half_extents, Vec3 direction, RaycastHit& hit, Quat orientation,
                            float max_distance, LayerMask mask, QueryTriggers triggers) {
    // A box needs some thickness for Bullet's sweep; a flat one is a very thin box.
    constexpr float k_min_half = 1e-4f;
    // Half extents (0.5, 0, 0.5) become (0.5, 0.0001, 0.5); negative ones are raised the same way.
    Vec3 half{std::max(half_extents.x, k_min_half), std::max(half_extents.y, k_min_half),
              std::max(half_extents.z, k_min_half)};
    btBoxShape box(detail::bt(half));
    return backend_->sweep(box, center, orientation, direction, max_distance, mask, triggers, &hit);
}

bool PhysicsWorld::check_sphere(Vec3 position, float radius, LayerMask mask, QueryTriggers triggers) {
    // Needs no list of colliders, only whether the count is above zero.
    return backend_->overlap_sphere(position, radius, mask, triggers, nullptr, true) > 0;
}

int PhysicsWorld::overlap_sphere(Vec3 position, float radius, std::vector<Collider*>& results, LayerMask mask,
                                 QueryTriggers triggers) {
    return backend_->overlap_sphere(position, radius, mask, triggers, &results, false);
}

void PhysicsWorld::sync_transforms() {
    backend_->sync_transforms();
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.bodies = backend_->body_count();
    s.colliders = backend_->collider_count();
    s.touching_pairs = backend_->touching_pairs();
    s.contact_points = backend_->contact_points();
    s.steps = backend_->steps();
    return s;
}

void PhysicsWorld::simulate(World&, float step_seconds) {
    backend_->step(step_seconds);
}

void PhysicsWorld::object_destroyed(World&, SceneObject& object) {
    backend_->object_destroyed(object);
}

void PhysicsWorld::scene_loaded(World&) {
    backend_->make_room_for_scene();
}

}  // namespace fr::physics
