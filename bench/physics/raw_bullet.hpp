#pragma once
// RawBulletWorld: a Bullet world set up and stepped exactly the way the game's physics layer sets
// up and steps its own, with none of the layer around it — the baseline the layer's cost is
// measured against.
//
// What it shares with the layer, so that both sides simulate the same world bit for bit:
//   - gravity (0, −9.81, 0), bounds of static objects refreshed only when they move, impacts
//     slower than 2 m/s do not bounce, one fixed step of 0.02 s per step() with no substeps;
//   - the same broadphase pair rule for plain objects: two static objects never pair, a body
//     never pairs with an object without a shape;
//   - one walk over the manifolds inside the step, after collision detection and before the
//     solver, that writes the combined friction and bounce of every solid contact (the layer's
//     default material: friction 0.6, no bounce) and counts the touching pairs and points;
//   - after the step every awake body's angular speed is capped at its limit (7 rad/s by
//     default, the layer's RigidBody default);
//   - bodies enter the world the way a scene object with a RigidBody and then a collider does:
//     first without a shape, then again with it, so that the broadphase hands out the same proxy
//     ids and builds the same tree.
// What it leaves out is what the layer adds: transforms, components, callbacks, queries.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

/// Touching pairs and points after a step, counted as the layer counts them: a solid pair
/// touches while a point is at most 1 cm apart, a trigger pair while the shapes overlap.
struct ContactStats {
    int manifolds = 0;       ///< manifolds holding at least one point
    int touching_pairs = 0;  ///< solid and trigger pairs
    int contact_points = 0;  ///< touching points of solid pairs
    bool operator==(const ContactStats&) const = default;
};

/// Bullet damping per second that slows a body by 1 / (1 + drag × step) every 0.02 s step, as
/// the layer turns a drag into Bullet's damping.
btScalar damping_for_drag(float drag);

/// FNV-1a over the bits of the position, rotation, velocity and angular velocity of each body.
std::uint64_t state_hash(const std::vector<const btRigidBody*>& bodies);

class RawBulletWorld {
  public:
    RawBulletWorld();
    ~RawBulletWorld();
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return world_; }

    /// A static object (a trigger when `trigger`), asleep like the layer's static geometry.
    btCollisionObject& add_static(std::unique_ptr<btCollisionShape> shape, const btTransform& pose,
                                  bool trigger = false);
    /// A dynamic body with the layer's defaults: no linear drag, angular drag 0.05, sleep
    /// thresholds 0.1 m/s and 0.1 rad/s.
    btRigidBody& add_body(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btTransform& pose,
                          const btVector3& velocity = btVector3(0, 0, 0));

    /// One fixed step: the step itself (with the manifold walk inside), then the angular cap.
    void step();
    const ContactStats& stats() const { return stats_; }
    const std::vector<btRigidBody*>& bodies() const { return bodies_; }
    std::uint64_t hash() const;

    static constexpr float k_step = 0.02f;
    static constexpr float k_max_angular_speed = 7.0f;

  private:
    class Stepper;
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    void walk_manifolds();

    btDefaultCollisionConfiguration config_;  // pools sized as the layer's (raw_bullet.cpp)
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    Filter filter_;
    btEmptyShape empty_;
    std::unique_ptr<btDiscreteDynamicsWorld> owned_;
    btDiscreteDynamicsWorld& world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<btRigidBody*> bodies_;
    std::vector<std::unique_ptr<btRigidBody>> owned_bodies_;
    ContactStats stats_;
};

}  // namespace bench
