/*
 * Registers joint components with the physics backend and turns body poses into readable angles.
 * Enabling adds a joint to its world's backend, and disabling or destroying takes it out.
 * Validating a hinge or cone-twist joint first corrects the level data and then tells the backend,
 * so the backend is notified with usable values in place. The constraint, the broken flag and the
 * rest pose are read from the JointState, and the angle readings all go through
 * relative_rotation().
 */
#include "platform/physics/joint.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/detail/backend.hpp"
#include "platform/physics/rigid_body.hpp"

// Sections: lifecycle · level data · run-time state

namespace fr::physics {

namespace {

constexpr float k_pi = 3.14159265358979f;

}  // namespace

// ---------------------------------------------------------------- lifecycle

// The state is made with the component, while the level loads, rather than when the joint first
// runs in play.
Joint::Joint(JointKind kind) : kind_(kind), state_(std::make_unique<detail::JointState>(*this)) {}

Joint::~Joint() {
    // Only reached in the world with the World's own teardown (which runs no hooks).
    if (state_ && state_->backend) state_->backend->remove_joint(*this);
}

void Joint::on_enable() {
    detail::backend_of(world()).add_joint(*this);
}

void Joint::on_disable() {
    if (state_ && state_->backend) state_->backend->remove_joint(*this);
}

void Joint::settings_changed() {
    if (state_ && state_->backend) state_->backend->joint_changed(*this);
}

void Joint::validate() {
    validate_common();
}

// ---------------------------------------------------------------- level data

void Joint::validate_common() {
    // The squared length is compared, so an axis shorter than about 1e-6 counts as zero; it could
    // not be normalised reliably for the angle readings.
    if (axis.sqr_length() < 1e-12f) {
        log::warning(std::string(kind_name()) + " on '" + object().name() +
                     "': axis is zero; (1, 0, 0) is used");
        axis = {1, 0, 0};
    }
    if (!auto_configure_connected_anchor && connected_axis.sqr_length() < 1e-12f) {
        log::warning(std::string(kind_name()) + " on '" + object().name() +
                     "': connectedAxis is zero; (1, 0, 0) is used");
        connected_axis = {1, 0, 0};
    }
    // Written as a negation so that NaN is caught along with zero and negative values; infinity
    // passes.
    if (!(break_force > 0)) {
        log::warning(std::string(kind_name()) + " on '" + object().name() + "': breakForce " +
                     format_number(break_force) + " is not above 0; the joint never breaks");
        break_force = std::numeric_limits<float>::infinity();
    }
}

void HingeJoint::describe(TypeInfo<HingeJoint>& t) {
    describe_joint(t);
    t.field("useLimits", &HingeJoint::use_limits);
    t.field("minAngle", &HingeJoint::min_angle).range(-180, 180);
    t.field("maxAngle", &HingeJoint::max_angle).range(-180, 180);
    t.state("angle", &HingeJoint::angle);
}

void HingeJoint::validate() {
    validate_common();
    // With minAngle 30 and maxAngle 10 both become 30, which leaves a range of zero width instead
    // of an inverted one.
    if (max_angle < min_angle) {
        log::warning("HingeJoint on '" + object().name() + "': maxAngle " + format_number(max_angle) +
                     " is below minAngle " + format_number(min_angle) + "; both are set to " +
                     format_number(min_angle));
        max_angle = min_angle;
    }
    settings_changed();
}

void ConeTwistJoint::describe(TypeInfo<ConeTwistJoint>& t) {
    describe_joint(t);
    t.field("swingAxis", &ConeTwistJoint::swing_axis);
    t.field("swing1Limit", &ConeTwistJoint::swing1_limit).range(0, 180);
    t.field("swing2Limit", &ConeTwistJoint::swing2_limit).range(0, 180);
    t.field("twistLimit", &ConeTwistJoint::twist_limit).range(0, 180);
    t.state("swingAngle", &ConeTwistJoint::swing_angle);
    t.state("twistAngle", &ConeTwistJoint::twist_angle);
}

void ConeTwistJoint::validate() {
    validate_common();
    settings_changed();
}

// ---------------------------------------------------------------- run-time state

RigidBody* Joint::body() const {
    return object().get_component<RigidBody>();
}

bool Joint::is_holding() const {
    return state_ && state_->constraint != nullptr;
}

bool Joint::is_broken() const {
    return state_ && state_->broken;
}

// Takes the own rotation as seen from the connected body and removes the rest rotation from it. If
// rest was identity and the bodies have since turned 30 and 10 degrees about the same axis, the
// result is a turn of 20. A joint tied to the world uses identity as the connected side.
Quat Joint::relative_rotation() const {
    const RigidBody* own = body();
    if (!state_ || !state_->frames_known || !own) return Quat::identity();
    Quat connected = Quat::identity();
    if (const RigidBody* other = connected_body.get())
        connected = other->rotation();
    else if (!state_->connected_to_world)
        return Quat::identity();  // its connected body is gone
    Quat relative = connected.inverse() * own->rotation();
    return (detail::fr_quat(state_->rest).inverse() * relative).normalized();
}

// A turn by θ has cos(θ/2) in w and sin(θ/2) along its axis, hence the doubled atan2; any swing
// part is ignored. Doubling can reach ±360, so the result is wrapped. As q and −q are the same
// rotation, a 90 degree turn may arrive negated: atan2 then gives −135, doubled −270, wrapped 90.
float Joint::twist_degrees(const Quat& q, Vec3 unit_axis) {
    float along = q.x * unit_axis.x + q.y * unit_axis.y + q.z * unit_axis.z;
    float radians = 2.0f * std::atan2(along, q.w);
    if (radians > k_pi) radians -= 2 * k_pi;
    if (radians < -k_pi) radians += 2 * k_pi;
    return radians * 180.0f / k_pi;
}

float HingeJoint::angle() const {
    return twist_degrees(relative_rotation(), axis.normalized());
}

float ConeTwistJoint::swing_angle() const {
    Vec3 n = axis.normalized();
    Vec3 now = relative_rotation() * n;
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    float c = std::clamp(dot(n, now), -1.0f, 1.0f);
    return std::acos(c) * 180.0f / k_pi;
}

float ConeTwistJoint::twist_angle() const {
    return twist_degrees(relative_rotation(), axis.normalized());
}

}  // namespace fr::physics
