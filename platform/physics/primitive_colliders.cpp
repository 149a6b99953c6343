#include "platform/physics/primitive_colliders.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"

namespace fr::physics {

namespace {

/// Level data below 0: a warning naming the object, then 0.
float at_least_zero(float value, const Component& c, const char* type, const char* field) {
    if (value >= 0) return value;
    log::warning(std::string(type) + " on '" + c.object().name() + "': " + field + " " + format_number(value) +
                 " is below 0; 0 is used");
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- SphereCollider

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
    describe_collider(t);
    t.field("radius", &SphereCollider::radius_);
}

void SphereCollider::set_radius(float radius) {
    radius = std::max(radius, 0.0f);
    if (radius == radius_) return;
    radius_ = radius;
    shape_changed();
}

void SphereCollider::validate() {
    radius_ = at_least_zero(radius_, *this, "SphereCollider", "radius");
    Collider::validate();
}

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
    describe_collider(t);
    t.field("size", &BoxCollider::size_);
}

void BoxCollider::set_size(Vec3 size) {
    size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f), std::max(size.z, 0.0f)};
    if (size == size_) return;
    size_ = size;
    shape_changed();
}

void BoxCollider::validate() {
    size_.x = at_least_zero(size_.x, *this, "BoxCollider", "size.x");
    size_.y = at_least_zero(size_.y, *this, "BoxCollider", "size.y");
    size_.z = at_least_zero(size_.z, *this, "BoxCollider", "size.z");
    Collider::validate();
}

// ---------------------------------------------------------------- CapsuleCollider

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
    describe_collider(t);
    t.field("radius", &CapsuleCollider::radius_);
    t.field("height", &CapsuleCollider::height_);
    t.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::set_radius(float radius) {
    radius = std::max(radius, 0.0f);
    if (radius == radius_) return;
    radius_ = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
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
    radius_ = at_least_zero(radius_, *this, "CapsuleCollider", "radius");
    height_ = at_least_zero(height_, *this, "CapsuleCollider", "height");
    Collider::validate();
}

}  // namespace fr::physics
