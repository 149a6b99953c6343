/*
 * Orbits a camera around a point that lags behind the focus object, keeps its up direction in line
 * with custom gravity and pulls it in front of obstructions. wake seeds the focus point and the
 * first orbit rotation; late_update then runs the whole chain each frame. Angles flow one way:
 * input or movement changes orbitAngles, ConstrainAngles limits them, and RebuildOrbitRotation
 * turns them into orbitRotation, so whatever writes orbitAngles must call those two in that order.
 * gravityAlignment is kept apart from the orbit and multiplied in only when the final look is
 * built.
 */
#include "game/cameras/orbit_camera.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/gravity/custom_gravity.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace fr::game {

namespace {

constexpr float k_min_input = 0.001f;
// Squared metres: movement under 1 mm in a frame does not steer the yaw.
constexpr float k_min_movement_sqr = 0.000001f;
constexpr float k_centering_min_distance = 0.01f;
constexpr float k_min_cast_distance = 0.00001f;

}  // namespace

void OrbitCamera::describe(TypeInfo<OrbitCamera>& t) {
    using O = OrbitCamera;
    t.field("focus", &O::focus);
    t.field("distance", &O::distance).range(1, 20);
    t.field("focusRadius", &O::focusRadius).min(0);
    t.field("focusCentering", &O::focusCentering).range(0, 1);
    t.field("minVerticalAngle", &O::minVerticalAngle).range(-89, 89);
    t.field("maxVerticalAngle", &O::maxVerticalAngle).range(-89, 89);
    t.field("alignDelay", &O::alignDelay).min(0);
    t.field("rotationSpeed", &O::rotationSpeed).range(1, 360);
    t.field("alignSmoothRange", &O::alignSmoothRange).range(0, 90);
    t.field("upAlignmentSpeed", &O::upAlignmentSpeed).min(0);
    t.field("obstructionMask", &O::obstructionMask);
    t.call("Camera_ROT_RESET_Y", &O::Camera_ROT_RESET_Y);
}

void OrbitCamera::validate() {
    // The editor ranges are declared with the fields (the loader clamps); the order is kept here.
    if (maxVerticalAngle < minVerticalAngle) maxVerticalAngle = minVerticalAngle;
}

Vec3 OrbitCamera::CameraHalfExtends() const {
    const view::Camera* cam = regularCamera.get();
    if (!cam) return {};
    // For a near plane of 0.3, a 60 degree field of view and aspect 2, y is about 0.173 and x
    // about 0.346.
    Vec3 half;
    half.y = cam->near_clip_plane * std::tan(cam->field_of_view * 0.5f * k_deg_to_rad);
    half.x = half.y * cam->aspect();
    half.z = 0;
    return half;
}

void OrbitCamera::wake() {
    regularCamera = get_component<view::Camera>();
    if (!regularCamera)
        log::error(
            "OrbitCamera on '" + object().name() +
            "': no Camera on the object; obstructions are tested along a line instead of the near-clip "
            "rectangle");
    if (SceneObject* f = focus.get())
        focusPoint = f->transform().position();
    else
        log::error("OrbitCamera on '" + object().name() + "': focus is not set; the camera will not move");
    // Equal points make the first movement delta start from the focus object, not from the world
    // origin.
    previousFocusPoint = focusPoint;
    ConstrainAngles();
    RebuildOrbitRotation();
    transform().set_local_rotation(orbitRotation);
}

void OrbitCamera::Camera_ROT_RESET_Y(float value) {
    log::info("Rot Val :" + format_number(value));
    orbitAngles.y = value;
    ConstrainAngles();
    RebuildOrbitRotation();
    // Holds only until the next late_update with a focus, which sets the rotation again with
    // gravityAlignment included.
    transform().set_local_rotation(orbitRotation);
}

void OrbitCamera::late_update() {
    SceneObject* f = focus.get();
    if (!f) return;

    UpdateGravityAlignment();  // with the focus point of the previous frame
    UpdateFocusPoint();
    // The short circuit matters: AutomaticRotation, with its drift of rotationSpeed, runs only in
    // frames without manual input.
    if (ManualRotation() || AutomaticRotation()) {
        ConstrainAngles();
        RebuildOrbitRotation();
    }
    const Quat lookRotation = (gravityAlignment * orbitRotation).normalized();
    const Vec3 lookDirection = lookRotation * Vec3::forward();
    Vec3 lookPosition = focusPoint - lookDirection * distance;
    // The cast starts at the focus object itself, not at the trailing focusPoint.
    lookPosition = Obstruct(lookPosition, lookDirection, lookRotation, f->transform().position());
    transform().set_position_and_rotation(lookPosition, lookRotation);
}

void OrbitCamera::UpdateGravityAlignment() {
    const Vec3 fromUp = gravityAlignment * Vec3::up();
    const Vec3 toUp = CustomGravity::GetUpAxis(focusPoint);
    const float dot_up = clamp(dot(fromUp, toUp), -1.0f, 1.0f);
    const float angle = std::acos(dot_up) * k_rad_to_deg;
    const float maxAngle = upAlignmentSpeed * time().delta();
    // A zero up axis gives the identity here, so the alignment stays as it is.
    const Quat newAlignment = from_to_rotation(fromUp, toUp) * gravityAlignment;
    // At 360 degrees per second and a 0.02 s frame the limit is 7.2 degrees, so a 90 degree gap is
    // closed by 0.08 of the way. Equality belongs in this branch: with both angles at zero the
    // division below would be 0 / 0.
    if (angle <= maxAngle)
        gravityAlignment = newAlignment;
    else
        gravityAlignment = slerp_unclamped(gravityAlignment, newAlignment, maxAngle / angle);
    // Repeated products drift off unit length; keep it a rotation.
    gravityAlignment = gravityAlignment.normalized();
}

void OrbitCamera::UpdateFocusPoint() {
    previousFocusPoint = focusPoint;
    const Vec3 target = focus->transform().position();
    if (focusRadius > 0) {
        const float d = fr::distance(target, focusPoint);
        // The fraction of the gap that is kept, not closed; 1 leaves the focus point where it is.
        float t = 1;
        if (d > k_centering_min_distance && focusCentering > 0)
            t = std::pow(1 - focusCentering, time().unscaled_delta());
        // The stronger pull wins. With focusRadius 1 and a gap of 4, at most 0.25 of it is kept,
        // which puts the point exactly 1 m from the target.
        if (d > focusRadius) t = std::min(t, focusRadius / d);
        focusPoint = target + (focusPoint - target) * clamp(t, 0.0f, 1.0f);
    } else {
        focusPoint = target;
    }
}

bool OrbitCamera::ManualRotation() {
    const Input& in = world().input();
    const float v = in.axis(k_vertical_axis);
    const float h = in.axis(k_horizontal_axis);
    if (v > k_min_input || v < -k_min_input || h > k_min_input || h < -k_min_input) {
        orbitAngles += Vec2{v, h} * (rotationSpeed * time().unscaled_delta());
        lastManualRotationTime = time().unscaled_time();
        return true;
    }
    return false;
}

bool OrbitCamera::AutomaticRotation() {
    if (time().unscaled_time() - lastManualRotationTime < alignDelay) return false;

    // Undoing the alignment expresses the movement in the frame in which the orbit yaw is
    // measured; its part along the up axis is then dropped.
    const Vec3 alignedDelta = gravityAlignment.inverse() * (focusPoint - previousFocusPoint);
    const Vec2 movement{alignedDelta.x, alignedDelta.z};
    const float movementDeltaSqr = movement.x * movement.x + movement.y * movement.y;
    if (movementDeltaSqr < k_min_movement_sqr) return false;

    const Vec2 direction = movement / std::sqrt(movementDeltaSqr);
    // Heading counts from +z towards +x. The arc cosine alone covers 0 to 180, so the sign of x
    // picks the side: (1, 0) gives 90 and (-1, 0) gives 270.
    float headingAngle = std::acos(clamp(direction.y, -1.0f, 1.0f)) * k_rad_to_deg;
    if (direction.x < 0) headingAngle = 360 - headingAngle;

    const float yaw = orbitAngles.y;
    const float delta = delta_angle(yaw, headingAngle);
    const float deltaAbs = std::fabs(delta);
    // Taking the smaller value damps slow movement: 0.05 m in a 0.016 s frame counts as 0.0025, so
    // a speed of 90 turns 0.225 degrees instead of 1.44.
    float rotationChange = rotationSpeed * std::min(time().unscaled_delta(), movementDeltaSqr);
    // Turns slow down near the heading and also near its exact opposite, where the turn direction
    // could flip: 170 degrees off with a range of 45 scales the change by 10 / 45. A range of 0
    // enters neither branch, so nothing is divided by zero.
    if (deltaAbs < alignSmoothRange)
        rotationChange *= deltaAbs / alignSmoothRange;
    else if (180 - deltaAbs < alignSmoothRange)
        rotationChange *= (180 - deltaAbs) / alignSmoothRange;

    // One step of drift per frame that gets here; this frame's change is already fixed.
    if (deltaAbs > 60) {
        if (rotationSpeed < k_max_drift_speed) rotationSpeed += 1;
    } else {
        if (rotationSpeed > k_min_drift_speed) rotationSpeed -= 1;
    }

    // Snaps once the rest is smaller than one step, so the yaw cannot swing back and forth across
    // the heading.
    if (-rotationChange < delta && delta < rotationChange)
        orbitAngles.y = headingAngle;
    else
        orbitAngles.y = yaw + rotationChange * (delta >= 0 ? 1.0f : -1.0f);
    return true;
}

void OrbitCamera::ConstrainAngles() {
    if (orbitAngles.x < minVerticalAngle)
        orbitAngles.x = minVerticalAngle;
    else if (orbitAngles.x > maxVerticalAngle)
        orbitAngles.x = maxVerticalAngle;
    if (orbitAngles.y < 0)
        orbitAngles.y += 360;
    else if (orbitAngles.y >= 360)
        orbitAngles.y -= 360;
}

void OrbitCamera::RebuildOrbitRotation() {
    orbitRotation = Quat::from_euler(orbitAngles.x, orbitAngles.y, 0);
}

Vec3 OrbitCamera::Obstruct(Vec3 lookPosition, Vec3 lookDirection, const Quat& lookRotation, Vec3 castFrom) {
    const view::Camera* cam = regularCamera.get();
    const Vec3 rectOffset = lookDirection * (cam ? cam->near_clip_plane : 0.0f);
    const Vec3 rectPosition = lookPosition + rectOffset;
    const Vec3 castLine = rectPosition - castFrom;
    const float castDistance = castLine.length();
    // Written as a negation so that a NaN length also skips the cast and the division below.
    if (!(castDistance > k_min_cast_distance)) return lookPosition;
    const Vec3 castDirection = castLine / castDistance;

    physics::RaycastHit hit;
    auto& physics = world().system<physics::PhysicsWorld>();
    if (!physics.box_cast(castFrom, CameraHalfExtends(), castDirection, hit, lookRotation, castDistance,
                          obstructionMask, physics::QueryTriggers::ignore))
        return lookPosition;
    // hit.distance places the centre of the near-clip rectangle; subtracting rectOffset steps back
    // from there to the camera position.
    return castFrom + castDirection * hit.distance - rectOffset;
}

}  // namespace fr::game
