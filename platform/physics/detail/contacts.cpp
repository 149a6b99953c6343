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
#include <cstddef>
#include <optional>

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

/// The combined friction and bounce of two colliders' materials. Friction depends on whether the
/// contact slides only where a material's static and dynamic friction differ; everywhere else
/// (the default material among them) the combination is worked out once, not per point.
class MaterialMix {
  public:
    MaterialMix(const ColliderState& a, const ColliderState& b) : sa_(surface_of(a)), sb_(surface_of(b)) {
        speed_dependent_ =
            sa_.static_friction != sa_.dynamic_friction || sb_.static_friction != sb_.dynamic_friction;
        friction_ =
            combine(sa_.static_friction, sa_.friction_combine, sb_.static_friction, sb_.friction_combine);
        bounce_ = combine(sa_.bounciness, sa_.bounce_combine, sb_.bounciness, sb_.bounce_combine);
    }
    void apply(btManifoldPoint& pt, const btCollisionObject* oa, const btCollisionObject* ob) const {
        float friction = friction_;
        if (speed_dependent_) {
            btVector3 rel = velocity_at(oa, pt.m_positionWorldOnA) - velocity_at(ob, pt.m_positionWorldOnB);
            const btVector3& n = pt.m_normalWorldOnB;
            btVector3 tangential = rel - n * rel.dot(n);
            bool sliding = tangential.length2() > k_static_friction_speed * k_static_friction_speed;
            float fa = sliding ? sa_.dynamic_friction : sa_.static_friction;
            float fb = sliding ? sb_.dynamic_friction : sb_.static_friction;
            friction = combine(fa, sa_.friction_combine, fb, sb_.friction_combine);
        }
        pt.m_combinedFriction = friction;
        pt.m_combinedRestitution = bounce_;
        pt.m_combinedRollingFriction = 0;
        pt.m_combinedSpinningFriction = 0;
    }

  private:
    Surface sa_, sb_;
    bool speed_dependent_;
    float friction_, bounce_;
};

}  // namespace

// ---------------------------------------------------------------- gather

namespace {

/// Grows `v` to hold `n` without reallocating, doubling past what it had so a slowly rising count
/// does not reallocate step after step.
template <class T>
void reserve_at_least(std::vector<T>& v, std::size_t n) {
    if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
}

}  // namespace

void ContactTracker::reserve_for(std::size_t colliders) {
    const std::size_t points = colliders * k_points_per_collider;
    reserve_at_least(runs_, points);
    reserve_at_least(keys_, points);
    reserve_at_least(touching_, points);
    reserve_at_least(points_, points);
    reserve_at_least(cur_, points);
    reserve_at_least(prev_, points);
    reserve_at_least(forgotten_, colliders);
}

void ContactTracker::gather(btDispatcher& dispatcher) {
    const int manifolds = dispatcher.getNumManifolds();
    // Every touching point may start a run of its own: room for all of them at once, so a crowded
    // step grows the buffers once instead of doubling its way up point by point.
    std::size_t most = touching_.size();
    for (int i = 0; i < manifolds; ++i)
        most += static_cast<std::size_t>(dispatcher.getManifoldByIndexInternal(i)->getNumContacts());
    reserve_at_least(runs_, most);
    reserve_at_least(keys_, most);
    reserve_at_least(touching_, most);
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // A compound body's points may belong to different colliders (its child index says
        // which); everything else maps, and mixes its materials, once per manifold.
        const bool per_point = is_compound_body(o0) || is_compound_body(o1);
        ColliderState* c0 = per_point ? nullptr : collider_of(o0, -1);
        ColliderState* c1 = per_point ? nullptr : collider_of(o1, -1);
        if (!per_point && (!c0 || !c1 || c0 == c1)) continue;
        const bool manifold_trigger = !per_point && (c0->trigger || c1->trigger);
        std::optional<MaterialMix> mix;
        if (!per_point && !manifold_trigger) mix.emplace(*c0, *c1);
        int run = -1;  // the run this manifold's last touching point went to
        for (int p = 0; p < n; ++p) {
            btManifoldPoint& pt = m->getContactPoint(p);
            ColliderState* a = per_point ? collider_of(o0, pt.m_index0) : c0;
            ColliderState* b = per_point ? collider_of(o1, pt.m_index1) : c1;
            if (!a || !b || a == b) continue;
            const bool trigger = per_point ? a->trigger || b->trigger : manifold_trigger;
            if (!trigger) {
                if (per_point)
                    MaterialMix(*a, *b).apply(pt, o0, o1);
                else
                    mix->apply(pt, o0, o1);
            }
            if (pt.getDistance() > (trigger ? 0.0f : k_contact_offset)) continue;
            const bool a_low = a->id < b->id;
            ColliderState* lo = a_low ? a : b;
            ColliderState* hi = a_low ? b : a;
            if (run < 0 || runs_[static_cast<std::size_t>(run)].a != lo ||
                runs_[static_cast<std::size_t>(run)].b != hi) {
                run = static_cast<int>(runs_.size());
                runs_.push_back({lo, hi, static_cast<std::uint32_t>(touching_.size()), 0, !a_low});
                keys_.push_back(
                    {static_cast<std::uint64_t>(lo->id) << 32 | hi->id,
                     static_cast<std::uint64_t>(trigger) << 32 | static_cast<std::uint32_t>(run)});
            }
            touching_.push_back(&pt);
            ++runs_[static_cast<std::size_t>(run)].count;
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
    std::sort(keys_.begin(), keys_.end(), [](const RunKey& x, const RunKey& y) {
        return x.pair != y.pair ? x.pair < y.pair : x.order < y.order;
    });
    cur_.clear();
    points_.clear();
    reserve_at_least(cur_, runs_.size());
    reserve_at_least(points_, touching_.size());
    // Sorted, the runs visit Bullet's manifold points out of their order in memory: the points a
    // few runs ahead are fetched early (their positions, normal, distance and impulse).
    constexpr std::size_t k_ahead = 8;
    for (std::size_t j = 0; j < keys_.size(); ++j) {
        if (j + k_ahead < keys_.size()) {
            const Run& next = runs_[static_cast<std::uint32_t>(keys_[j + k_ahead].order)];
            const char* point = reinterpret_cast<const char*>(touching_[next.first]);
            __builtin_prefetch(point + offsetof(btManifoldPoint, m_positionWorldOnB));
            __builtin_prefetch(point + offsetof(btManifoldPoint, m_normalWorldOnB));
            __builtin_prefetch(point + offsetof(btManifoldPoint, m_appliedImpulse));
        }
        const RunKey& k = keys_[j];
        const auto lo = static_cast<std::uint32_t>(k.pair >> 32), hi = static_cast<std::uint32_t>(k.pair);
        const bool trigger = (k.order >> 32) != 0;
        const Run& r = runs_[static_cast<std::uint32_t>(k.order)];
        if (cur_.empty() || cur_.back().lo != lo || cur_.back().hi != hi || cur_.back().trigger != trigger) {
            Pair p;
            p.lo = lo;
            p.hi = hi;
            p.trigger = trigger;
            p.a = r.a;
            p.b = r.b;
            p.first = static_cast<std::uint32_t>(points_.size());
            cur_.push_back(p);
        }
        if (trigger) continue;
        Pair& p = cur_.back();
        for (std::uint32_t i = r.first; i < r.first + r.count; ++i) {
            const btManifoldPoint& pt = *touching_[i];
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
    }
    keys_.clear();
    runs_.clear();
    touching_.clear();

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
    dispatch_all(cur_, false, Phase::enter);
    dispatch_all(cur_, true, Phase::stay);
    dispatch_all(prev_, false, Phase::exit);
    dispatching_ = false;

    prev_.swap(cur_);
    if (!forgotten_.empty()) {
        for (std::uint32_t id : forgotten_) forget(id);
        forgotten_.clear();
    }
}

namespace {

/// Who hears one side of a contact. Fixed when the pair's callbacks begin, so that a callback
/// which takes either collider out of the world (a pickup switching itself off on enter) does
/// not cut short the other listeners of that contact: every component of both objects (and of
/// the bodies' objects) present when the contact was reported hears it.
struct Side {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    SceneObject* body_object = nullptr;  // the body's object when it is not the collider's own
    RigidBody* body = nullptr;
};

Side side_of(const ColliderState& s) {
    Side side;
    side.collider = s.owner;
    side.object = s.scene_object;
    if (s.body) {
        side.body = s.body->owner;
        if (s.body->scene_object != s.scene_object) side.body_object = s.body->scene_object;
    }
    return side;
}

template <class Call>
void for_each_receiver_component(const Side& self, Call&& call) {
    auto run = [&](SceneObject& o) {
        const auto& list = o.components();
        const std::size_t count = list.size();  // components added by a callback wait for the next step
        for (std::size_t i = 0; i < count && i < list.size(); ++i) call(*list[i]);
    };
    run(*self.object);
    if (self.body_object) run(*self.body_object);
}

/// The body a collider in the world moves with (what Collider::attached_rigidbody() answers),
/// read from its state without the lookup.
RigidBody* body_of(const ColliderState& s) {
    return s.body ? s.body->owner : nullptr;
}

/// RigidBody::velocity() of that body, read from the Bullet body directly.
Vec3 body_velocity(const ColliderState& s) {
    return s.body ? fr_vec(s.body->rigid->getLinearVelocity()) : Vec3{};
}

// The callbacks of a pair read its colliders' states, their objects, the objects' component
// lists, every component and the bodies' velocities: memory spread over the whole scene. The
// reads of the pairs a few places ahead start early, in stages (each stage only reads what an
// earlier one fetched), so that a large scene does not wait on each of them in turn.
void prefetch_states(const ColliderState* a, const ColliderState* b) {
    __builtin_prefetch(a);
    __builtin_prefetch(b);
}

void prefetch_objects(const ColliderState* s) {
    __builtin_prefetch(s->scene_object);
    if (s->body) __builtin_prefetch(s->body);
}

void prefetch_components(const ColliderState* s) {
    __builtin_prefetch(s->scene_object->components().data());
    if (s->body) __builtin_prefetch(&s->body->rigid->getLinearVelocity());
}

void prefetch_receivers(const ColliderState* s) {
    for (const auto& c : s->scene_object->components()) __builtin_prefetch(c.get());
}

}  // namespace

void ContactTracker::dispatch_all(std::vector<Pair>& pairs, bool matched, Phase phase) {
    // The list does not change while it is dispatched (pairs that callbacks end are dropped
    // afterwards, see forget()), and pair states stay allocated until then.
    const std::size_t n = pairs.size();
    constexpr std::size_t k_ahead = 4;  // pairs between two prefetch stages
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 4 * k_ahead < n) prefetch_states(pairs[i + 4 * k_ahead].a, pairs[i + 4 * k_ahead].b);
        if (i + 3 * k_ahead < n) {
            prefetch_objects(pairs[i + 3 * k_ahead].a);
            prefetch_objects(pairs[i + 3 * k_ahead].b);
        }
        if (i + 2 * k_ahead < n) {
            prefetch_components(pairs[i + 2 * k_ahead].a);
            prefetch_components(pairs[i + 2 * k_ahead].b);
        }
        if (i + k_ahead < n) {
            prefetch_receivers(pairs[i + k_ahead].a);
            prefetch_receivers(pairs[i + k_ahead].b);
        }
        if (pairs[i].matched == matched) dispatch(pairs[i], phase);
    }
}

void ContactTracker::dispatch(Pair& p, Phase phase) {
    // A pair whose collider an earlier pair's callback took out of the world gets nothing.
    if (!still_valid(p.a, p.lo) || !still_valid(p.b, p.hi)) return;
    const Side sides[2] = {side_of(*p.a), side_of(*p.b)};
    for (int side = 0; side < 2; ++side) {
        const Side& self = sides[side];
        const Side& other_side = sides[1 - side];
        Collider& other = *other_side.collider;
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
        // Velocities come from the Bullet bodies while both colliders are in the world; once a
        // callback took one out, from the body components (which keep their last velocity).
        const bool in_world = still_valid(p.a, p.lo) && still_valid(p.b, p.hi);
        const ColliderState& self_state = side == 0 ? *p.a : *p.b;
        const ColliderState& other_state = side == 0 ? *p.b : *p.a;
        auto velocity = [&](const Side& s, const ColliderState& state) {
            if (in_world) return body_velocity(state);
            return s.body ? s.body->velocity() : Vec3{};
        };
        Collision col;
        col.collider = &other;
        col.rigidbody = in_world ? body_of(other_state) : other_side.body;
        col.this_collider = self.collider;
        col.impulse = side == 0 ? p.impulse : -p.impulse;
        col.relative_velocity = velocity(other_side, other_state) - velocity(self, self_state);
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
