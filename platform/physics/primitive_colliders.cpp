/*
 * Describes the level-data fields of the sphere, box and capsule colliders and applies size
 * changes made by code. The size setters share one path: limit the value, return if nothing
 * changed, store it, then call shape_changed(). That call comes last so that the new value is
 * already in place when it runs.
 */
#include "platform/physics/primitive_colliders.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"

namespace fr::physics {

// ---------------------------------------------------------------- SphereCollider

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
    describe_collider(t);
    t.field("radius", &SphereCollider::radius_).min(0);
}

void SphereCollider::set_radius(float radius) {
    // Limiting comes before comparing, so setting -1 on a sphere of radius 0 counts as no change.
    radius = std::max(radius, 0.0f);
    if (radius == radius_) return;
    radius_ = radius;
    shape_changed();
}

void SphereCollider::validate() {
    Collider::validate();
}

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
    describe_collider(t);
    t.field("size", &BoxCollider::size_).min(0);
}

void BoxCollider::set_size(Vec3 size) {
    // Each axis is limited on its own: (2, -1, 3) becomes (2, 0, 3).
    size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f), std::max(size.z, 0.0f)};
    if (size == size_) return;
    size_ = size;
    shape_changed();
}

void BoxCollider::validate() {
    Collider::validate();
}

// ---------------------------------------------------------------- CapsuleCollider

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
    describe_collider(t);
    t.field("radius", &CapsuleCollider::radius_).min(0);
    t.field("height", &CapsuleCollider::height_).min(0);
    t.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::set_radius(float radius) {
    radius = std::max(radius, 0.0f);
    if (radius == radius_) return;
    radius_ = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    // The height is not raised to twice the radius here: 0.8 with radius 0.5 is stored as 0.8, and
    // counts again if the radius shrinks later.
    height = std::max(height, 0.0f);
    if (height == height_) return;
    height_ = height;
    shape_changed();
}

void CapsuleCollider::set_direction(CapsuleDirection direction) {
    if (direction == direction_) return;
    direction_ = direction;
    shape_changed();
}

void CapsuleCollider::validate() {
    Collider::validate();
}

}  // namespace fr::physics
