#pragma once
// CustomGravityRigidbody: a loose prop (crate, ball) that falls under the custom gravity of the
// scene's gravity sources instead of the engine's global gravity, floats in water volumes and
// may come to rest.
//
// It drives the RigidBody on its own object, taken when the component wakes; the body's global
// gravity is switched off then. Every physics step, in this order:
//   1. with floatToSleep on, the rest check: a sleeping body, or one that has been nearly still
//      (speed² below 0.0001) for 1 s, gets nothing this step, so the engine can put it to sleep
//      and it stays asleep until something wakes it;
//   2. gravity = CustomGravity::GetGravity at the body's position (zero out of every source's
//      reach: the body then drifts);
//   3. if submergence > 0: velocity and angular velocity × max(1 − waterDrag × submergence ×
//      step, 0), the acceleration gravity × (−buoyancy × submergence) at the world point of
//      buoyancyOffset, and submergence back to 0;
//   4. the acceleration gravity at the centre of mass.
// Forces are accelerations: the body's mass plays no part.
//
// Water is any trigger volume on a layer in waterMask. On entering one, and while staying in one
// (stays only while the body is awake), the probe measures submergence: a ray from
// submergenceOffset above the body's position (against gravity) along gravity, at most
// submergenceRange + 1 long, against waterMask with triggers included. A hit at distance d gives
// 1 − d / submergenceRange (below 0 when the surface is farther than the range: no buoyancy, no
// drag); no hit means the probe starts inside the water: 1. Trigger callbacks come after the
// step's simulation, so a measurement is consumed by the next physics step. A body that has not
// sampled gravity yet probes along a zero direction, which never hits: it counts as submerged
// at 1 until the next step gives the probe a direction.
//
// Editor ranges (declared with the fields; the loader clamps with a warning naming the object):
// submergenceRange 0.1 or more, buoyancy 0 or more, waterDrag 0 to 10. Allocation: none after creation.

#include "platform/core/component.hpp"
#include "platform/core/layer_mask.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

class CustomGravityRigidbody : public Component {
  public:
    // Fields in declaration order; level data unless marked as run-time state.
    float submergence = 0;           ///< state: depth at the last probe, 1 = fully, below 0 = under the range
    Vec3 gravity{};                  ///< state: gravity sampled in the last physics step, m/s²
    Ref<physics::RigidBody> body;    ///< state: the rigid body of the same object
    bool floatToSleep = false;       ///< lets the body come to rest when nearly still
    float submergenceOffset = 0.5f;  ///< metres above the body (against gravity) where the probe starts
    float submergenceRange = 1;      ///< probe depth that counts as fully submerged, 0.1 or more
    float buoyancy = 1;              ///< multiple of gravity at full submergence, 0 or more
    float waterDrag = 1;             ///< velocity damping per second at full submergence, 0 to 10
    LayerMask waterMask{};           ///< layers of water volumes
    Vec3 buoyancyOffset{};           ///< local point where buoyancy acts
    float floatDelay = 0;            ///< state: seconds the body has been nearly still

    static void describe(TypeInfo<CustomGravityRigidbody>& t);

    void wake() override;
    void physics_step() override;
    void on_trigger_enter(physics::Collider& other) override;
    void on_trigger_stay(physics::Collider& other) override;

  private:
    void EvaluateSubmergence();
};

}  // namespace fr::game
