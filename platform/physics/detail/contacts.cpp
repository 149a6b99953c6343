// Contacts: reading Bullet's manifolds, the materials' friction and bounce on every solid
// contact, and the enter / stay / exit callbacks.
//
// Ordering constraints:
//  - gather() runs inside the step (DynamicsWorld::solveConstraints), after collision detection
//    and before the solver, so that the friction and bounce it writes into each manifold point
//    are the ones the solver uses in this very step.
//  - finish() copies everything it needs out of Bullet before the first callback: callbacks may
//    add, remove or reshape bodies, which frees manifolds.
//  - Pairs are keyed by the colliders' ids (lower id first) and kept sorted, so the diff against
//    the last step is one merge walk, and no buffer grows once the scene has settled.
//
// Sections: mapping · materials · gather · finish and dispatch

#include <algorithm>

#include "platform/core/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/detail/backend.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::physics::detail {

// ---------------------------------------------------------------- mapping

ColliderState* collider_of(const btCollisionObject* object, int index) {
    auto* tag = static_cast<const ProxyTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const BodyState* b = tag->body;
    if (!b || b->solids.empty()) return nullptr;
    if (b->compound && index >= 0 && index < static_cast<int>(b->solids.size()))
        return b->solids[static_cast<std::size_t>(index)];
    return b->solids.front();
}

namespace {

bool is_compound_body(const btCollisionObject* o) {
    auto* tag = static_cast<const ProxyTag*>(o->getUserPointer());
    return tag && !tag->collider && tag->body && tag->body->compound;
}

// ---------------------------------------------------------------- materials

struct Surface {
    float static_friction = 0.6f;
    float dynamic_friction = 0.6f;
    float bounciness = 0.0f;
    CombineMode friction_combine = CombineMode::average;
    CombineMode bounce_combine = CombineMode::average;
};

Surface surface_of(const ColliderState& s) {
    const PhysicsMaterial* m = s.owner->material();
    if (!m) return {};
    return {m->static_friction, m->dynamic_friction, m->bounciness, m->friction_combine, m->bounce_combine};
}

btVector3 velocity_at(const btCollisionObject* o, const btVector3& point) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (!rb) return {0, 0, 0};
    return rb->getVelocityInLocalPoint(point - rb->getCenterOfMassPosition());
}

void apply_materials(btManifoldPoint& pt, const ColliderState& a, const ColliderState& b,
                     const btCollisionObject* oa, const btCollisionObject* ob) {
    Surface sa = surface_of(a), sb = surface_of(b);
    btVector3 rel = velocity_at(oa, pt.m_positionWorldOnA) - velocity_at(ob, pt.m_positionWorldOnB);
    const btVector3& n = pt.m_normalWorldOnB;
    btVector3 tangential = rel - n * rel.dot(n);
    bool sliding = tangential.length2() > k_static_friction_speed * k_static_friction_speed;
    float fa = sliding ? sa.dynamic_friction : sa.static_friction;
    float fb = sliding ? sb.dynamic_friction : sb.static_friction;
    pt.m_combinedFriction = combine(fa, sa.friction_combine, fb, sb.friction_combine);
    pt.m_combinedRestitution = combine(sa.bounciness, sa.bounce_combine, sb.bounciness, sb.bounce_combine);
    pt.m_combinedRollingFriction = 0;
    pt.m_combinedSpinningFriction = 0;
}

}  // namespace

// ---------------------------------------------------------------- gather

void ContactTracker::gather(btDispatcher& dispatcher) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // A compound body's points may belong to different colliders (its child index says
        // which); everything else maps once per manifold.
        bool per_point = is_compound_body(o0) || is_compound_body(o1);
        ColliderState* c0 = per_point ? nullptr : collider_of(o0, -1);
        ColliderState* c1 = per_point ? nullptr : collider_of(o1, -1);
        if (!per_point && (!c0 || !c1)) continue;
        for (int p = 0; p < n; ++p) {
            btManifoldPoint& pt = m->getContactPoint(p);
            ColliderState* a = per_point ? collider_of(o0, pt.m_index0) : c0;
            ColliderState* b = per_point ? collider_of(o1, pt.m_index1) : c1;
            if (!a || !b || a == b) continue;
            bool trigger = a->trigger || b->trigger;
            if (!trigger) apply_materials(pt, *a, *b, o0, o1);
            if (pt.getDistance() > (trigger ? 0.0f : k_contact_offset)) continue;
            bool a_low = a->id < b->id;
            raw_.push_back({a_low ? a->id : b->id, a_low ? b->id : a->id, seq_++, trigger, a_low ? a : b,
                            a_low ? b : a, &pt, !a_low});
        }
    }
}

// ---------------------------------------------------------------- finish and dispatch

bool ContactTracker::key_less(const Pair& x, const Pair& y) {
    if (x.lo != y.lo) return x.lo < y.lo;
    if (x.hi != y.hi) return x.hi < y.hi;
    return x.trigger < y.trigger;
}

bool ContactTracker::same_key(const Pair& x, const Pair& y) {
    return x.lo == y.lo && x.hi == y.hi && x.trigger == y.trigger;
}

bool ContactTracker::still_valid(const ColliderState* s, std::uint32_t id) {
    return s->backend && s->id == id;
}

void ContactTracker::forget(std::uint32_t id) {
    if (dispatching_) {
        forgotten_.push_back(id);  // pairs are dropped once the callbacks of this step are done
        return;
    }
    prev_.erase(
        std::remove_if(prev_.begin(), prev_.end(), [id](const Pair& p) { return p.lo == id || p.hi == id; }),
        prev_.end());
}

void ContactTracker::finish() {
    std::sort(raw_.begin(), raw_.end(), [](const Raw& x, const Raw& y) {
        if (x.lo != y.lo) return x.lo < y.lo;
        if (x.hi != y.hi) return x.hi < y.hi;
        if (x.trigger != y.trigger) return x.trigger < y.trigger;
        return x.seq < y.seq;
    });
    cur_.clear();
    points_.clear();
    for (const Raw& r : raw_) {
        if (cur_.empty() || cur_.back().lo != r.lo || cur_.back().hi != r.hi ||
            cur_.back().trigger != r.trigger) {
            Pair p;
            p.lo = r.lo;
            p.hi = r.hi;
            p.trigger = r.trigger;
            p.a = r.a;
            p.b = r.b;
            p.first = static_cast<std::uint32_t>(points_.size());
            cur_.push_back(p);
        }
        if (r.trigger) continue;
        Pair& p = cur_.back();
        const btManifoldPoint& pt = *r.point;
        Vec3 normal = fr_vec(pt.m_normalWorldOnB);  // Bullet: from body 1 towards body 0
        if (r.flip) normal = -normal;
        ContactPoint cp;
        cp.point = fr_vec((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * btScalar(0.5));
        cp.normal = normal;
        cp.separation = static_cast<float>(pt.getDistance());
        cp.this_collider = r.a->owner;
        cp.other_collider = r.b->owner;
        points_.push_back(cp);
        ++p.count;
        p.impulse += normal * static_cast<float>(pt.m_appliedImpulse);
    }
    raw_.clear();

    for (Pair& p : prev_) p.matched = false;
    for (std::size_t i = 0, j = 0; i < cur_.size() && j < prev_.size();) {
        if (same_key(cur_[i], prev_[j])) {
            cur_[i++].matched = true;
            prev_[j++].matched = true;
        } else if (key_less(cur_[i], prev_[j])) {
            ++i;
        } else {
            ++j;
        }
    }

    dispatching_ = true;
    for (Pair& p : cur_)
        if (!p.matched) dispatch(p, Phase::enter);
    for (Pair& p : cur_)
        if (p.matched) dispatch(p, Phase::stay);
    for (Pair& p : prev_)
        if (!p.matched) dispatch(p, Phase::exit);
    dispatching_ = false;

    prev_.swap(cur_);
    if (!forgotten_.empty()) {
        for (std::uint32_t id : forgotten_) forget(id);
        forgotten_.clear();
    }
}

namespace {

template <class Call>
void for_each_receiver_component(const ColliderState& self, Call&& call) {
    SceneObject& own = self.owner->object();
    auto run = [&](SceneObject& o) {
        const auto& list = o.components();
        const std::size_t count = list.size();  // components added by a callback wait for the next step
        for (std::size_t i = 0; i < count && i < list.size(); ++i) call(*list[i]);
    };
    run(own);
    if (self.body && &self.body->owner->object() != &own) run(self.body->owner->object());
}

Vec3 body_velocity(const Collider& c) {
    const RigidBody* rb = c.attached_rigidbody();
    return rb ? rb->velocity() : Vec3{};
}

}  // namespace

void ContactTracker::dispatch(Pair& p, Phase phase) {
    for (int side = 0; side < 2; ++side) {
        // A callback may have taken either collider out of the world: then nothing more is sent.
        if (!still_valid(p.a, p.lo) || !still_valid(p.b, p.hi)) return;
        ColliderState& self = side == 0 ? *p.a : *p.b;
        Collider& other = side == 0 ? *p.b->owner : *p.a->owner;
        if (p.trigger) {
            for_each_receiver_component(self, [&](Component& c) {
                switch (phase) {
                    case Phase::enter:
                        c.on_trigger_enter(other);
                        break;
                    case Phase::stay:
                        c.on_trigger_stay(other);
                        break;
                    case Phase::exit:
                        c.on_trigger_exit(other);
                        break;
                }
            });
            continue;
        }
        // An exit's range points into an earlier step's buffer: it carries no contacts.
        ContactPoint* first = phase == Phase::exit ? nullptr : points_.data() + p.first;
        if (first && side == 1) {
            // Seen from b: normals turn round, this and other swap.
            for (std::uint32_t k = 0; k < p.count; ++k) {
                first[k].normal = -first[k].normal;
                std::swap(first[k].this_collider, first[k].other_collider);
            }
        }
        Collision col;
        col.collider = &other;
        col.rigidbody = other.attached_rigidbody();
        col.this_collider = self.owner;
        col.impulse = side == 0 ? p.impulse : -p.impulse;
        col.relative_velocity = body_velocity(other) - body_velocity(*self.owner);
        if (first) col.contacts = std::span<const ContactPoint>(first, p.count);
        for_each_receiver_component(self, [&](Component& c) {
            switch (phase) {
                case Phase::enter:
                    c.on_collision_enter(col);
                    break;
                case Phase::stay:
                    c.on_collision_stay(col);
                    break;
                case Phase::exit:
                    c.on_collision_exit(col);
                    break;
            }
        });
    }
}

}  // namespace fr::physics::detail
