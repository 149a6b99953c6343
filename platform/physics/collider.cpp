#include "platform/physics/collider.hpp"

#include "platform/core/world.hpp"
#include "platform/physics/detail/backend.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::physics {

// The state is made with the component, while the level loads, rather than when the collider
// first joins the world in play (a ragdoll shown for the first time).
Collider::Collider(ColliderKind kind) : kind_(kind), state_(std::make_unique<detail::ColliderState>(*this)) {}

Collider::~Collider() {
    // Only reached in the world with the World's own teardown (which runs no hooks).
    if (state_ && state_->backend) state_->backend->remove_collider(*this);
}

void Collider::on_enable() {
    detail::backend_of(world()).add_collider(*this);
}

void Collider::on_disable() {
    if (state_ && state_->backend) state_->backend->remove_collider(*this);
}

void Collider::validate() {
    if (state_ && state_->backend) state_->backend->collider_changed(*this);
}

void Collider::shape_changed() {
    if (state_ && state_->backend) state_->backend->collider_changed(*this);
}

void Collider::set_trigger(bool trigger) {
    if (is_trigger_ == trigger) return;
    is_trigger_ = trigger;
    shape_changed();
}

void Collider::set_center(Vec3 center) {
    if (center_ == center) return;
    center_ = center;
    shape_changed();
}

bool Collider::in_simulation() const {
    return state_ && state_->backend && (state_->object || state_->body);
}

RigidBody* Collider::attached_rigidbody() const {
    if (state_ && state_->backend) return state_->body ? state_->body->owner : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (RigidBody* rb = t->object().get_component<RigidBody>(); rb && rb->in_simulation()) return rb;
    return nullptr;
}

Vec3 Collider::world_center() const {
    return transform().transform_point(center_);
}

}  // namespace fr::physics
