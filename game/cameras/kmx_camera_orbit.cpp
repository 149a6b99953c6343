#include "game/cameras/kmx_camera_orbit.hpp"

#include "platform/math/quat.hpp"
#include "platform/math/scalar.hpp"

namespace fr::game {

namespace {

constexpr float k_yaw_per_sample = 3;  // a drag sample's horizontal amount counts three times
constexpr float k_idle_spin = -0.3f;   // degrees of yaw per frame while left alone (showcase)
constexpr float k_decay_step = 0.1f;   // rate lost per decay link
constexpr float k_decay_wait = 0.01f;  // seconds of scaled time between links

/// One decay link for one rate: 0.1 towards zero, zero once within 0.1 of it.
float decay_towards_zero(float rate) {
    if (rate > 0) {
        rate -= k_decay_step;
        return rate <= k_decay_step ? 0 : rate;
    }
    if (rate < 0) {
        rate += k_decay_step;
        return rate >= -k_decay_step ? 0 : rate;
    }
    return 0;
}

}  // namespace

void KMX_CameraOrbit::describe(TypeInfo<KMX_CameraOrbit>& t) {
    using K = KMX_CameraOrbit;
    t.field("target", &K::target);
    t.field("distance", &K::distance);
    t.field("yMinLimit", &K::yMinLimit);
    t.field("yMaxLimit", &K::yMaxLimit);
    t.field("IS_TrainSelect", &K::IS_TrainSelect);
    t.state("x", &K::x);
    t.state("y", &K::y);
    t.state("rotation1", &K::rotation1);
    t.state("rotation1_X", &K::rotation1_X);
    t.state("decaying", &K::decaying);
    t.call("Touch_Down", &K::Touch_Down);
    t.call("Touch_UP", &K::Touch_UP);
    t.call("Last_Rotation", &K::Last_Rotation);
}

float KMX_CameraOrbit::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return clamp(angle, min, max);
}

void KMX_CameraOrbit::start() {
    x = IS_TrainSelect ? transform().euler_angles().y : -25.0f;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    place();
}

void KMX_CameraOrbit::on_enable() {
    rotation1 = 0;
    rotation1_X = 0;
    // A chain ends with its object's deactivation; a new enable starts without one.
    decay_ = 0;
}

void KMX_CameraOrbit::place() {
    const SceneObject* orbited = target.get();
    if (!orbited) return;
    const Quat rotation = Quat::from_euler(y, x, 0);
    transform().set_position_and_rotation(orbited->transform().position() + rotation * Vec3{0, 2, -distance},
                                          rotation);
}

void KMX_CameraOrbit::PlayerRotation(float horizontal, float vertical) {
    rotation1 = vertical;
    rotation1_X = horizontal * k_yaw_per_sample;
    x += horizontal * k_yaw_per_sample;
    y = ClampAngle(y - vertical, yMinLimit, yMaxLimit);
    place();
}

void KMX_CameraOrbit::Touch_Down() {
    if (decay_ == 0) return;
    stop_task(decay_);
    decay_ = 0;
}

void KMX_CameraOrbit::Touch_UP() {
    if (!IS_TrainSelect) return;
    Touch_Down();
    decay_ = start_task(decay_rates());
}

Task KMX_CameraOrbit::decay_rates() {
    // Every link waits first, so the chain always outlives start_task and decay_ names it.
    do {
        co_await wait(k_decay_wait);
        rotation1 = decay_towards_zero(rotation1);
        rotation1_X = decay_towards_zero(rotation1_X);
    } while (rotation1 != 0 || rotation1_X != 0);
    decay_ = 0;
}

void KMX_CameraOrbit::Last_Rotation() {
    const Vec3 angles = transform().euler_angles();
    x = angles.y;
    // Read back in [0, 360): 350 is a slight upward tilt, not the highest pitch.
    y = angles.x > 180 ? angles.x - 360 : angles.x;
}

void KMX_CameraOrbit::late_update() {
    if (!target) return;
    x += rotation1_X;
    y = ClampAngle(y - rotation1, yMinLimit, yMaxLimit);
    if (rotation1_X == 0 && rotation1 == 0) {
        if (!IS_TrainSelect) return;
        rotation1_X = k_idle_spin;
    }
    place();
}

}  // namespace fr::game
