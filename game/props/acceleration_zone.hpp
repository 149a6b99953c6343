#pragma once
// AccelerationZone: a trigger volume that speeds bodies up along its local up axis (a launch
// pad, an updraft, a booster).
//
// When a collider with a rigid body enters the zone's trigger, and in every physics step it
// stays inside: v = the body's velocity in the zone's axes (rotation only). If v.y is already
// `speed` or more nothing happens; otherwise v.y moves towards `speed` by at most `acceleration`
// × the physics step (reaching it exactly when closer than that), or jumps to `speed` at once
// when `acceleration` is 0. The sideways parts of v are kept. The body gets v back in world
// axes, and a rolling player body (MovingSphere on the body's object) is told not to snap back
// to the ground for the next physics steps.
// The zone reacts to its trigger like every trigger receiver, also while the component is
// disabled. Editor ranges: acceleration and speed 0 or more (the loader clamps, with a warning).

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::physics {
class RigidBody;
}

namespace fr::game {

class AccelerationZone : public Component {
  public:
    // Level data
    float acceleration = 10;  ///< m/s² towards `speed`; 0 = at once
    float speed = 10;         ///< m/s: target speed along the zone's local up axis

    static void describe(TypeInfo<AccelerationZone>& t);
    void on_trigger_enter(physics::Collider& other) override;
    void on_trigger_stay(physics::Collider& other) override;

    /// One acceleration of the body (what every enter and stay does).
    void Accelerate(physics::RigidBody& body);
};

}  // namespace fr::game
