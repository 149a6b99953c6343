// The Bullet world behind PhysicsWorld: membership of colliders and bodies, the shapes of
// bodies, the per-step sync with transforms, the step itself and the write-back.
//
// Sections: helpers · construction · colliders · bodies · sync and step

#include "platform/physics/detail/backend.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/bullet_heap.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::physics::detail {

// ---------------------------------------------------------------- helpers

unsigned transform_signature(const Transform& t) {
    unsigned s = 0;
    for (const Transform* p = &t; p; p = p->parent()) s += p->change_count() + 1u;
    return s;
}

Backend& backend_of(World& world) {
    return world.system<PhysicsWorld>().backend();
}

namespace {

bool leaving(const Component& c) {
    return c.destroy_pending() || c.object().destroy_pending();
}

Vec3 abs_scale(const Transform& t) {
    Vec3 s = t.lossy_scale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

/// Bullet damping per second that slows a body by 1 / (1 + drag × step) in every fixed step.
btScalar bullet_damping(float drag) {
    if (!(drag > 0)) return 0;
    const double dt = Time::k_fixed_step;
    double keep_per_second = std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - keep_per_second, 0.0, 1.0));
}

template <class T>
void erase_value(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// The transforms of the states' objects, without reading the components (their object never
// changes; the step reads these for every body and collider).
Transform& transform_of(const ColliderState& s) {
    return s.scene_object->transform();
}
Transform& transform_of(const BodyState& b) {
    return b.scene_object->transform();
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a->getUserPointer() || !b->getUserPointer()) return false;  // query probes and anything not ours
    // Two parts of one body (its user index 2 names the body: the tags' body, without reading them).
    if (a->getUserIndex2() > 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
    if (a->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE ||
        b->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
        return false;
    if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) return true;
    // Neither is dynamic: only a trigger that moves with a body (or meets one) pairs.
    bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    return trigger && (a->isKinematicObject() || b->isKinematicObject());
}

// ---------------------------------------------------------------- construction

namespace {
btDefaultCollisionConstructionInfo contact_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = k_contact_pool_size;
    info.m_defaultMaxCollisionAlgorithmPoolSize = k_contact_pool_size;
    return info;
}
}  // namespace

Backend::Backend(World& world)
    : world_(world),
      config_(contact_pools()),
      dispatcher_(&config_),
      broadphase_(&pairs_),
      dynamics_(&dispatcher_, &broadphase_, &solver_, &config_, tracker_) {
    // Bullet's blocks are recycled by the physics heap so that play allocates nothing new; a
    // program that set Bullet's allocator itself loses that (said once).
    static const bool heap_checked = [] {
        if (!BulletHeap::installed())
            log::error("physics: Bullet does not allocate through the physics heap");
        return true;
    }();
    (void)heap_checked;
    dynamics_.setGravity(btVector3(0, btScalar(-9.81), 0));
    // Static objects get their bounds refreshed when they move (sync), not every step.
    dynamics_.setForceUpdateAllAabbs(false);
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    dynamics_.getSolverInfo().m_restitutionVelocityThreshold = k_bounce_threshold;
    candidates_.reserve(64);
    // Made when the first collider, body or joint joins: the rest of the scene is there already
    // (a level whose objects all start hidden makes it in play, once).
    make_room_for_scene();
}

Backend::~Backend() {
    // Bullet objects belong to the components' states; take them out of the world before it
    // goes, and cut the states loose so that components destroyed later do not call back.
    // Constraints go first: they point at the bodies.
    for (JointState* j : joints_) {
        drop_constraint(*j);
        j->backend = nullptr;
        j->list_index = -1;
    }
    joints_.clear();
    for (ColliderState* s : standalone_) dynamics_.removeCollisionObject(s->object.get());
    for (BodyState* b : bodies_) dynamics_.removeRigidBody(b->rigid.get());
    for (ColliderState* s : colliders_) {
        s->backend = nullptr;
        s->body = nullptr;
        s->object.reset();
        s->list_index = s->all_index = -1;
    }
    for (BodyState* b : bodies_) {
        b->backend = nullptr;
        b->solids.clear();
        b->triggers.clear();
        b->rigid.reset();
        b->compound.reset();
        b->list_index = -1;
    }
}

void Backend::make_room_for_scene() {
    // Every collider, body and joint of the scene, inactive and disabled ones included: the
    // lists only grow, so what joins in play (a ragdoll shown, a pickup switched on) finds room.
    std::size_t colliders = 0, bodies = 0, joints = 0, most_below = 0;
    BulletRoom room;
    auto count_collider = [&colliders, &room](Collider& c) {
        ++colliders;
        if (c.kind() == ColliderKind::sphere) ++room.spheres;
        if (c.kind() == ColliderKind::box) ++room.boxes;
        if (c.kind() == ColliderKind::capsule) ++room.capsules;
        return false;
    };
    std::unordered_map<const RigidBody*, int> joints_on;  // nullptr: the world's fixed body
    auto count_joint = [&joints, &room, &joints_on](Joint& j) {
        ++joints;
        ++(j.kind() == JointKind::hinge ? room.hinges : room.cones);
        if (j.body()) ++joints_on[j.body()];
        ++joints_on[j.connected_body.get()];
        return false;
    };
    auto size_body = [&bodies, &most_below](RigidBody& rb) {
        ++bodies;
        std::size_t below = 0;  // the colliders that may join it: on its object and below
        auto count_below = [&below](Collider&) {
            ++below;
            return false;
        };
        rb.object().visit_components_in_children<Collider>(count_below, true);
        most_below = std::max(most_below, below);
        rb.state_->solids.reserve(below);
        rb.state_->triggers.reserve(below);
        return false;
    };
    world_.visit_components<Collider>(count_collider, true);
    world_.visit_components<Joint>(count_joint, true);
    world_.visit_components<RigidBody>(size_body, true);
    for (auto* list : {&colliders_, &standalone_, &scratch_colliders_, &rehome_}) list->reserve(colliders);
    bodies_.reserve(bodies);
    scratch_bodies_.reserve(bodies);
    write_order_.reserve(bodies);
    joints_.reserve(joints);
    scratch_below_.reserve(most_below);
    scratch_members_.reserve(most_below);
    tracker_.reserve_for(colliders);
    room.colliders = static_cast<int>(colliders);
    room.bodies = static_cast<int>(bodies);
    for (const auto& [body, count] : joints_on) {
        if (room.bodies_by_joints.size() <= static_cast<std::size_t>(count))
            room.bodies_by_joints.resize(static_cast<std::size_t>(count) + 1, 0);
        ++room.bodies_by_joints[static_cast<std::size_t>(count)];
    }
    make_bullet_room(room);
}

void Backend::set_gravity(Vec3 g) {
    dynamics_.setGravity(bt(g));
    // Bullet only updates awake bodies; sleeping ones must fall the same way when they wake.
    for (BodyState* b : bodies_)
        if (b->owner->use_gravity() && !b->owner->is_kinematic()) b->rigid->setGravity(bt(g));
}

// ---------------------------------------------------------------- colliders

BodyState* Backend::body_for(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        RigidBody* rb = t->object().get_component<RigidBody>();
        if (rb && rb->state_ && rb->state_->backend == this) return rb->state_.get();
    }
    return nullptr;
}

bool Backend::dynamic_body(const BodyState* b) const {
    return b && !b->owner->is_kinematic();
}

btTransform Backend::collider_pose(const ColliderState& s) const {
    const Transform& t = transform_of(s);
    Quat r = t.rotation();
    Vec3 p = t.position() + r * scale(t.lossy_scale(), s.owner->center());
    return bt_pose(p, r);
}

btTransform Backend::child_pose(const BodyState& b, const ColliderState& s) const {
    const Transform& bt_ = transform_of(b);
    btTransform body = bt_pose(bt_.position(), bt_.rotation());
    return body.inverse() * collider_pose(s);
}

void Backend::add_collider(Collider& c) {
    if (!c.state_) c.state_ = std::make_unique<ColliderState>(c);
    ColliderState& s = *c.state_;
    if (s.backend) return;
    s.backend = this;
    s.scene_object = &c.object();
    s.id = next_id_++;
    s.trigger = c.is_trigger();
    s.built_center = c.center();
    s.built_scale = abs_scale(c.transform());
    s.all_index = static_cast<int>(colliders_.size());
    colliders_.push_back(&s);
    tracker_.reserve_for(colliders_.size());
    // The shape of an earlier stay serves again while nothing it was built from changed.
    if (!s.shape || !(shape_key(s, s.built_scale) == s.built_key)) s.shape = build_shape(s, s.built_scale);
    attach(s);
}

void Backend::remove_collider(Collider& c) {
    if (c.state_ && c.state_->backend == this) leave(*c.state_);
}

void Backend::attach(ColliderState& s) {
    s.child_index = -1;
    s.signature = transform_signature(s.owner->transform());
    if (!s.shape) return;  // unusable (a mesh that failed its checks): takes part in nothing
    BodyState* b = body_for(*s.owner);
    s.body = b;
    if (b && !s.trigger) {
        b->solids.push_back(&s);
        rebuild_body_shape(*b);
        return;
    }
    std::unique_ptr<btCollisionObject> obj = renew(std::move(s.kept_object));
    obj->setCollisionShape(s.shape.get());
    int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // Followers never sleep; static geometry sleeps like Bullet's own static bodies, so that a
    // sleeping body resting on it (or inside it) keeps its cached contacts.
    obj->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.tag = {&s, b};
    obj->setUserPointer(&s.tag);
    obj->setUserIndex2(b ? b->number : 0);
    btTransform pose = collider_pose(s);
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    s.object = std::move(obj);
    dynamics_.addCollisionObject(s.object.get());
    s.list_index = static_cast<int>(standalone_.size());
    standalone_.push_back(&s);
    if (b) b->triggers.push_back(&s);
}

void Backend::detach(ColliderState& s) {
    if (s.object) {
        dynamics_.removeCollisionObject(s.object.get());
        auto i = static_cast<std::size_t>(s.list_index);
        standalone_[i] = standalone_.back();
        standalone_[i]->list_index = static_cast<int>(i);
        standalone_.pop_back();
        s.list_index = -1;
        s.kept_object = std::move(s.object);
        if (s.body) erase_value(s.body->triggers, &s);
    } else if (s.body) {
        erase_value(s.body->solids, &s);
        s.child_index = -1;
        rebuild_body_shape(*s.body);
    }
    s.body = nullptr;
}

void Backend::leave(ColliderState& s) {
    detach(s);
    tracker_.forget(s.id);
    auto i = static_cast<std::size_t>(s.all_index);
    colliders_[i] = colliders_.back();
    colliders_[i]->all_index = static_cast<int>(i);
    colliders_.pop_back();
    s.all_index = -1;
    s.backend = nullptr;  // the shape stays for the next stay (see add_collider)
}

void Backend::collider_changed(Collider& c) {
    if (!c.state_ || c.state_->backend != this) return;
    ColliderState& s = *c.state_;
    Vec3 scale = abs_scale(c.transform());
    if (s.trigger != c.is_trigger() || !(s.built_center == c.center()) || !s.shape) {
        // Moves between body shape, follower and static geometry: take it out and place it again
        // (its id, and so its pairs, stay).
        detach(s);
        s.trigger = c.is_trigger();
        s.built_center = c.center();
        s.built_scale = scale;
        s.shape = build_shape(s, scale);
        attach(s);
        return;
    }
    rebuild_shape(s);
}

void Backend::rebuild_shape(ColliderState& s) {
    Vec3 scale = abs_scale(s.owner->transform());
    s.built_scale = scale;
    std::unique_ptr<btCollisionShape> fresh = build_shape(s, scale);
    if (!fresh) {
        detach(s);
        s.shape.reset();
        return;
    }
    if (s.shape && s.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
        fresh->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // A sphere resizes in place: the body keeps its contacts and its solver state.
        static_cast<btSphereShape*>(s.shape.get())
            ->setUnscaledRadius(static_cast<btSphereShape*>(fresh.get())->getRadius());
        if (s.object) {
            dynamics_.updateSingleAabb(s.object.get());
        } else if (s.body) {
            BodyState& b = *s.body;
            if (b.compound) b.compound->recalculateLocalAabb();
            update_mass(b);
            dynamics_.updateSingleAabb(b.rigid.get());
            b.rigid->activate(true);
        }
        return;
    }
    if (s.object) {
        dynamics_.removeCollisionObject(s.object.get());
        std::swap(s.shape, fresh);
        s.object->setCollisionShape(s.shape.get());
        dynamics_.addCollisionObject(s.object.get());
    } else if (s.body) {
        std::swap(s.shape, fresh);  // the old shape dies at the end of this scope, after the body lets go
        rebuild_body_shape(*s.body);
        s.body->rigid->activate(true);
    } else {
        s.shape = std::move(fresh);  // was unusable until now
        attach(s);
    }
}

// ---------------------------------------------------------------- bodies

void Backend::update_mass(BodyState& b) {
    const RigidBody& o = *b.owner;
    btRigidBody& r = *b.rigid;
    if (o.is_kinematic()) {
        r.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(1, 1, 1);
        btCollisionShape* shape = r.getCollisionShape();
        if (shape && shape != &b.empty) shape->calculateLocalInertia(o.mass(), inertia);
        r.setMassProps(o.mass(), inertia);
    }
    r.updateInertiaTensor();
}

void Backend::rebuild_body_shape(BodyState& b) {
    btRigidBody& r = *b.rigid;
    bool in_world = r.isInWorld();
    if (in_world) dynamics_.removeRigidBody(&r);
    // The compound is made again in its own memory (the body lets go of it below, and is out of
    // the world meanwhile); one no longer needed is kept for later.
    std::unique_ptr<btCompoundShape> old = b.compound ? std::move(b.compound) : std::move(b.kept_compound);
    btCollisionShape* shape = &b.empty;
    const SceneObject& own = b.owner->object();
    if (b.solids.size() == 1 && &b.solids[0]->owner->object() == &own &&
        b.solids[0]->owner->center() == Vec3{}) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->child_index = -1;
    } else if (!b.solids.empty()) {
        b.compound = renew(std::move(old), false, static_cast<int>(b.solids.size()));
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderState& s = *b.solids[i];
            b.compound->addChildShape(child_pose(b, s), s.shape.get());
            s.child_index = static_cast<int>(i);
        }
        shape = b.compound.get();
    }
    r.setCollisionShape(shape);
    if (old) b.kept_compound = std::move(old);
    update_mass(b);
    if (in_world) dynamics_.addRigidBody(&r);
}

void Backend::apply_settings(BodyState& b) {
    const RigidBody& o = *b.owner;
    btRigidBody& r = *b.rigid;
    bool in_world = r.isInWorld();
    if (in_world) dynamics_.removeRigidBody(&r);
    int flags = r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (o.is_kinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(flags);
    int body_flags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!o.use_gravity()) body_flags |= BT_DISABLE_WORLD_GRAVITY;
    r.setFlags(body_flags);
    r.setGravity(o.use_gravity() ? dynamics_.getGravity() : btVector3(0, 0, 0));
    r.setDamping(bullet_damping(o.drag()), bullet_damping(o.angular_drag()));
    RigidbodyConstraints c = o.constraints();
    r.setLinearFactor(btVector3(has(c, RigidbodyConstraints::freeze_position_x) ? 0 : 1,
                                has(c, RigidbodyConstraints::freeze_position_y) ? 0 : 1,
                                has(c, RigidbodyConstraints::freeze_position_z) ? 0 : 1));
    r.setAngularFactor(btVector3(has(c, RigidbodyConstraints::freeze_rotation_x) ? 0 : 1,
                                 has(c, RigidbodyConstraints::freeze_rotation_y) ? 0 : 1,
                                 has(c, RigidbodyConstraints::freeze_rotation_z) ? 0 : 1));
    r.setSleepingThresholds(k_sleep_linear, k_sleep_angular);
    // A non-convex mesh can only be part of a body that does not move freely.
    std::vector<std::unique_ptr<btCollisionShape>> replaced;  // alive until the body lets go
    for (ColliderState* s : b.solids) {
        if (s->owner->kind() != ColliderKind::mesh || wants_convex(*s, &b) == s->built_convex) continue;
        if (auto fresh = build_shape(*s, s->built_scale)) {
            std::swap(s->shape, fresh);
            replaced.push_back(std::move(fresh));
        }
    }
    if (!replaced.empty()) rebuild_body_shape(b);  // not in the world now: no remove/add inside
    update_mass(b);
    if (o.is_kinematic()) {
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    if (in_world) dynamics_.addRigidBody(&r);
}

void Backend::add_body(RigidBody& rb) {
    if (!rb.state_) rb.state_ = std::make_unique<BodyState>(rb);
    BodyState& b = *rb.state_;
    if (b.backend) return;
    if (rb.object().get_component<RigidBody>() != &rb) {
        log::warning("object '" + rb.object().name() +
                     "' has more than one RigidBody; only the first one moves it, this one is ignored");
        return;
    }
    b.backend = this;
    b.scene_object = &rb.object();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, &b.empty, btVector3(1, 1, 1));
    b.rigid = renew(std::move(b.kept_rigid), info);
    b.tag = {nullptr, &b};
    b.rigid->setUserPointer(&b.tag);
    if (++next_body_number_ <= 0) next_body_number_ = 1;
    b.number = next_body_number_;
    b.rigid->setUserIndex2(b.number);
    const Transform& t = rb.transform();
    btTransform pose = bt_pose(t.position(), t.rotation());
    b.rigid->setWorldTransform(pose);
    b.rigid->setInterpolationWorldTransform(pose);
    b.signature = transform_signature(t);
    b.list_index = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);

    // Colliders that now move with this body (on its object, or below without a body of their
    // own) leave their old place and join it; their ids, and so their pairs, stay.
    std::vector<Collider*>& below = scratch_below_;
    below.clear();
    rb.object().get_components_in_children(below);
    for (Collider* c : below) {
        ColliderState* s = c->state_.get();
        if (!s || s->backend != this || s->body == &b || body_for(*c) != &b) continue;
        detach(*s);
        attach(*s);
    }
    rebuild_body_shape(b);
    apply_settings(b);
    b.rigid->setLinearVelocity(bt(rb.pending_velocity_) * b.rigid->getLinearFactor());
    b.rigid->setAngularVelocity(bt(rb.pending_angular_velocity_) * b.rigid->getAngularFactor());
    dynamics_.addRigidBody(b.rigid.get());
}

void Backend::remove_body(RigidBody& rb, bool place_colliders) {
    if (rb.state_ && rb.state_->backend == this) leave(*rb.state_, place_colliders);
}

void Backend::leave(BodyState& b, bool place_colliders) {
    RigidBody& rb = *b.owner;
    btRigidBody& r = *b.rigid;
    rb.pending_velocity_ = fr_vec(r.getLinearVelocity());
    rb.pending_angular_velocity_ = fr_vec(r.getAngularVelocity());
    drop_joints_of(b);  // constraints point at the Bullet body, which goes below
    dynamics_.removeRigidBody(&r);
    auto i = static_cast<std::size_t>(b.list_index);
    bodies_[i] = bodies_.back();
    bodies_[i]->list_index = static_cast<int>(i);
    bodies_.pop_back();
    b.list_index = -1;

    std::vector<ColliderState*>& members = scratch_members_;
    members.assign(b.solids.begin(), b.solids.end());
    members.insert(members.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderState* s : members) detach(*s);
    b.backend = nullptr;
    // Colliders still running find their next body up the chain, or become static. During a
    // deactivation of the whole object they are on their way out: they leave by themselves.
    for (ColliderState* s : members)
        if (place_colliders && s->owner->object().active_in_hierarchy() && s->owner->enabled() &&
            !leaving(*s->owner))
            attach(*s);
    b.kept_rigid = std::move(b.rigid);
    if (b.compound) b.kept_compound = std::move(b.compound);
}

void Backend::body_settings_changed(RigidBody& rb) {
    if (rb.state_ && rb.state_->backend == this) apply_settings(*rb.state_);
}

void Backend::body_pose_written(BodyState& b) {
    b.signature = transform_signature(b.owner->transform());
    for (ColliderState* s : b.solids) s->signature = transform_signature(s->owner->transform());
    for (ColliderState* s : b.triggers) {
        s->signature = transform_signature(s->owner->transform());
        btTransform pose = collider_pose(*s);
        s->object->setWorldTransform(pose);
        dynamics_.updateSingleAabb(s->object.get());
    }
    dynamics_.updateSingleAabb(b.rigid.get());
}

void Backend::object_destroyed(SceneObject& object) {
    // Running components left in on_disable already; this catches anything that did not.
    for (const auto& c : object.components()) {
        if (auto* col = dynamic_cast<Collider*>(c.get())) remove_collider(*col);
        if (auto* rb = dynamic_cast<RigidBody*>(c.get())) remove_body(*rb);
        if (auto* j = dynamic_cast<Joint*>(c.get())) remove_joint(*j);
    }
}

// ---------------------------------------------------------------- sync and step

void Backend::sync(bool before_step) {
    // Objects queued for destruction leave the world silently before the step.
    rehome_.clear();
    scratch_colliders_.clear();
    scratch_bodies_.clear();
    for (ColliderState* s : colliders_)
        if (leaving(*s->owner)) scratch_colliders_.push_back(s);
    for (BodyState* b : bodies_)
        if (leaving(*b->owner)) scratch_bodies_.push_back(b);
    for (ColliderState* s : scratch_colliders_) leave(*s);
    for (BodyState* b : scratch_bodies_) leave(*b, true);

    for (BodyState* b : bodies_) {
        const Transform& t = transform_of(*b);
        btRigidBody& r = *b->rigid;
        unsigned sig = transform_signature(t);
        if (sig != b->signature) {
            // Moved by code since the last step: a teleport (velocity kept, no sweep).
            b->signature = sig;
            btTransform pose = bt_pose(t.position(), t.rotation());
            r.setWorldTransform(pose);
            r.setInterpolationWorldTransform(pose);
            if (!b->owner->is_kinematic()) r.activate(true);
            dynamics_.updateSingleAabb(&r);
        }
        if (before_step && b->owner->is_kinematic() && (b->move_position || b->move_rotation)) {
            // The interpolation pose stays behind, so Bullet derives the body's velocity from
            // the move and pushes what lies in its way.
            btTransform target = r.getWorldTransform();
            if (b->move_position) target.setOrigin(bt(b->target_position));
            if (b->move_rotation) target.setRotation(bt(b->target_rotation));
            r.setWorldTransform(target);
        }
        for (ColliderState* s : b->solids) {
            unsigned ss = transform_signature(transform_of(*s));
            if (ss == s->signature) continue;
            s->signature = ss;
            if (body_for(*s->owner) != b) {
                rehome_.push_back(s);  // re-parented away from its body
                continue;
            }
            if (!(abs_scale(s->owner->transform()) == s->built_scale))
                rebuild_shape(*s);
            else if (b->compound && s->child_index >= 0)
                b->compound->updateChildTransform(s->child_index, child_pose(*b, *s));
        }
    }
    for (std::size_t i = 0; i < standalone_.size(); ++i) {
        ColliderState& s = *standalone_[i];
        unsigned sig = transform_signature(transform_of(s));
        if (sig == s.signature) continue;
        s.signature = sig;
        if (body_for(*s.owner) != s.body) {
            rehome_.push_back(&s);  // re-parented under another body, or away from its own
            continue;
        }
        if (!(abs_scale(s.owner->transform()) == s.built_scale)) rebuild_shape(s);
        if (!s.object) continue;
        btTransform pose = collider_pose(s);
        s.object->setWorldTransform(pose);
        s.object->setInterpolationWorldTransform(pose);
        dynamics_.updateSingleAabb(s.object.get());
    }
    for (ColliderState* s : rehome_) {
        detach(*s);
        attach(*s);
    }
    rehome_.clear();
}

void Backend::write_back() {
    // Parents before children: a body's world pose is written as a local pose under its parent,
    // so an ancestor body written later would carry it off. A body below another body is written
    // even while asleep, for the same reason. Insertion sort: stable, allocation-free, and the
    // order rarely changes between steps.
    write_order_.clear();
    bool nested = false;
    for (BodyState* b : bodies_) {
        int depth = 0;
        for (const Transform* t = transform_of(*b).parent(); t; t = t->parent()) ++depth;
        nested = nested || depth > 0;
        auto at = write_order_.end();
        while (at != write_order_.begin() && (at - 1)->first > depth) --at;
        write_order_.insert(at, {depth, b});
    }
    for (auto [depth, b] : write_order_) {
        RigidBody& o = *b->owner;
        btRigidBody& r = *b->rigid;
        if (o.is_kinematic()) {
            if (!b->move_position && !b->move_rotation) continue;
            b->move_position = b->move_rotation = false;
        } else {
            if (!r.isActive() && !(nested && depth > 0)) continue;  // asleep: nothing moved
            btVector3 w = r.getAngularVelocity();
            btScalar speed = w.length();
            if (speed > o.max_angular_velocity() && speed > 0)
                r.setAngularVelocity(w * (o.max_angular_velocity() / speed));
        }
        const btTransform& pose = r.getWorldTransform();
        Transform& t = transform_of(*b);
        t.set_position_and_rotation(fr_vec(pose.getOrigin()), fr_quat(pose.getRotation()));
        b->signature = transform_signature(t);
        for (ColliderState* s : b->solids) s->signature = transform_signature(transform_of(*s));
        for (ColliderState* s : b->triggers) {
            s->signature = transform_signature(transform_of(*s));
            s->object->setWorldTransform(collider_pose(*s));
        }
    }
}

void Backend::step(float seconds) {
    if (stepping_) {
        assert(false && "a physics step must not start inside another one");
        return;
    }
    stepping_ = true;
    sync(true);
    if (joints_pending_) build_joints();
    tracker_.begin();
    dynamics_.stepSimulation(seconds, 0, seconds);
    ++steps_;
    if (!joints_.empty()) collect_broken_joints();
    write_back();
    stepping_ = false;
    tracker_.finish();
}

void Backend::sync_transforms() {
    if (!stepping_) sync(false);
}

}  // namespace fr::physics::detail
