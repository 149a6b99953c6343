/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parent chain on each read, with no cache. World-space setters convert their input to
 * local values and finish in set_local_position or set_local_rotation, which raise change_count_.
 * set_parent keeps parent_ and the parent's children_ list in step.
 */
#include "platform/core/transform.hpp"

#include <algorithm>
#include <cassert>

#include "platform/core/scene_object.hpp"

namespace fr {

namespace {
// A zero scale axis gives 0 instead of infinity or NaN, so a point's coordinate on that axis is
// lost.
Vec3 safe_divide(Vec3 v, Vec3 s) {
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

void Transform::set_local_position(Vec3 p) {
    local_position_ = p;
    ++change_count_;
}

void Transform::set_local_rotation(Quat r) {
    // Normalizing here keeps repeated rotate() calls from drifting away from unit length.
    local_rotation_ = r.normalized();
    ++change_count_;
}

void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    ++change_count_;
}

Vec3 Transform::position() const {
    if (!parent_) return local_position_;
    // With an unrotated parent at (10, 0, 0) of scale 2, local (1, 0, 0) gives (12, 0, 0).
    return parent_->position() + parent_->rotation() * scale(parent_->lossy_scale(), local_position_);
}

Quat Transform::rotation() const {
    if (!parent_) return local_rotation_;
    return parent_->rotation() * local_rotation_;
}

// Multiplies scales per axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vec3 Transform::lossy_scale() const {
    if (!parent_) return local_scale_;
    return scale(parent_->lossy_scale(), local_scale_);
}

void Transform::set_position(Vec3 world_position) {
    if (!parent_) {
        set_local_position(world_position);
        return;
    }
    set_local_position(parent_->inverse_transform_point(world_position));
}

void Transform::set_rotation(Quat world_rotation) {
    if (!parent_) {
        set_local_rotation(world_rotation);
        return;
    }
    set_local_rotation(parent_->rotation().inverse() * world_rotation);
}

void Transform::set_position_and_rotation(Vec3 world_position, Quat world_rotation) {
    set_position(world_position);
    set_rotation(world_rotation);
}

void Transform::set_forward(Vec3 direction) {
    // The limit is on the squared length: directions shorter than about 1e-6 leave the rotation
    // unchanged.
    if (direction.sqr_length() < 1e-12f) return;
    set_rotation(look_rotation(direction, up()));
}

void Transform::set_parent(Transform* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    // A cycle would make the recursion in position() endless, so the new parent's ancestors are
    // checked before anything changes.
    for (Transform* t = new_parent; t; t = t->parent_) {
        if (t == this) {
            assert(false && "set_parent would make an object its own ancestor");
            return;
        }
    }
    // Read before parent_ changes, because these values derive from the old chain.
    Vec3 world_pos = position();
    Quat world_rot = rotation();
    Vec3 world_scale = lossy_scale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = new_parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_position(world_pos);
        set_rotation(world_rot);
        // World scale 4 under a parent of scale 2 becomes local 2. Written directly, as the
        // increment below counts the change.
        local_scale_ = parent_ ? safe_divide(world_scale, parent_->lossy_scale()) : world_scale;
    }
    ++change_count_;
    owner_->hierarchy_changed();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= child_count()) {
        assert(false && "child index out of range");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::sibling_index() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Matches direct children one path segment at a time. If the first child named "a" has no "b",
// "a/b" goes on to the next "a".
Transform* Transform::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* found = c->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::is_child_of(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Vec3 Transform::transform_point(Vec3 local_point) const {
    return position() + rotation() * scale(lossy_scale(), local_point);
}

Vec3 Transform::inverse_transform_point(Vec3 world_point) const {
    return safe_divide(rotation().inverse() * (world_point - position()), lossy_scale());
}

void Transform::translate(Vec3 offset, Space relative_to) {
    Vec3 world_offset = relative_to == Space::self ? rotation() * offset : offset;
    set_position(position() + world_offset);
}

void Transform::rotate(Vec3 euler_degrees, Space relative_to) {
    Quat delta = Quat::from_euler(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relative_to == Space::self)
        set_local_rotation(local_rotation_ * delta);
    else
        set_rotation(delta * rotation());
}

void Transform::rotate_around(Vec3 world_point, Vec3 axis, float degrees) {
    Quat q = Quat::from_axis_angle(axis, degrees);
    // Rotates the offset from the pivot: 180 degrees about y through the origin takes (1, 0, 0) to
    // (-1, 0, 0).
    set_position(world_point + q * (position() - world_point));
    set_rotation(q * rotation());
}

void Transform::look_at(Vec3 world_target, Vec3 world_up) {
    Vec3 dir = world_target - position();
    if (dir.sqr_length() < 1e-12f) return;
    set_rotation(look_rotation(dir, world_up));
}

Mat4 Transform::local_to_world() const {
    return Mat4::trs(position(), rotation(), lossy_scale());
}

}  // namespace fr
