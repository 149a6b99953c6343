// The Bullet side of joints: which joints run, when their constraints can be made, the frames on
// both bodies, limits and breaking, and letting go when a body leaves the world.
//
// Sections: helpers · membership · building · letting go

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/detail/backend.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::physics::detail {

// ---------------------------------------------------------------- helpers

namespace {

constexpr float k_degrees_to_radians = 3.14159265358979f / 180.0f;

btVector3 unit_or(Vec3 v, btVector3 fallback) {
    btVector3 b = bt(v);
    btScalar len = b.length();
    return len > btScalar(1e-6) ? b / len : fallback;
}

/// Any unit vector perpendicular to the unit vector n.
btVector3 perpendicular(const btVector3& n) {
    btVector3 other = std::fabs(n.x()) < btScalar(0.9) ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return n.cross(other).normalized();
}

btMatrix3x3 basis_of(const btVector3& x, const btVector3& y, const btVector3& z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

/// The joint frame's axes in the own body's local frame. Bullet turns a hinge about the frame's
/// z axis and twists a cone-twist joint about its x axis (swinging about y and z).
btMatrix3x3 joint_basis(const Joint& j) {
    if (j.kind() == JointKind::hinge) {
        btVector3 z = unit_or(j.axis, btVector3(1, 0, 0));
        btVector3 x = perpendicular(z);
        return basis_of(x, z.cross(x), z);
    }
    const auto& cone = static_cast<const ConeTwistJoint&>(j);
    btVector3 x = unit_or(cone.axis, btVector3(1, 0, 0));
    btVector3 y = bt(cone.swing_axis);
    y -= x * x.dot(y);
    y = y.length() > btScalar(1e-6) ? y.normalized() : perpendicular(x);
    return basis_of(x, y, x.cross(y));
}

Vec3 scaled(const Transform& t, Vec3 local) {
    return scale(t.lossy_scale(), local);
}

std::string joint_name(const Joint& j) {
    return std::string(j.kind_name()) + " on '" + j.object().name() + "'";
}

}  // namespace

// ---------------------------------------------------------------- membership

void Backend::add_joint(Joint& joint) {
    if (!joint.state_) joint.state_ = std::make_unique<JointState>(joint);
    JointState& j = *joint.state_;
    if (j.backend) return;
    j.backend = this;
    j.broken = false;
    j.list_index = static_cast<int>(joints_.size());
    joints_.push_back(&j);
    // Made at the next step, so that code which sets the fields right after adding the joint
    // (and bodies enabled after it) are taken into account.
    joints_pending_ = true;
}

void Backend::remove_joint(Joint& joint) {
    if (!joint.state_ || joint.state_->backend != this) return;
    JointState& j = *joint.state_;
    drop_constraint(j);
    auto i = static_cast<std::size_t>(j.list_index);
    joints_[i] = joints_.back();
    joints_[i]->list_index = static_cast<int>(i);
    joints_.pop_back();
    j.list_index = -1;
    j.backend = nullptr;
}

void Backend::joint_changed(Joint& joint) {
    if (!joint.state_ || joint.state_->backend != this) return;
    JointState& j = *joint.state_;
    drop_constraint(j);
    j.frames_known = false;  // an edited joint rests in the pose it has now
    j.broken = false;
    j.reported = false;
    joints_pending_ = true;
}

// ---------------------------------------------------------------- building

void Backend::build_joints() {
    joints_pending_ = false;
    for (JointState* j : joints_)
        if (!j->constraint && !j->broken && !build_joint(*j)) joints_pending_ = true;
}

bool Backend::build_joint(JointState& j) {
    if (j.constraint || j.broken) return true;
    Joint& joint = *j.owner;
    RigidBody* own = joint.body();
    RigidBody* other = joint.connected_body.get();
    if (!own || other == own) {
        if (!j.reported)
            log::error(joint_name(joint) +
                       (own ? ": connectedBody is the joint's own body; the joint holds nothing"
                            : ": there is no RigidBody on its object; the joint holds nothing"));
        j.reported = true;
        return false;
    }
    BodyState* a = own->state_.get();
    if (!a || a->backend != this) return false;  // waits for its body
    BodyState* b = nullptr;
    if (other) {
        b = other->state_.get();
        if (!b || b->backend != this) return false;
    } else if (j.frames_known && !j.connected_to_world) {
        return false;  // its connected body is gone: nothing left to hold on to
    }

    const btTransform pose_a = a->rigid->getWorldTransform();
    const btTransform pose_b = b ? b->rigid->getWorldTransform() : btTransform::getIdentity();
    if (!j.frames_known) {
        j.frame_a = btTransform(joint_basis(joint), bt(scaled(own->transform(), joint.anchor)));
        if (joint.auto_configure_connected_anchor) {
            j.frame_b = pose_b.inverse() * pose_a * j.frame_a;
        } else {
            Vec3 pivot = other ? scaled(other->transform(), joint.connected_anchor) : joint.connected_anchor;
            btVector3 from = unit_or(joint.axis, btVector3(1, 0, 0));
            btVector3 to = unit_or(joint.connected_axis, btVector3(1, 0, 0));
            btMatrix3x3 turn(shortestArcQuat(from, to));
            j.frame_b = btTransform(turn * j.frame_a.getBasis(), bt(pivot));
        }
        j.rest = (j.frame_b * j.frame_a.inverse()).getRotation();
        j.connected_to_world = b == nullptr;
        j.frames_known = true;
    }

    btRigidBody& body_b = b ? *b->rigid : btTypedConstraint::getFixedBody();
    if (joint.kind() == JointKind::hinge) {
        const auto& hinge = static_cast<const HingeJoint&>(joint);
        auto c = std::make_unique<btHingeConstraint>(*a->rigid, body_b, j.frame_a, j.frame_b, false);
        // Bullet's hinge uses the relaxation factor as the bounce off a limit: none here.
        if (hinge.use_limits)
            c->setLimit(hinge.min_angle * k_degrees_to_radians, hinge.max_angle * k_degrees_to_radians, 0.9f,
                        0.3f, 0.0f);
        j.constraint = std::move(c);
    } else {
        const auto& cone = static_cast<const ConeTwistJoint&>(joint);
        auto c = std::make_unique<btConeTwistConstraint>(*a->rigid, body_b, j.frame_a, j.frame_b);
        // Bullet's first swing span is about the frame's z axis (axis × swingAxis), the second about y.
        c->setLimit(cone.swing2_limit * k_degrees_to_radians, cone.swing1_limit * k_degrees_to_radians,
                    cone.twist_limit * k_degrees_to_radians);
        j.constraint = std::move(c);
    }
    if (std::isfinite(joint.break_force))
        j.constraint->setBreakingImpulseThreshold(joint.break_force * Time::k_fixed_step);
    dynamics_.addConstraint(j.constraint.get(), !joint.enable_collision);
    j.a = a;
    j.b = b;
    a->rigid->activate(true);
    if (b) b->rigid->activate(true);
    return true;
}

// ---------------------------------------------------------------- letting go

void Backend::drop_constraint(JointState& j) {
    if (!j.constraint) return;
    dynamics_.removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.a && j.a->rigid) j.a->rigid->activate(true);
    if (j.b && j.b->rigid) j.b->rigid->activate(true);
    j.a = j.b = nullptr;
}

void Backend::drop_joints_of(const BodyState& body) {
    for (JointState* j : joints_)
        if (j->constraint && (j->a == &body || j->b == &body)) {
            // The leaving body's Bullet object is about to go: only the other one is woken.
            if (j->a == &body) j->a = nullptr;
            if (j->b == &body) j->b = nullptr;
            drop_constraint(*j);
            joints_pending_ = true;
        }
}

void Backend::collect_broken_joints() {
    for (JointState* j : joints_)
        if (j->constraint && !j->constraint->isEnabled()) {
            j->broken = true;
            drop_constraint(*j);
        }
}

}  // namespace fr::physics::detail
