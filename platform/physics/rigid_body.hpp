#pragma once
// RigidBody: makes its object move under the physics world (dynamic) or under code (kinematic).
//
// The body's shape is made of the solid colliders on its object and on descendants that have no
// body of their own; a body without colliders still falls (with a unit inertia). The centre of
// mass is the object's origin. The body and the object's transform are kept in step both ways:
// after every physics step the simulated pose of a dynamic body is written into the transform;
// before every step a transform that code moved since is taken over by the body (a teleport:
// its velocity is kept, no sweep happens). A kinematic body follows its transform the same way,
// or moves smoothly to a target with move_position / move_rotation during the next step
// (pushing dynamic bodies on its way).
//
// Defaults: mass 1, drag 0, angular drag 0.05, maximum angular speed 7 rad/s, global gravity on,
// dynamic. Drag and angular drag slow the body by the factor 1 / (1 + drag × step) per step.
//
// Force kinds (ForceMode): force (newtons, over the next step), acceleration (m/s², over the
// next step, independent of mass), impulse (newton seconds, at once: the velocity changes by
// impulse / mass), velocity change (m/s, at once, independent of mass). Forces and
// accelerations act during the next physics step; call them from physics_step to act every step.
// Impulses and velocity changes act on the velocity at once and wake a sleeping body. Kinematic
// bodies ignore all four.
//
// Sleep: a body that stays slower than 0.1 m/s and 0.1 rad/s for 2 s falls asleep; a sleeping
// body keeps its contacts and trigger stays, and wakes when touched by a moving body, pushed,
// or woken by code. Angular values are radians per second.

#include <memory>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/quat.hpp"

namespace fr::physics {

namespace detail {
struct BodyState;
class Backend;
}  // namespace detail

enum class ForceMode { force, acceleration, impulse, velocity_change };

/// Axes a body may not move along or turn about (world axes), combined as bits.
enum class RigidbodyConstraints : unsigned {
    none = 0,
    freeze_position_x = 1u << 1,
    freeze_position_y = 1u << 2,
    freeze_position_z = 1u << 3,
    freeze_rotation_x = 1u << 4,
    freeze_rotation_y = 1u << 5,
    freeze_rotation_z = 1u << 6,
    freeze_position = (1u << 1) | (1u << 2) | (1u << 3),
    freeze_rotation = (1u << 4) | (1u << 5) | (1u << 6),
    freeze_all = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(bits)) == static_cast<unsigned>(bits);
}

class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    // --- settings (level data; the setters act at once) ---------------------------------------
    float mass() const { return mass_; }
    /// Kilograms; values below 1e-7 are raised to 1e-7.
    void set_mass(float mass);
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float angular_drag);
    bool use_gravity() const { return use_gravity_; }
    /// Whether the world's global gravity pulls this body.
    void set_use_gravity(bool use_gravity);
    bool is_kinematic() const { return is_kinematic_; }
    /// A kinematic body is moved by code only; contacts do not move it, it pushes dynamic bodies.
    void set_kinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints constraints);
    float max_angular_velocity() const { return max_angular_velocity_; }
    void set_max_angular_velocity(float radians_per_second);

    // --- state ---------------------------------------------------------------------------------
    /// Metres per second, world space.
    Vec3 velocity() const;
    void set_velocity(Vec3 velocity);
    /// Radians per second about world axes.
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 angular_velocity);
    /// The body's pose; setting it teleports body and transform at once.
    Vec3 position() const;
    void set_position(Vec3 position);
    Quat rotation() const;
    void set_rotation(Quat rotation);
    /// Kinematic: moves to the target during the next step (with the velocity that takes).
    /// Dynamic: the same as set_position / set_rotation.
    void move_position(Vec3 position);
    void move_rotation(Quat rotation);
    Vec3 world_center_of_mass() const;
    /// Velocity of the body's material at a world point (linear + angular part).
    Vec3 point_velocity(Vec3 world_point) const;

    bool is_sleeping() const;
    /// Puts the body to sleep now (its velocities become zero).
    void sleep();
    void wake_up();

    // --- forces ----------------------------------------------------------------------------------
    void add_force(Vec3 force, ForceMode mode = ForceMode::force);
    /// At a world point: also turns the body about its centre of mass.
    void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::force);

    /// True while the body is in the physics world (enabled, object active).
    bool in_simulation() const;

    static void describe(TypeInfo<RigidBody>& t);
    void on_enable() override;
    void on_disable() override;
    void validate() override;

  private:
    friend class detail::Backend;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool is_kinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::none;
    float max_angular_velocity_ = 7.0f;
    // Velocities kept while the body is out of the world, applied when it enters.
    Vec3 pending_velocity_{};
    Vec3 pending_angular_velocity_{};
    std::unique_ptr<detail::BodyState> state_;
};

}  // namespace fr::physics

namespace fr {
/// Level data: a number (the bits) or a list of names, e.g. ["FreezeRotation", "FreezePositionY"].
template <>
struct FieldCodec<physics::RigidbodyConstraints> : FieldCodecDefaults<physics::RigidbodyConstraints> {
    static constexpr const char* kind = "constraint bits or a list of names";
    static std::string read(const Json& j, physics::RigidbodyConstraints& out, LoadContext&);
    static Json write(const physics::RigidbodyConstraints& v);
};
}  // namespace fr
