#pragma once
// StableFloatingRigidbody: a loose prop that falls under custom gravity and floats level in
// water, its buoyancy spread over several probe points (the corners of a crate, the ends of a
// log).
//
// Like CustomGravityRigidbody (see there for the rest check, the forces as accelerations and the
// order of step and trigger callbacks), with N = buoyancyOffsets.size() probes. Every physics
// step: the rest check (floatToSleep), gravity at the body's position, then for each probe i
// whose submergence[i] > 0: velocity and angular velocity × max(1 − waterDrag × step / N ×
// submergence[i], 0) (several submerged probes damp the body several times in one step), the
// acceleration gravity × (−buoyancy / N × submergence[i]) at the probe's world point, and
// submergence[i] back to 0; last, the acceleration gravity at the centre of mass. With no probe
// only gravity acts.
//
// Probes, on entering a water volume (a trigger on a waterMask layer) and while staying in one
// (only while awake): from each probe's world point lifted submergenceOffset against gravity, a
// ray along gravity at most submergenceRange + 1 long against waterMask, triggers included. A
// hit at d gives 1 − d / submergenceRange. Without a hit the probe starts inside water or above
// nothing at all: with safeFloating off it counts as 1; with safeFloating on it counts as 1 only
// when a sphere of radius 0.01 at the probe start overlaps a waterMask collider, else it keeps
// its value (so a probe that swings out over the edge of a pool does not pretend to be under
// water).
//
// submergence holds one value per probe: made when the component wakes and resized (new probes
// at 0) when level data changes the probe list, so the two lists never disagree. Editor ranges
// as for CustomGravityRigidbody: submergenceRange 0.1 or more, buoyancy 0 or more, waterDrag 0
// to 10. Allocation: none after creation (one ray and at most one sphere test per probe per
// trigger callback).

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/layer_mask.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

class StableFloatingRigidbody : public Component {
  public:
    // Fields in declaration order; level data unless marked as run-time state.
    bool floatToSleep = false;          ///< lets the body come to rest when nearly still
    bool safeFloating = false;          ///< a probe that finds no surface counts only when inside water
    float submergenceOffset = 0.5f;     ///< metres above each probe (against gravity) where its ray starts
    float submergenceRange = 1;         ///< probe depth that counts as fully submerged, 0.1 or more
    float buoyancy = 1;                 ///< total buoyancy as a multiple of gravity, shared by the probes
    std::vector<Vec3> buoyancyOffsets;  ///< probe points in the object's local space
    float waterDrag = 1;                ///< total velocity damping per second, shared by the probes
    LayerMask waterMask{};              ///< layers of water volumes
    Ref<physics::RigidBody> body;       ///< state: the rigid body of the same object
    float floatDelay = 0;               ///< state: seconds the body has been nearly still
    std::vector<float> submergence;     ///< state: one value per probe
    Vec3 gravity{};                     ///< state: gravity sampled in the last physics step, m/s²

    static void describe(TypeInfo<StableFloatingRigidbody>& t);

    void wake() override;
    void validate() override;
    void physics_step() override;
    void on_trigger_enter(physics::Collider& other) override;
    void on_trigger_stay(physics::Collider& other) override;

  private:
    void EvaluateSubmergence();
};

}  // namespace fr::game
