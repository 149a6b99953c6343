// The small accessors of Collision and RaycastHit.

#include "platform/physics/collision.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace fr::physics {

// Both types reach the scene object and transform through their collider; Collision returns
// references, so its collider must be set before either call.
SceneObject& Collision::object() const {
    return collider->object();
}
Transform& Collision::transform() const {
    return collider->transform();
}

// A default or missed hit may hold no collider, so callers must test for nullptr.
SceneObject* RaycastHit::object() const {
    return collider ? &collider->object() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

}  // namespace fr::physics
