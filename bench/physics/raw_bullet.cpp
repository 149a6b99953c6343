/*
 * Builds and steps a plain Bullet world that owns its shapes, static objects and bodies, while
 * Bullet itself holds only raw pointers to them. Objects are added first; each step then runs
 * collision detection, a pass over the manifolds that sets the contact materials and counts
 * contacts, the solver, and last a limit on spin. The counts describe the latest step only, and
 * the hash condenses the bodies' motion so that two runs can be compared.
 */
#include "raw_bullet.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bench {

namespace {

/// The layer's default material on both sides, combined by averaging.
constexpr btScalar k_friction = 0.6f;
constexpr btScalar k_contact_offset = 0.01f;
constexpr btScalar k_bounce_threshold = 2.0f;
constexpr int k_contact_pool_size = 1024;  // the layer's manifold and pair-algorithm pools
constexpr btScalar k_sleep_linear = 0.1f, k_sleep_angular = 0.1f;
constexpr float k_angular_drag = 0.05f;

// Bullet allocates these pools when the configuration is constructed. Once a pool is full, further
// manifolds or pair algorithms come from the allocator one by one, which would show up in
// allocation counts.
btDefaultCollisionConstructionInfo contact_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = k_contact_pool_size;
    info.m_defaultMaxCollisionAlgorithmPoolSize = k_contact_pool_size;
    return info;
}

// One FNV-1a round per byte, lowest byte first. Hashing bits rather than values makes 0 and -0
// differ.
void mix(std::uint64_t& h, btScalar v) {
    float f = static_cast<float>(v);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
}

}  // namespace

// Bullet scales velocity by (1 - damping)^dt, so this finds the damping that keeps 1 / (1 + drag *
// dt) per step. With drag 0.05 and dt 0.02, a step keeps 1 / 1.001, 50 steps keep about 0.951, and
// the damping is about 0.049.
btScalar damping_for_drag(float drag) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(drag > 0)) return 0;
    const double dt = RawBulletWorld::k_step;
    double keep_per_second = std::pow(1.0 / (1.0 + drag * dt), 1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - keep_per_second, 0.0, 1.0));
}

// The order of the bodies counts: the same states in another order give another hash. An empty
// list returns the starting value.
std::uint64_t state_hash(const std::vector<const btRigidBody*>& bodies) {
    std::uint64_t h = 14695981039346656037ull;
    for (const btRigidBody* b : bodies) {
        const btTransform& t = b->getWorldTransform();
        const btQuaternion q = t.getRotation();
        for (int i = 0; i < 3; ++i) mix(h, t.getOrigin()[i]);
        for (int i = 0; i < 4; ++i) mix(h, q[i]);
        for (int i = 0; i < 3; ++i) mix(h, b->getLinearVelocity()[i]);
        for (int i = 0; i < 3; ++i) mix(h, b->getAngularVelocity()[i]);
    }
    return h;
}

/// The dynamics world with the manifold walk between collision detection and the solver.
class RawBulletWorld::Stepper : public btDiscreteDynamicsWorld {
  public:
    Stepper(RawBulletWorld& owner)
        : btDiscreteDynamicsWorld(&owner.dispatcher_, &owner.broadphase_, &owner.solver_, &owner.config_),
          owner_(owner) {}
    void solveConstraints(btContactSolverInfo& info) override {
        // Must come before the solver, which reads friction and restitution from the contact
        // points when it sets up its constraints.
        owner_.walk_manifolds();
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

  private:
    RawBulletWorld& owner_;
};

// Once set, this callback replaces Bullet's own group and mask test. Bodies still carrying the
// empty shape get no pairs, nor do two static objects, so a trigger never pairs with the floor.
bool RawBulletWorld::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (a->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE ||
        b->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
        return false;
    return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
}

RawBulletWorld::RawBulletWorld()
    : config_(contact_pools()), owned_(std::make_unique<Stepper>(*this)), world_(*owned_) {
    world_.setGravity(btVector3(0, btScalar(-9.81), 0));
    // Only active objects get their bounding boxes refreshed each step; the others keep the box
    // computed when they were added.
    world_.setForceUpdateAllAabbs(false);
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    world_.getSolverInfo().m_restitutionVelocityThreshold = k_bounce_threshold;
}

RawBulletWorld::~RawBulletWorld() {
    // The world must let go of its raw pointers before the owning vectors free the objects.
    for (btRigidBody* b : bodies_) world_.removeRigidBody(b);
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
}

btCollisionObject& RawBulletWorld::add_static(std::unique_ptr<btCollisionShape> shape,
                                              const btTransform& pose, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Counts as inactive, so the per-step bounding box refresh skips it. The pose must therefore
    // be set before the object is added.
    o->forceActivationState(ISLAND_SLEEPING);
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    world_.addCollisionObject(o.get());
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(o));
    return *statics_.back();
}

btRigidBody& RawBulletWorld::add_body(std::unique_ptr<btCollisionShape> shape, btScalar mass,
                                      const btTransform& pose, const btVector3& velocity) {
    // Without a motion state, the pose is written straight into the body below.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &empty_, btVector3(1, 1, 1));
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->setDamping(0, damping_for_drag(k_angular_drag));
    b->setSleepingThresholds(k_sleep_linear, k_sleep_angular);
    b->setMassProps(mass, btVector3(1, 1, 1));
    b->updateInertiaTensor();
    world_.addRigidBody(b.get());
    // The collider joins: the body leaves and comes back with its shape.
    world_.removeRigidBody(b.get());
    // Swapped while the body is outside the world, so that adding it again computes the bounding
    // box and pairs from the real shape.
    b->setCollisionShape(shape.get());
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    b->setMassProps(mass, inertia);
    // The world-space inertia depends on both the rotation and the mass properties, so it follows
    // them.
    b->updateInertiaTensor();
    world_.addRigidBody(b.get());
    b->setLinearVelocity(velocity);
    b->activate(true);
    shapes_.push_back(std::move(shape));
    bodies_.push_back(b.get());
    owned_bodies_.push_back(std::move(b));
    return *bodies_.back();
}

void RawBulletWorld::walk_manifolds() {
    stats_ = {};
    const int count = dispatcher_.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // A manifold can outlive its contacts while the bounding boxes still overlap.
        if (n == 0) continue;
        ++stats_.manifolds;
        const bool trigger = !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
        // At a gap of 0.005 a solid pair already touches, but a trigger pair does not: it needs a
        // distance of 0 or less.
        const btScalar reach = trigger ? 0 : k_contact_offset;
        bool touching = false;
        for (int p = 0; p < n; ++p) {
            btManifoldPoint& pt = m->getContactPoint(p);
            if (!trigger) {
                // Overrides the product Bullet formed when it created the point, by default 0.5 *
                // 0.5 = 0.25.
                pt.m_combinedFriction = k_friction;
                pt.m_combinedRestitution = 0;
                pt.m_combinedRollingFriction = 0;
                pt.m_combinedSpinningFriction = 0;
            }
            if (pt.getDistance() > reach) continue;
            touching = true;
            if (!trigger) ++stats_.contact_points;
        }
        if (touching) ++stats_.touching_pairs;
    }
}

void RawBulletWorld::step() {
    // Zero substeps makes Bullet advance once by exactly k_step, with no leftover time carried
    // over.
    world_.stepSimulation(k_step, 0, k_step);
    for (btRigidBody* b : bodies_) {
        if (!b->isActive()) continue;
        const btVector3 w = b->getAngularVelocity();
        const btScalar speed = w.length();
        // Keeps the axis and shortens the vector: a spin at twice the limit is halved. The pose
        // has already moved this step, so the limit takes effect from the next one.
        if (speed > k_max_angular_speed && speed > 0)
            b->setAngularVelocity(w * (k_max_angular_speed / speed));
    }
}

std::uint64_t RawBulletWorld::hash() const {
    return state_hash({bodies_.begin(), bodies_.end()});
}

}  // namespace bench
