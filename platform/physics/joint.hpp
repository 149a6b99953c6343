#pragma once
// Joints: tie a rigid body to another one (or to a fixed point of the world) so that the two move
// like parts of one thing — the limbs of a ragdoll, a door on its hinge, a lamp on a chain.
//
// A joint sits on an object that carries a RigidBody (its own body) and names the other body in
// `connectedBody` (level data: {"ref": id} of an object with a RigidBody). Without a connected
// body the joint holds its body to the world at the place where the joint was first made.
//
//   HingeJoint      one axis of rotation (an elbow, a knee, a door): the bodies keep the anchor
//                   point together and turn only about `axis`, optionally between minAngle and
//                   maxAngle.
//   ConeTwistJoint  a ball joint with a cone (a shoulder, a hip, a neck): the bodies keep the
//                   anchor together; `axis` may swing away from its rest direction by at most
//                   swing1Limit about `swingAxis` and swing2Limit about the third axis
//                   (axis × swingAxis), and twist about itself by at most ±twistLimit.
//
// Frames. `anchor` and `axis` (and `swingAxis`) are in the own body's local frame: metres from the
// object's origin along its local axes, scaled with the object like a collider's centre. With
// `autoConfigureConnectedAnchor` (the default) the connected body's side is derived from the
// poses at the moment the joint is first made, so the pose a level designer authored is the rest
// pose (hinge angle 0, no swing, no twist). Without it, `connectedAnchor` and `connectedAxis` give
// the connected side in the connected body's local frame (in world space when there is no
// connected body); the rest orientation is then the turn that brings `axis` onto
// `connectedAxis`. The connected side, once made, is kept when a body leaves the world and comes
// back (a hidden ragdoll shown again bends about the same rest pose).
//
// Angles are degrees. A hinge angle is the turn of the own body relative to the connected body
// about `axis`, positive as the engine's rotations are (Quat::from_axis_angle(axis, +θ)); limits
// are clamped to −180..180 with minAngle ≤ maxAngle. Cone limits are clamped to 0..180.
// Limits are held by the solver: a hard knock may push a body a few degrees past its limit for a
// step or two before it is pulled back.
//
// Breaking. `breakForce` (newtons; default: never) ends the joint when the solver needs more than
// that force (the impulse of one fixed step, divided by the step) to keep it together. A broken
// joint holds nothing until it is disabled and enabled again (or its level data is edited);
// is_broken() tells.
//
// Collisions between the two joined bodies are off unless `enableCollision` is set.
//
// Lifetime: the joint is in the physics world while it runs (enabled, object active) and both
// bodies are in the world; it waits (holding nothing) while either body is out and takes hold
// again at the next physics step after both are back. A joint is first made at the physics step
// after it starts running, so code may set its fields right after adding it; an edited joint
// (validate) is made again at the next step and rests in the pose it has then. A connected body that is
// destroyed leaves the joint holding nothing. Mistakes in level data (no RigidBody on the joint's object, the
// joint's own body named as connected body) are reported once with the object's name; the joint
// then holds nothing.
//
// Run-time state (read-only): is_holding(), is_broken(), and the current angles (angle() of a
// hinge; swing_angle() and twist_angle() of a cone-twist joint).

#include <limits>
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/quat.hpp"

namespace fr::physics {

class RigidBody;

namespace detail {
struct JointState;
class Backend;
}  // namespace detail

enum class JointKind { hinge, cone_twist };

class Joint : public Component {
  public:
    ~Joint() override;

    JointKind kind() const { return kind_; }
    /// "HingeJoint" or "ConeTwistJoint" (the level-data type names, used in messages).
    const char* kind_name() const { return kind_ == JointKind::hinge ? "HingeJoint" : "ConeTwistJoint"; }

    // --- level data ----------------------------------------------------------------------------
    /// The other body; none ties the own body to the world.
    Ref<RigidBody> connected_body;
    /// Own body's local frame (metres, scaled with the object).
    Vec3 anchor{};
    /// Own body's local frame; need not be unit length (a zero axis is replaced by +x, with a warning).
    Vec3 axis{1, 0, 0};
    bool auto_configure_connected_anchor = true;
    /// Connected body's local frame (world space without a connected body); used only when
    /// autoConfigureConnectedAnchor is off.
    Vec3 connected_anchor{};
    Vec3 connected_axis{1, 0, 0};
    /// Newtons; infinity (the default) never breaks.
    float break_force = std::numeric_limits<float>::infinity();
    bool enable_collision = false;

    // --- run-time state --------------------------------------------------------------------------
    /// The joint is in the physics world and holds its bodies.
    bool is_holding() const;
    /// The joint broke (breakForce exceeded) and holds nothing since.
    bool is_broken() const;
    /// The own body (the RigidBody on this object), or nullptr.
    RigidBody* body() const;
    /// The turn of the own body relative to the connected body (or the world) since the rest pose,
    /// in the own body's local frame. Identity before the joint was first made.
    Quat relative_rotation() const;

    void on_enable() override;
    void on_disable() override;
    void validate() override;

  protected:
    explicit Joint(JointKind kind);
    template <class T>
    static void describe_joint(TypeInfo<T>& t) {
        t.field("connectedBody", &Joint::connected_body);
        t.field("anchor", &Joint::anchor);
        t.field("axis", &Joint::axis);
        t.field("autoConfigureConnectedAnchor", &Joint::auto_configure_connected_anchor);
        t.field("connectedAnchor", &Joint::connected_anchor);
        t.field("connectedAxis", &Joint::connected_axis);
        t.field("breakForce", &Joint::break_force);
        t.field("enableCollision", &Joint::enable_collision);
        t.state("isHolding", &Joint::is_holding);
        t.state("isBroken", &Joint::is_broken);
    }
    /// Checks the common fields (warnings name the object); subclasses call it from validate().
    void validate_common();
    /// A setting changed: a joint in the world is made again (its connected side is kept).
    void settings_changed();
    /// Twist of a rotation about a unit axis, in degrees (−180..180).
    static float twist_degrees(const Quat& q, Vec3 unit_axis);

  private:
    friend class detail::Backend;
    JointKind kind_;
    std::unique_ptr<detail::JointState> state_;
};

class HingeJoint : public Joint {
  public:
    HingeJoint() : Joint(JointKind::hinge) {}

    // Level data
    bool use_limits = false;
    float min_angle = -90.0f;  ///< degrees, −180..180
    float max_angle = 90.0f;   ///< degrees, −180..180, ≥ min_angle

    /// Degrees, the turn about `axis` since the rest pose (see the header comment).
    float angle() const;

    static void describe(TypeInfo<HingeJoint>& t);
    void validate() override;
};

class ConeTwistJoint : public Joint {
  public:
    ConeTwistJoint() : Joint(JointKind::cone_twist) {}

    // Level data
    /// Own body's local frame; made perpendicular to `axis` (a parallel one is replaced).
    Vec3 swing_axis{0, 1, 0};
    float swing1_limit = 45.0f;  ///< degrees about swingAxis, 0..180
    float swing2_limit = 45.0f;  ///< degrees about axis × swingAxis, 0..180
    float twist_limit = 20.0f;   ///< ± degrees about axis, 0..180

    /// Degrees between `axis` now and at rest (the cone angle), 0..180.
    float swing_angle() const;
    /// Degrees of turn about `axis` since the rest pose, −180..180.
    float twist_angle() const;

    static void describe(TypeInfo<ConeTwistJoint>& t);
    void validate() override;
};

}  // namespace fr::physics
