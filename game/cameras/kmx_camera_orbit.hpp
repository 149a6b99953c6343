#pragma once
// KMX_CameraOrbit: a camera that orbits `target` as a finger drags, with turn rates that keep
// going after the finger lifts.
//
// Angles are degrees: `x` is the yaw, `y` the pitch. Whenever the camera is placed its rotation
// is (pitch y, yaw x, roll 0) and it sits at target position + rotation × (0, 2, −distance).
// The turn rates `rotation1` (pitch) and `rotation1_X` (yaw) are degrees per frame: every late
// update (after all frame updates and delayed steps) adds them to the angles. A drag sample
// (PlayerRotation) sets them; outside showcase mode they keep their last values until the next
// sample. In showcase mode (`IS_TrainSelect`), Touch_UP starts a decay chain that moves each rate
// 0.1 towards zero every 0.01 s of scaled game time (a rate within 0.1 of zero becomes zero) and
// Touch_Down cancels it; once both rates are zero the camera spins idly at −0.3° per frame.
// The pitch is always limited by ClampAngle; the yaw is never wrapped (it may pass 360).
//
// Nothing calls the touch operations in the game itself: OrbitDragInput (orbit_drag_input.hpp)
// feeds pointer drags and presses into them from level data.
//
// Decided here:
//   - Last_Rotation reads the camera's Euler angles back in [0, 360); a pitch above 180 is taken
//     as the negative angle it is (350 → −10), so a slight upward tilt stays a slight tilt
//     instead of clamping to the highest pitch. The yaw is taken as read.
//   - Touch_UP while a chain still runs restarts it (one chain at a time), so two releases in a
//     row do not decay twice as fast.
//   - Without `target` the camera is neither placed at start nor moved.
// No allocation per frame; a decay chain allocates its coroutine frame when it starts.

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/task.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class KMX_CameraOrbit : public Component {
  public:
    // --- level data ---------------------------------------------------------------------------
    Ref<SceneObject> target;      ///< the object orbited
    float distance = 10;          ///< orbit radius, metres
    float yMinLimit = -20;        ///< lowest pitch
    float yMaxLimit = 80;         ///< highest pitch
    bool IS_TrainSelect = false;  ///< showcase mode

    // --- run-time state -------------------------------------------------------------------------
    float x = 0;            ///< yaw
    float y = 0;            ///< pitch
    float rotation1 = 0;    ///< pitch change per frame
    float rotation1_X = 0;  ///< yaw change per frame

    static void describe(TypeInfo<KMX_CameraOrbit>& t);

    /// Adds 360 below −360, subtracts 360 above 360, then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

    /// One drag sample, in degrees: yaw rate and yaw change horizontal × 3, pitch rate vertical.
    void PlayerRotation(float horizontal, float vertical);
    /// A finger went down: cancels a running decay.
    void Touch_Down();
    /// A finger went up: in showcase mode starts the decay of the turn rates.
    void Touch_UP();
    /// Takes yaw and pitch over from the camera's current orientation.
    void Last_Rotation();
    /// Puts the camera at its orbit place for the current angles (nothing without a target).
    void place();
    /// A decay chain is running.
    bool decaying() const { return decay_ != 0; }

    void start() override;
    void on_enable() override;
    void late_update() override;

  private:
    Task decay_rates();

    TaskId decay_ = 0;
};

}  // namespace fr::game
