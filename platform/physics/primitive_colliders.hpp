#pragma once
// The primitive collider shapes: SphereCollider, BoxCollider, CapsuleCollider.
//
// Sizes are in the object's local space and scaled by its lossy scale: a sphere's radius by the
// largest scale axis, a box's size per axis, a capsule's radius by the larger of the two axes
// across it and its height by the axis along it. Negative sizes are refused at load (a warning
// names the object and the value is clamped to 0). The setters act at once, also on a collider
// that is already in the world: resizing a sphere of a resting body re-derives its inertia and
// wakes it, and queries see the new size before the next step.

#include "platform/physics/collider.hpp"

namespace fr::physics {

class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(ColliderKind::sphere) {}
    float radius() const { return radius_; }
    void set_radius(float radius);

    static void describe(TypeInfo<SphereCollider>& t);
    void validate() override;

  private:
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(ColliderKind::box) {}
    /// Full size along local x, y, z (metres).
    Vec3 size() const { return size_; }
    void set_size(Vec3 size);

    static void describe(TypeInfo<BoxCollider>& t);
    void validate() override;

  private:
    Vec3 size_{1, 1, 1};
};

/// The local axis a capsule lies along.
enum class CapsuleDirection { x_axis = 0, y_axis = 1, z_axis = 2 };

class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(ColliderKind::capsule) {}
    float radius() const { return radius_; }
    void set_radius(float radius);
    /// Total height including both caps; a height below 2 × radius gives a sphere.
    float height() const { return height_; }
    void set_height(float height);
    CapsuleDirection direction() const { return direction_; }
    void set_direction(CapsuleDirection direction);

    static void describe(TypeInfo<CapsuleCollider>& t);
    void validate() override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::y_axis;
};

}  // namespace fr::physics

namespace fr {
template <>
struct EnumNames<physics::CapsuleDirection> {
    static constexpr std::pair<physics::CapsuleDirection, const char*> values[] = {
        {physics::CapsuleDirection::x_axis, "X"},
        {physics::CapsuleDirection::y_axis, "Y"},
        {physics::CapsuleDirection::z_axis, "Z"},
    };
};
}  // namespace fr
