#pragma once
// Collider: the base of the shapes that take part in the physics world (sphere, box, capsule,
// mesh; see primitive_colliders.hpp and mesh_collider.hpp).
//
// A collider takes part while it is enabled and its object is active in hierarchy; a disabled
// collider, or one on an inactive object, takes part in nothing: no contacts, no triggers, no
// queries, no taps. Leaving the world (disable, deactivation, destruction) is silent: no exit
// callback is sent for the pairs it was in.
//
// Body: a collider moves with the nearest running RigidBody on its own object or an ancestor
// (attached_rigidbody()); without one it is static. Re-parenting is noticed at the next step. Solid colliders
// make up the body's shape; trigger colliders follow the body without pushing anything. Layer: the collider's
// layer is its object's layer (queries filter on it). Size: the shape is scaled by the object's lossy scale
// (a sphere by the largest axis). Changes made through the setters act at once (queries see them before the
// next step); changes of the object's transform are picked up at the start of the next physics step.
// Material: shared friction and bounce, see physics_material.hpp; none = the defaults.
// Contacts and triggers are delivered to every component of the collider's object, and of the
// attached body's object when that is another one, enabled or not (Component::on_collision_*,
// on_trigger_*).

#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/physics/physics_material.hpp"

namespace fr::physics {

class RigidBody;

namespace detail {
struct ColliderState;
class Backend;
}  // namespace detail

enum class ColliderKind { sphere, box, capsule, mesh };

class Collider : public Component {
  public:
    ~Collider() override;

    ColliderKind kind() const { return kind_; }
    bool is_trigger() const { return is_trigger_; }
    /// A trigger reports overlaps (on_trigger_*) and pushes nothing.
    void set_trigger(bool trigger);
    /// Centre of the shape in the object's local space (scaled and turned with the object).
    Vec3 center() const { return center_; }
    void set_center(Vec3 center);
    /// The shared material, or nullptr (defaults: friction 0.6 / 0.6, bounce 0).
    PhysicsMaterial* material() const { return material_.get(); }
    void set_material(PhysicsMaterial* material) { material_ = Ref<PhysicsMaterial>(material); }

    /// The body this collider moves with, or nullptr when it is static.
    RigidBody* attached_rigidbody() const;
    /// True while the collider takes part in the physics world.
    bool in_simulation() const;
    /// World position of the shape's centre.
    Vec3 world_center() const;

    void on_enable() override;
    void on_disable() override;
    void validate() override;

  protected:
    explicit Collider(ColliderKind kind);
    /// Registers the fields every collider has: isTrigger, center, material.
    template <class T>
    static void describe_collider(TypeInfo<T>& t) {
        t.field("isTrigger", &Collider::is_trigger_);
        t.field("center", &Collider::center_);
        t.field("material", &Collider::material_);
    }
    /// Subclasses call this after a size field changed; rebuilds the shape when in the world.
    void shape_changed();

  private:
    friend class detail::Backend;
    ColliderKind kind_;
    bool is_trigger_ = false;
    Vec3 center_{};
    Ref<PhysicsMaterial> material_;
    std::unique_ptr<detail::ColliderState> state_;
};

}  // namespace fr::physics
