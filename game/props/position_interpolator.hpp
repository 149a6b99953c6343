#pragma once
// PositionInterpolator: moves a kinematic rigid body between two points for a value from 0 to 1
// (typically wired to an AutomaticSlider's onValueChanged: a moving platform, a door, a lift).
//
// Interpolate(t) places `body` at a + (b − a) × t, where a = `from` and b = `to`, or their world
// points when `relativeTo` is set (then they are local points of that object). t is not clamped:
// values outside 0 to 1 go past the ends. A kinematic body moves there during the next physics
// step (pushing what it meets, carrying what stands on it); a dynamic one is teleported.
// Without a body the component moves its own object instead (a platform or prop without
// physics, or a body the level forgot to name: the object the interpolator sits on is the one
// the level meant to move), so a missing reference never leaves the call doing nothing.

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

class PositionInterpolator : public Component {
  public:
    // Level data
    Ref<physics::RigidBody> body;  ///< the (kinematic) body to move; unset: this object
    Vec3 from{};                   ///< position for 0
    Vec3 to{};                     ///< position for 1
    Ref<SceneObject> relativeTo;   ///< optional: from and to are local points of this object

    static void describe(TypeInfo<PositionInterpolator>& t);

    /// Moves the body (or this object) to the point for t (unclamped).
    void Interpolate(float t);
    /// The world point for t.
    Vec3 PointAt(float t) const;
};

}  // namespace fr::game
