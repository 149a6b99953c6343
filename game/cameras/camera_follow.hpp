#pragma once
// CameraFollow: the chase camera of the swipe runner.
//
// It sits on the object that carries the rendering camera and trails `target`, a moving rigid
// body, from behind and above, pulling back and up as the body speeds up. It does nothing until
// `CanFollow` becomes true (the runner sets it on the player's first drag); nothing sets it back,
// and the runner disables this component at the finish.
//
// Every physics step while following (scaled time; the step time is the fixed 0.02 s), with v
// the target body's velocity, s its length and heading the look rotation of v (world up):
//   offset  = heading × (0, height + s / 3, −distance − s / 3)
//   desired = target position + v × step time + offset
//   position += (desired − position) × clamp(followSpeed × step time, 0, 1)
//   rotation  = the rotation that looks at the target from the old position, turned towards
//               heading by clamp(rotationSpeed × step time, 0, 1) of the way (slerp).
//
// Cases the rules leave open, settled so the camera stays calm:
//   - A target at rest (zero velocity) has no heading of its own: the last heading of a moving
//     target is kept (the world's +z before it ever moved), so a stop does not swing the camera.
//   - No target, or a target without a rigid body: the camera stays where it is; an error naming
//     the object is logged once when following starts.
// No allocation per step.

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/quat.hpp"

namespace fr::game {

class CameraFollow : public Component {
  public:
    // --- level data ---------------------------------------------------------------------------
    Ref<SceneObject> target;  ///< the followed object; it carries a rigid body
    float followSpeed = 5;    ///< position catch-up rate per second
    float rotationSpeed = 5;  ///< rotation catch-up rate per second
    float distance = 0;       ///< metres behind the target at rest
    float height = 2;         ///< metres above the target at rest

    // --- run-time state -------------------------------------------------------------------------
    Quat heading = Quat::identity();  ///< look rotation of the target's last non-zero velocity

    static void describe(TypeInfo<CameraFollow>& t);

    bool CanFollow() const { return can_follow_; }
    /// Following starts in the first physics step after this becomes true.
    void set_CanFollow(bool follow) { can_follow_ = follow; }

    /// The point the camera moves towards this step, for a target at `position` moving at
    /// `velocity` (updates `heading`).
    Vec3 desired_position(Vec3 position, Vec3 velocity);

    void physics_step() override;

  private:
    bool can_follow_ = false;
    bool warned_ = false;
};

}  // namespace fr::game
