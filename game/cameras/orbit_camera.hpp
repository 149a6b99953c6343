#pragma once
// OrbitCamera: the camera of the rolling-body levels.
//
// It sits on the object that carries the rendering camera (view::Camera) and orbits a relaxed
// focus point that trails the focus object (the player body). Every frame, in its late update
// (after every other component's update and after the delayed steps), in this order:
//   1. gravity alignment: the camera's up turns towards the custom-gravity up axis at the focus
//      point of the previous frame, by at most upAlignmentSpeed × frame time degrees;
//   2. the focus point relaxes towards the focus object (focusRadius, focusCentering);
//   3. rotation input: manual rotation by the axes "Vertical Camera" (pitch) and
//      "Horizontal Camera" (yaw); without manual input, automatic rotation swings the yaw
//      towards the direction the focus point moved, once alignDelay seconds have passed since
//      the last manual rotation; either change constrains the angles and rebuilds orbitRotation;
//   4. lookRotation = gravityAlignment × orbitRotation; the camera sits `distance` behind the
//      focus point along the look direction;
//   5. a box of the near-clip rectangle's size is cast from the focus object to the camera's
//      near-clip rectangle against obstructionMask (triggers ignored); on a hit the camera moves
//      in so that the rectangle touches the obstruction;
//   6. position and rotation are set in one step.
// Its own orientation is the player body's input space (swipes are turned into world
// directions relative to this camera). Camera_ROT_RESET_Y sets the yaw from outside (camera-turn
// zones, returns to a checkpoint).
//
// Angles: orbitAngles = (pitch, yaw) in degrees. Whenever orbitRotation is rebuilt the pitch is
// clamped to [minVerticalAngle, maxVerticalAngle] and the yaw gets one wrap step: +360 below 0,
// −360 at 360 or more, once (725 → 365; the next change wraps it again).
//
// Time: gravity alignment uses the scaled frame time (it stops while the game is paused); focus
// centering, manual and automatic rotation and the manual-rotation clock use unscaled time, so
// they keep working at time scale 0. rotationSpeed is level data that automatic rotation changes
// at run time, by 1 per frame in which it acts, drifting between 40 and 180; it is not restored.
//
// Level data, with the editor's limits applied when the data is read (a value outside them is
// brought inside, with a warning naming the object and the field): distance 1–20, focusRadius ≥ 0,
// focusCentering 0–1, minVerticalAngle and maxVerticalAngle −89–89 (max raised to min when below
// it), alignDelay ≥ 0, rotationSpeed 1–360, alignSmoothRange 0–90, upAlignmentSpeed ≥ 0.
//
// Cases the rules leave open, settled so the camera stays stable:
//   - No gravity source reaches the focus point (up axis (0, 0, 0)): the shortest rotation
//     towards a zero vector is the identity, so the camera keeps its current alignment.
//   - The focus object is missing (or destroyed): the camera stays where it is and does nothing;
//     an error naming the object is logged when it wakes without one.
//   - No view::Camera on the object: the near-clip rectangle is taken as a point at the camera
//     (a ray instead of the box cast); an error naming the object is logged when it wakes.
//   - The camera exactly at the focus object (cast length below 0.00001): no cast that frame.
//   - A heading whose direction rounds just past ±1 is clamped before its inverse cosine.
//   - No look rotation is taken anywhere (the look is built from the two rotations), so a zero
//     look vector cannot arise.
// No allocation per frame: one registry query, one box cast and a few quaternion products.

#include "platform/core/component.hpp"
#include "platform/core/layer_mask.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"
#include "platform/view/camera.hpp"

namespace fr::game {

class OrbitCamera : public Component {
  public:
    static constexpr const char* k_vertical_axis = "Vertical Camera";
    static constexpr const char* k_horizontal_axis = "Horizontal Camera";
    /// The band that automatic rotation keeps rotationSpeed in (from a level value inside it).
    static constexpr float k_min_drift_speed = 40.0f;
    static constexpr float k_max_drift_speed = 180.0f;

    // --- level data, in declaration order -------------------------------------------------------
    Ref<SceneObject> focus;
    float distance = 5.0f;            ///< metres from the focus point; 1..20
    float focusRadius = 1.0f;         ///< metres the focus point may trail the focus object; ≥ 0
    float focusCentering = 0.5f;      ///< fraction closed per second; 0..1
    float minVerticalAngle = -30.0f;  ///< degrees; −89..89
    float maxVerticalAngle = 60.0f;   ///< degrees; −89..89, never below minVerticalAngle
    float alignDelay = 5.0f;          ///< seconds of unscaled time; ≥ 0
    float rotationSpeed = 90.0f;      ///< degrees per second; 1..360; drifts at run time
    float alignSmoothRange = 45.0f;   ///< degrees; 0..90
    float upAlignmentSpeed = 360.0f;  ///< degrees per second of scaled time; ≥ 0
    LayerMask obstructionMask = LayerMask::everything();

    // --- run-time state (not level data) ------------------------------------------------------
    Vec3 focusPoint;
    Vec3 previousFocusPoint;
    Vec2 orbitAngles{45.0f, 0.0f};  ///< (pitch, yaw), degrees
    Quat gravityAlignment = Quat::identity();
    Quat orbitRotation;
    Ref<view::Camera> regularCamera;
    float lastManualRotationTime = 0.0f;  ///< unscaled seconds

    static void describe(TypeInfo<OrbitCamera>& t);

    /// Half the size of the camera's near-clip rectangle: y = near × tan(fov / 2),
    /// x = y × aspect, z = 0 (zero without a camera).
    Vec3 CameraHalfExtends() const;

    /// Sets the yaw (degrees) from outside: logs "Rot Val :" + value, constrains the angles,
    /// rebuilds orbitRotation and sets it as the object's local rotation. The pitch is only
    /// re-clamped.
    void Camera_ROT_RESET_Y(float value);

    void wake() override;
    void late_update() override;
    /// Raises maxVerticalAngle to minVerticalAngle when below it (the editor's limits are
    /// declared with the fields and applied by the loader).
    void validate() override;

  private:
    void UpdateGravityAlignment();
    void UpdateFocusPoint();
    bool ManualRotation();
    bool AutomaticRotation();
    void ConstrainAngles();
    /// orbitRotation from orbitAngles (pitch, yaw, roll 0).
    void RebuildOrbitRotation();
    /// Moves lookPosition in front of whatever the box cast hits between the focus object and
    /// the camera's near-clip rectangle.
    Vec3 Obstruct(Vec3 lookPosition, Vec3 lookDirection, const Quat& lookRotation, Vec3 castFrom);
};

}  // namespace fr::game
