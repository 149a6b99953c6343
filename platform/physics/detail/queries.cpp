// Queries: ray casts, convex sweeps (sphere and box casts) and sphere overlaps, filtered by the
// colliders' layers and trigger flags, without allocating (callbacks live on the stack, the
// broadphase walk uses buffers the backend keeps).
//
// A compound body is tested as one Bullet object; the child index Bullet reports names the
// collider, so the layer and trigger filter applies per collider.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/detail/backend.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::physics::detail {

namespace {

// Decides for one collider. Both stages of a query use it: may_pass before the narrow test, and
// the result callbacks once the exact collider is known. The layer is read from the owner's scene
// object at query time, so a layer change counts from the next query.
bool accepts(const ColliderState& s, LayerMask mask, QueryTriggers triggers) {
    if (triggers == QueryTriggers::ignore && s.trigger) return false;
    return mask.contains(s.owner->object().layer());
}

// Coarse filter for a whole Bullet object, run before exact shape testing. An object tagged with a
// single collider is decided here. A body passes as soon as one of its solids is accepted, so
// other children may still be unwanted and each reported hit must go through accepts again.
// Objects without a tag, and bodies without solids, are skipped.
bool may_pass(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) {
    auto* tag = static_cast<const ProxyTag*>(o->getUserPointer());
    if (!tag) return false;
    if (tag->collider) return accepts(*tag->collider, mask, triggers);
    if (!tag->body) return false;
    for (const ColliderState* s : tag->body->solids)
        if (accepts(*s, mask, triggers)) return true;
    return false;
}

// Normalizes the normal, so callers may pass it at any length. A collider without a body leaves
// rigidbody null.
void fill(RaycastHit& hit, const ColliderState& s, Vec3 point, Vec3 normal, float distance) {
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = s.owner;
    hit.rigidbody = s.body ? s.body->owner : nullptr;
}

struct RayQuery : btCollisionWorld::RayResultCallback {
    RayQuery(LayerMask m, QueryTriggers t) : mask(m), triggers(t) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;  // the back of a triangle is not hit
    }
    // Replaces Bullet's own group and mask test, which is not consulted here.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return may_pass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* s = collider_of(r.m_collisionObject, index);
        // A refused collider leaves the closest fraction unchanged, so it cannot hide an accepted
        // one behind it. At equal fractions the first one reported stays.
        if (!s || !accepts(*s, mask, triggers) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        // Must be set before the normal is computed, because the rotation to world space below
        // reads it.
        m_collisionObject = r.m_collisionObject;
        hit = s;
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The returned fraction lets Bullet skip whatever lies farther along the ray.
        return r.m_hitFraction;
    }
    LayerMask mask;
    QueryTriggers triggers;
    ColliderState* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    SweepQuery(LayerMask m, QueryTriggers t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return may_pass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    // Keeps the nearest accepted hit, like the ray version, but also stores the contact point,
    // which cannot be derived from the fraction because it lies on the surface of the swept shape,
    // not on the path of its origin.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* s = collider_of(r.m_hitCollisionObject, index);
        if (!s || !accepts(*s, mask, triggers)) return m_closestHitFraction;
        // Bullet reports a collider the swept shape starts inside of at fraction 0; a sweep
        // ignores such colliders.
        if (r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = s;
        point = r.m_hitPointLocal;  // Bullet's name; the point is in world space
        normal = normal_in_world
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    LayerMask mask;
    QueryTriggers triggers;
    ColliderState* hit = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

// Only gathers the objects whose bounding boxes meet the query volume; filtering and exact tests
// follow after the tree walk. The vector is held by reference and must outlive the collector.
struct LeafCollector : btDbvt::ICollide {
    explicit LeafCollector(std::vector<const btCollisionObject*>& out) : out_(out) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    std::vector<const btCollisionObject*>& out_;
};

struct OverlapProbe : btCollisionWorld::ContactResultCallback {
    OverlapProbe(const btCollisionObject* target, LayerMask m, QueryTriggers t)
        : target_(target), mask(m), triggers(t) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance means the shapes are still apart, so the point is no overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the pair in either order, so the child index is taken from the side that
        // is the target, not the probe.
        int index = w0->getCollisionObject() == target_ ? index0 : index1;
        (void)w1;
        ColliderState* s = collider_of(target_, index);
        // One collider can produce several contact points; hit_any keeps it from being listed
        // twice.
        if (s && accepts(*s, mask, triggers) && !hit_any(s)) found[count++] = s;
        return 0;
    }
    bool hit_any(const ColliderState* s) const { return std::find(found, found + count, s) != found + count; }
    const btCollisionObject* target_;
    LayerMask mask;
    QueryTriggers triggers;
    // One Bullet object holds at most a body's colliders; 32 distinct hits per object is plenty,
    // and more are simply not reported twice.
    ColliderState* found[32] = {};
    int count = 0;
};

}  // namespace

bool Backend::raycast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask, QueryTriggers triggers,
                      RaycastHit* hit) {
    float len = direction.length();
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    // On every false return the caller's hit is left untouched.
    if (!(len > 0) || !(max_distance > 0)) return false;
    Vec3 dir = direction / len;
    float dist = std::min(max_distance, k_max_query_distance);
    btVector3 from = bt(origin), to = bt(origin + dir * dist);
    RayQuery q(mask, triggers);
    dynamics_.rayTest(from, to, q);
    if (!q.hit) return false;
    if (hit) {
        // The fraction is relative to the clamped length: with dist 40 and fraction 0.25 the
        // distance is 10.
        float f = static_cast<float>(q.m_closestHitFraction);
        fill(*hit, *q.hit, origin + dir * (dist * f), fr_vec(q.normal), dist * f);
    }
    return true;
}

bool Backend::sweep(const btConvexShape& shape, Vec3 origin, Quat orientation, Vec3 direction,
                    float max_distance, LayerMask mask, QueryTriggers triggers, RaycastHit* hit) {
    float len = direction.length();
    if (!(len > 0) || !(max_distance > 0)) return false;
    Vec3 dir = direction / len;
    float dist = std::min(max_distance, k_max_query_distance);
    btQuaternion r = bt(orientation.normalized());
    // Both ends share one rotation, so the shape slides without turning.
    btTransform from(r, bt(origin)), to(r, bt(origin + dir * dist));
    SweepQuery q(mask, triggers);
    dynamics_.convexSweepTest(&shape, from, to, q, 0);
    if (!q.hit) return false;
    // The distance is how far the shape's origin travels, not how far away the contact point is. A
    // sphere of radius 1 swept 8 units that meets a facing wall at fraction 0.5 reports distance
    // 4, with the point 5 from the origin.
    if (hit)
        fill(*hit, *q.hit, fr_vec(q.point), fr_vec(q.normal),
             dist * static_cast<float>(q.m_closestHitFraction));
    return true;
}

// Works in two steps: the broadphase trees give candidates by bounding box, then a temporary
// sphere is tested exactly against each. The buffers belong to the backend, so overlap queries on
// one backend must not run at the same time. Even when 0 is returned, out has been cleared.
int Backend::overlap_sphere(Vec3 position, float radius, LayerMask mask, QueryTriggers triggers,
                            std::vector<Collider*>* out, bool first_only) {
    if (out) out->clear();
    if (!(radius >= 0)) return 0;
    candidates_.clear();
    LeafCollector collector(candidates_);
    btDbvtVolume volume = btDbvtVolume::FromCR(bt(position), radius);
    // Bullet's broadphase keeps moving and resting objects in separate trees, so both are
    // searched.
    for (btDbvt& set : broadphase_.m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, node_stack_, collector);

    // A zero radius is allowed and tested as a tiny sphere of 0.0001.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(position)));
    scratch_colliders_.clear();
    for (const btCollisionObject* o : candidates_) {
        if (!may_pass(o, mask, triggers)) continue;
        // A fresh probe per object, so its count and duplicate check start empty.
        OverlapProbe result(o, mask, triggers);
        dynamics_.contactPairTest(&probe, const_cast<btCollisionObject*>(o), result);
        for (int i = 0; i < result.count; ++i) scratch_colliders_.push_back(result.found[i]);
        // Stops after the first object with a hit, which may already have added several colliders;
        // with first_only, the result says whether something overlaps, not how much.
        if (first_only && !scratch_colliders_.empty()) break;
    }
    // Sorting by id makes the order independent of how the trees were walked.
    std::sort(scratch_colliders_.begin(), scratch_colliders_.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    int n = static_cast<int>(scratch_colliders_.size());
    if (out)
        for (ColliderState* s : scratch_colliders_) out->push_back(s->owner);
    return n;
}

}  // namespace fr::physics::detail
