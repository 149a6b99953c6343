#pragma once
// PhysicsWorld: the physics engine of one World (reach it with world.system<PhysicsWorld>()).
//
// It owns the Bullet world behind the colliders and rigid bodies of the scene. Each fixed step
// (World frame step 3, after every component's physics_step) simulate() does, in this order:
//   1. take over what code changed since the last step: transforms moved by code (static and
//      kinematic colliders follow their objects, dynamic bodies are teleported), kinematic move
//      targets, objects queued for destruction (they leave the world silently);
//   2. one simulation step of 0.02 s (Bullet's stepSimulation(0.02, 0));
//   3. joints that broke let go; the simulated poses of dynamic bodies are written into their
//      transforms;
//   4. contact callbacks of that step to every component of both objects, enabled or not:
//      first every enter, then every stay, then every exit (triggers and collisions alike, in the
//      order the colliders entered the world).
// Time scale 0 runs no step. Callbacks may change the world (add bodies, toggle triggers,
// disable colliders, run queries); a collider that leaves during the callbacks gets no further
// ones from that step, but the contact being delivered when it left still reaches every
// component of both objects (a pickup that switches itself off on enter does not keep the
// player from hearing that enter).
//
// Pairs: a pair of colliders is reported when at least one of them is on a dynamic body, or
// when one is a trigger and at least one moves with a body (kinematic triggers see static
// triggers and static geometry). Two static colliders, and two colliders of the same body,
// never pair. Solid pairs are touching while Bullet holds a contact closer than 1 cm; trigger
// pairs while the shapes overlap. A sleeping body keeps its contacts: its stays go on.
//
// Queries (ray, sphere and box casts, sphere overlap) filter by layer mask and by the trigger
// choice, see the world as of the last step plus colliders added or resized since (call
// sync_transforms() to take over moved transforms first), ignore colliders that the query shape
// starts inside of, and allocate nothing. Directions need not be unit length; a zero direction
// or a zero distance never hits. Distances are capped at 100 km.
// Global gravity: default (0, −9.81, 0) m/s²; it pulls every body with use_gravity.

#include <memory>
#include <vector>

#include "platform/core/layer_mask.hpp"
#include "platform/core/world_system.hpp"
#include "platform/math/quat.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace fr::physics {

class Collider;

namespace detail {
class Backend;
}

inline constexpr float k_max_query_distance = 100000.0f;

class PhysicsWorld : public WorldSystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void set_gravity(Vec3 gravity);

    // --- queries -----------------------------------------------------------------------------
    /// The first collider along the ray within max_distance metres.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance = k_max_query_distance,
                 LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::collide);
    bool raycast(Vec3 origin, Vec3 direction, float max_distance = k_max_query_distance,
                 LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::collide);
    /// A sphere of `radius` swept from origin along direction; the first collider it touches.
    bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                     float max_distance = k_max_query_distance, LayerMask mask = LayerMask::everything(),
                     QueryTriggers triggers = QueryTriggers::collide);
    /// A box (half extents, turned by orientation) swept from center along direction.
    bool box_cast(Vec3 center, Vec3 half_extents, Vec3 direction, RaycastHit& hit, Quat orientation = Quat{},
                  float max_distance = k_max_query_distance, LayerMask mask = LayerMask::everything(),
                  QueryTriggers triggers = QueryTriggers::collide);
    /// Whether any collider overlaps the sphere.
    bool check_sphere(Vec3 position, float radius, LayerMask mask = LayerMask::everything(),
                      QueryTriggers triggers = QueryTriggers::collide);
    /// Every collider overlapping the sphere, in the order they entered the world; `results` is
    /// cleared first (its capacity is reused). Returns the count.
    int overlap_sphere(Vec3 position, float radius, std::vector<Collider*>& results,
                       LayerMask mask = LayerMask::everything(),
                       QueryTriggers triggers = QueryTriggers::collide);

    /// Takes over transforms moved by code now instead of at the next step.
    void sync_transforms();

    struct Stats {
        int bodies = 0;          ///< rigid bodies in the world
        int colliders = 0;       ///< colliders in the world
        int touching_pairs = 0;  ///< collider pairs touching after the last step (solid and trigger)
        int contact_points = 0;  ///< contact points of the touching solid pairs after the last step
        long long steps = 0;     ///< simulation steps run
    };
    Stats stats() const;

    // --- WorldSystem ---------------------------------------------------------------------------
    void simulate(World& world, float step_seconds) override;
    void object_destroyed(World& world, SceneObject& object) override;
    /// Makes room for every collider, body and joint of the new scene, shown or not.
    void scene_loaded(World& world) override;

    /// The Bullet side (for this module's components only).
    detail::Backend& backend() { return *backend_; }

  private:
    std::unique_ptr<detail::Backend> backend_;
};

}  // namespace fr::physics
