#pragma once
// What a physics query reports: RaycastHit, and whether a query sees trigger colliders.
//
// Queries live on PhysicsWorld (ray cast, sphere cast, box cast, sphere overlap). A hit names the
// collider it touched and that collider's rigid body (nullptr for static geometry). Pointers in a
// hit stay valid until the end of the frame (objects are freed only then); keep a Ref to hold on
// to them longer. Units: metres; normals are unit vectors in world space.

#include "platform/math/vec.hpp"

namespace fr {
class SceneObject;
class Transform;
}  // namespace fr

namespace fr::physics {

class Collider;
class RigidBody;

/// Whether a query reports trigger colliders.
enum class QueryTriggers {
    collide,  ///< triggers are hit like any collider (the default, as for taps and water probes)
    ignore,   ///< triggers are passed through
};

struct RaycastHit {
    Vec3 point;                      ///< world point where the query touched the collider
    Vec3 normal;                     ///< surface normal there, pointing back towards the query
    float distance = 0;              ///< metres travelled along the direction until the hit
    Collider* collider = nullptr;    ///< the collider hit
    RigidBody* rigidbody = nullptr;  ///< its rigid body, nullptr for static geometry

    SceneObject* object() const;  ///< the collider's object (nullptr when nothing was hit)
    Transform* transform() const;
};

}  // namespace fr::physics
