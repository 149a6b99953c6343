/*
 * Keeps a body's settings in the component and passes them to its Bullet body while that body is
 * in the simulation. in_simulation() decides the path: outside, velocities go to the pending
 * fields and poses to the transform; inside, they are read from and written to the Bullet body
 * directly. Setting changes are stored first and then announced through body_settings_changed(),
 * so a change made outside is not lost. Forces have no pending form and are dropped outside. The
 * codec at the end turns constraint bits or names from level data into the enum.
 */
#include "platform/physics/rigid_body.hpp"

#include <algorithm>
#include <string>

#include "platform/core/json_reader.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/detail/backend.hpp"

// Sections: level data · lifecycle · settings · state · forces

namespace fr::physics {

using detail::bt;
using detail::fr_vec;

namespace {

// Keeps the mass above zero, because Bullet treats a body of mass 0 as static. describe() repeats
// the number, so change both together.
constexpr float k_min_mass = 1e-7f;

// Used both to look names up and to suggest a near match. The combined entries let one name set
// several bits: FreezeRotation is 16 + 32 + 64 = 112.
const std::pair<RigidbodyConstraints, const char*> k_constraint_names[] = {
    {RigidbodyConstraints::none, "None"},
    {RigidbodyConstraints::freeze_position_x, "FreezePositionX"},
    {RigidbodyConstraints::freeze_position_y, "FreezePositionY"},
    {RigidbodyConstraints::freeze_position_z, "FreezePositionZ"},
    {RigidbodyConstraints::freeze_rotation_x, "FreezeRotationX"},
    {RigidbodyConstraints::freeze_rotation_y, "FreezeRotationY"},
    {RigidbodyConstraints::freeze_rotation_z, "FreezeRotationZ"},
    {RigidbodyConstraints::freeze_position, "FreezePosition"},
    {RigidbodyConstraints::freeze_rotation, "FreezeRotation"},
    {RigidbodyConstraints::freeze_all, "FreezeAll"},
};

}  // namespace

// ---------------------------------------------------------------- level data

void RigidBody::describe(TypeInfo<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_).min(1e-7);  // k_min_mass
    t.field("drag", &RigidBody::drag_).min(0);
    t.field("angularDrag", &RigidBody::angular_drag_).min(0);
    t.field("useGravity", &RigidBody::use_gravity_);
    t.field("isKinematic", &RigidBody::is_kinematic_);
    t.field("constraints", &RigidBody::constraints_);
    t.field("maxAngularVelocity", &RigidBody::max_angular_velocity_).min(0);
    // These three are given as getters, not data members, so they report the live Bullet values
    // while the body is in the simulation.
    t.state("velocity", &RigidBody::velocity);
    t.state("angularVelocity", &RigidBody::angular_velocity);
    t.state("isSleeping", &RigidBody::is_sleeping);
}

void RigidBody::validate() {
    // Fields may have been written without the setters, so the backend has to take them over here.
    if (in_simulation()) state_->backend->body_settings_changed(*this);
}

// ---------------------------------------------------------------- lifecycle

// The state is made with the component, while the level loads, rather than when the body first
// joins the world in play.
RigidBody::RigidBody() : state_(std::make_unique<detail::BodyState>(*this)) {}

RigidBody::~RigidBody() {
    // Only reached in the world with the World's own teardown (which runs no hooks): the
    // colliders are going too, so they are not placed again.
    if (in_simulation()) state_->backend->remove_body(*this, false);
}

void RigidBody::on_enable() {
    detail::backend_of(world()).add_body(*this);
}

void RigidBody::on_disable() {
    if (in_simulation()) state_->backend->remove_body(*this);
}

bool RigidBody::in_simulation() const {
    // A non-null backend pointer marks membership in the world. The other methods touch
    // state_->rigid only after this test.
    return state_ && state_->backend;
}

// ---------------------------------------------------------------- settings

void RigidBody::set_mass(float mass) {
    mass_ = std::max(mass, k_min_mass);
    if (in_simulation()) state_->backend->body_settings_changed(*this);
}

void RigidBody::set_drag(float drag) {
    drag_ = std::max(drag, 0.0f);
    if (in_simulation()) state_->backend->body_settings_changed(*this);
}

void RigidBody::set_angular_drag(float angular_drag) {
    angular_drag_ = std::max(angular_drag, 0.0f);
    if (in_simulation()) state_->backend->body_settings_changed(*this);
}

void RigidBody::set_use_gravity(bool use_gravity) {
    if (use_gravity == use_gravity_) return;
    use_gravity_ = use_gravity;
    if (in_simulation()) state_->backend->body_settings_changed(*this);
}

void RigidBody::set_kinematic(bool kinematic) {
    if (kinematic == is_kinematic_) return;
    is_kinematic_ = kinematic;
    if (in_simulation()) {
        // Targets left by move_position() or move_rotation() belong to the kinematic mode, so they
        // are dropped when the mode changes.
        state_->move_position = state_->move_rotation = false;
        state_->backend->body_settings_changed(*this);
    }
}

void RigidBody::set_constraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (in_simulation()) state_->backend->body_settings_changed(*this);
}

void RigidBody::set_max_angular_velocity(float radians_per_second) {
    max_angular_velocity_ = std::max(radians_per_second, 0.0f);
    // Sends the current spin through the setter to apply the new limit at once: lowering it from 7
    // to 3 cuts a spin of 5 rad/s to 3. The pending spin is limited the same way.
    set_angular_velocity(angular_velocity());
}

// ---------------------------------------------------------------- state

Vec3 RigidBody::velocity() const {
    return in_simulation() ? fr_vec(state_->rigid->getLinearVelocity()) : pending_velocity_;
}

void RigidBody::set_velocity(Vec3 velocity) {
    if (!in_simulation()) {
        pending_velocity_ = velocity;
        return;
    }
    // Frozen axes stay frozen whatever code asks for.
    state_->rigid->setLinearVelocity(bt(velocity) * state_->rigid->getLinearFactor());
    // A zero velocity does not wake the body, so stopping a resting body leaves it asleep.
    if (!is_kinematic_ && velocity.sqr_length() > 0) state_->rigid->activate(true);
}

Vec3 RigidBody::angular_velocity() const {
    return in_simulation() ? fr_vec(state_->rigid->getAngularVelocity()) : pending_angular_velocity_;
}

void RigidBody::set_angular_velocity(Vec3 angular_velocity) {
    // Limited before the branch, so the pending spin obeys the maximum too. With a limit of 7, (0,
    // 10, 0) becomes (0, 7, 0).
    angular_velocity = clamp_length(angular_velocity, max_angular_velocity_);
    if (!in_simulation()) {
        pending_angular_velocity_ = angular_velocity;
        return;
    }
    // The angular factor removes the parts about frozen axes, as the linear factor does in
    // set_velocity().
    state_->rigid->setAngularVelocity(bt(angular_velocity) * state_->rigid->getAngularFactor());
    if (!is_kinematic_ && angular_velocity.sqr_length() > 0) state_->rigid->activate(true);
}

Vec3 RigidBody::position() const {
    // Reads the Bullet body, so a transform moved by code shows up here only once the body has
    // taken it over.
    return in_simulation() ? fr_vec(state_->rigid->getWorldTransform().getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const {
    return in_simulation() ? detail::fr_quat(state_->rigid->getWorldTransform().getRotation())
                           : transform().rotation();
}

void RigidBody::set_position(Vec3 position) {
    transform().set_position(position);
    if (!in_simulation()) return;
    // Starts from the current pose so that the rotation is kept.
    btTransform pose = state_->rigid->getWorldTransform();
    pose.setOrigin(bt(position));
    state_->rigid->setWorldTransform(pose);
    // Bullet holds a separate pose for interpolation; left alone, it would still point to the
    // place before the teleport.
    state_->rigid->setInterpolationWorldTransform(pose);
    if (!is_kinematic_) state_->rigid->activate(true);
    // Told last, when the transform and the Bullet body both hold the new position.
    state_->backend->body_pose_written(*state_);
}

void RigidBody::set_rotation(Quat rotation) {
    transform().set_rotation(rotation);
    if (!in_simulation()) return;
    btTransform pose = state_->rigid->getWorldTransform();
    // Reads the rotation back from the transform, so that the body gets exactly what the transform
    // now holds.
    pose.setRotation(bt(transform().rotation()));
    state_->rigid->setWorldTransform(pose);
    state_->rigid->setInterpolationWorldTransform(pose);
    if (!is_kinematic_) state_->rigid->activate(true);
    state_->backend->body_pose_written(*state_);
}

void RigidBody::move_position(Vec3 position) {
    if (in_simulation() && is_kinematic_) {
        // Only records the target for the next step; a second call before then replaces the first.
        // Position and rotation have separate flags, so either can be moved alone.
        state_->move_position = true;
        state_->target_position = position;
        return;
    }
    set_position(position);
}

void RigidBody::move_rotation(Quat rotation) {
    if (in_simulation() && is_kinematic_) {
        state_->move_rotation = true;
        // Normalized here because a stored target does not pass through the transform as
        // set_rotation() does.
        state_->target_rotation = rotation.normalized();
        return;
    }
    set_rotation(rotation);
}

Vec3 RigidBody::world_center_of_mass() const {
    return in_simulation() ? fr_vec(state_->rigid->getCenterOfMassPosition()) : transform().position();
}

Vec3 RigidBody::point_velocity(Vec3 world_point) const {
    // Velocity at a point is linear velocity plus spin × arm. At rest but with spin (0, 1, 0), a
    // point 2 m along x from the origin moves at (0, 0, -2).
    if (!in_simulation())
        return pending_velocity_ + cross(pending_angular_velocity_, world_point - transform().position());
    const btRigidBody& r = *state_->rigid;
    // Despite its name, Bullet's call takes an offset from the centre of mass in world axes, so
    // the point needs no rotation into body space.
    return fr_vec(r.getVelocityInLocalPoint(bt(world_point) - r.getCenterOfMassPosition()));
}

bool RigidBody::is_sleeping() const {
    // Bodies outside the simulation and kinematic bodies never count as asleep.
    return in_simulation() && !is_kinematic_ && !state_->rigid->isActive();
}

void RigidBody::sleep() {
    if (!in_simulation() || is_kinematic_) return;
    btRigidBody& r = *state_->rigid;
    // Velocities are cleared before the state changes; otherwise the body would report its old
    // motion while asleep and resume it on waking.
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wake_up() {
    if (in_simulation() && !is_kinematic_) state_->rigid->activate(true);
}

// ---------------------------------------------------------------- forces

void RigidBody::add_force(Vec3 force, ForceMode mode) {
    // A zero force returns before the activation below, so it does not wake a sleeping body.
    if (!in_simulation() || is_kinematic_ || force.sqr_length() == 0) return;
    btRigidBody& r = *state_->rigid;
    // Bullet divides forces and impulses by the mass, so the two mass-independent modes multiply
    // by it first. For mass 2, an acceleration of 3 is applied as 6 N, and 6 / 2 gives 3 again.
    switch (mode) {
        case ForceMode::force:
            r.applyCentralForce(bt(force));
            break;
        case ForceMode::acceleration:
            r.applyCentralForce(bt(force * mass_));
            break;
        case ForceMode::impulse:
            r.applyCentralImpulse(bt(force));
            break;
        case ForceMode::velocity_change:
            r.applyCentralImpulse(bt(force * mass_));
            break;
    }
    // Bullet's apply calls do not wake a body, and a sleeping one is not moved by the step.
    r.activate(true);
}

void RigidBody::add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode) {
    if (!in_simulation() || is_kinematic_ || force.sqr_length() == 0) return;
    btRigidBody& r = *state_->rigid;
    // The offset from the centre of mass, in world axes, gives the torque arm × force: arm (2, 0,
    // 0) with force (0, 0, 10) turns the body with (0, -20, 0).
    btVector3 arm = bt(world_point) - r.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::force:
            r.applyForce(bt(force), arm);
            break;
        case ForceMode::acceleration:
            r.applyForce(bt(force * mass_), arm);
            break;
        case ForceMode::impulse:
            r.applyImpulse(bt(force), arm);
            break;
        case ForceMode::velocity_change:
            r.applyImpulse(bt(force * mass_), arm);
            break;
    }
    r.activate(true);
}

}  // namespace fr::physics

// ---------------------------------------------------------------- constraints codec

namespace fr {

// Returns an empty string on success and a message otherwise; out is written only on success, so a
// refused value leaves it untouched.
std::string FieldCodec<physics::RigidbodyConstraints>::read(const Json& j, physics::RigidbodyConstraints& out,
                                                            LoadContext&) {
    using physics::RigidbodyConstraints;
    constexpr unsigned all = static_cast<unsigned>(RigidbodyConstraints::freeze_all);
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        // The allowed bits add up to 126. So 80 (16 + 64) passes, while 1 and 128 are refused
        // because they lie outside the mask.
        if (v < 0 || (static_cast<unsigned long long>(v) & ~static_cast<unsigned long long>(all)) != 0)
            return "constraint bits must be a combination of 2, 4, 8 (position x, y, z) and 16, 32, 64 "
                   "(rotation), found " +
                   json_excerpt(j);
        out = static_cast<RigidbodyConstraints>(v);
        return {};
    }
    if (!j.is_array()) return "expected constraint bits or a list of names, found " + describe_json(j);
    // Names are merged with OR, so repeats and overlaps do no harm and an empty list gives none.
    // FreezeRotation with FreezePositionY gives 112 | 4 = 116.
    unsigned bits = 0;
    std::vector<std::string> names;
    for (const auto& [value, name] : physics::k_constraint_names) names.emplace_back(name);
    for (const auto& e : j) {
        if (!e.is_string()) return "expected a constraint name, found " + describe_json(e);
        std::string s = e.get<std::string>();
        bool found = false;
        for (const auto& [value, name] : physics::k_constraint_names)
            if (s == name) {
                bits |= static_cast<unsigned>(value);
                found = true;
            }
        if (!found) {
            std::string near = nearest_name(s, names);
            return "unknown constraint \"" + s + "\"" +
                   (near.empty() ? "" : "; did you mean \"" + near + "\"?");
        }
    }
    out = static_cast<RigidbodyConstraints>(bits);
    return {};
}

Json FieldCodec<physics::RigidbodyConstraints>::write(const physics::RigidbodyConstraints& v) {
    // Writes the bits as a number even if they were loaded from names; read() accepts that form
    // too.
    return static_cast<unsigned>(v);
}

}  // namespace fr
