#pragma once
// Private to platform/physics: the Bullet world behind PhysicsWorld and the per-component state
// that ties colliders and rigid bodies to Bullet objects. Only this module's .cpp files include
// this header (it brings Bullet's headers); nothing outside the module may.
//
// Ownership: every Collider owns its ColliderState and every RigidBody its BodyState (with the
// Bullet objects and shapes in them); the Backend only lists the states that are in the world
// and owns the Bullet world itself. A state is "in the world" while `backend` is set.
//
// Mapping Bullet objects back to colliders: every Bullet collision object points (user pointer)
// at a ProxyTag, and holds the number of the body it moves with in its user index 2 (0: none),
// so that the broadphase tells two parts of one body apart without reading the tags. A standalone object (a
// static collider, or a trigger collider that follows a body) names its collider; a body's object names the
// body, whose solid colliders are its shape (directly when it has one collider on its own object without
// offset, else as the children of a compound in `solids` order, so a contact's child index names the
// collider).
//
// Reuse: a collider or body that leaves the world keeps its Bullet objects for the next time it
// joins (a ragdoll hidden and shown again, a pickup switched off and on). A kept collision
// object or rigid body is made again in its own memory when it re-joins, so that it holds
// exactly what a new one would (poses, velocities, forces, sleep timers, flags); a kept shape
// is used again only while everything it was built from (`ShapeKey`) still holds. Re-joining
// still goes through Bullet's remove and add, so the world's order of objects and the broadphase
// proxies are those a new object would get.
//
// Sections of the implementation: backend.cpp (membership, shapes of bodies, sync, step),
// shapes.cpp (collider shapes), contacts.cpp (gathering, materials, enter/stay/exit),
// queries.cpp (casts and overlaps).

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/layer_mask.hpp"
#include "platform/math/quat.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace fr {
class World;
class SceneObject;
class Transform;
}  // namespace fr

namespace fr::physics {
class Collider;
class RigidBody;
class Joint;
}  // namespace fr::physics

namespace fr::physics::detail {

class Backend;
struct BodyState;
struct ColliderState;

/// Solid pairs count as touching while a contact is at most this far apart (metres).
inline constexpr float k_contact_offset = 0.01f;
/// Sleep thresholds (m/s and rad/s) held for Bullet's deactivation time (2 s).
inline constexpr float k_sleep_linear = 0.1f;
inline constexpr float k_sleep_angular = 0.1f;
/// Relative tangential speed below which static friction applies (m/s).
inline constexpr float k_static_friction_speed = 0.01f;
/// Impacts slower than this do not bounce (m/s).
inline constexpr float k_bounce_threshold = 2.0f;
/// Contact manifolds and pair algorithms Bullet keeps ready in its pools (its default is 4096 of
/// each, 3.6 MB written through when the world is made). The busiest level touches 42 pairs at
/// once; past the pool Bullet takes further ones from the heap, so a huge world still works.
inline constexpr int k_contact_pool_size = 1024;

inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 fr_vec(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quat fr_quat(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}
inline btTransform bt_pose(Vec3 position, Quat rotation) {
    return btTransform(bt(rotation), bt(position));
}

/// Sum of the change counters up a transform's parent chain: it grows whenever the world pose
/// or scale of the transform may have changed.
unsigned transform_signature(const Transform& t);

/// A Bullet object as new: `kept` (one made earlier for the same component and out of every
/// world now) made again in its own memory, or a fresh one when there is none. Bullet's objects
/// hold no pointers into themselves, and no world or shape points at a kept one.
template <class T, class... Args>
std::unique_ptr<T> renew(std::unique_ptr<T> kept, Args&&... args) {
    if (!kept) return std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* memory = kept.release();
    std::destroy_at(memory);
    return std::unique_ptr<T>(std::construct_at(memory, std::forward<Args>(args)...));
}

/// What a collider's Bullet shape was built from: a kept shape is used again only while all of
/// it still holds (the trigger flag and centre only place the shape, they are not part of it).
struct ShapeKey {
    int kind = -1;  // ColliderKind; -1: nothing built yet
    Vec3 size;      // sphere: radius; box: size; capsule: radius, height, direction
    Vec3 scale;     // the object's lossy scale (absolute)
    unsigned mesh_revision = 0;
    bool convex = false;  // a mesh built as its convex hull
    bool operator==(const ShapeKey&) const = default;
};

struct ProxyTag {
    ColliderState* collider = nullptr;  // standalone object: its collider; body object: nullptr
    BodyState* body = nullptr;          // the body the object moves with, if any
};

struct ColliderState {
    explicit ColliderState(Collider& c) : owner(&c) {}
    ColliderState(const ColliderState&) = delete;
    ColliderState& operator=(const ColliderState&) = delete;

    Collider* owner;
    SceneObject* scene_object = nullptr;        // the owner's object, read without the owner
    Backend* backend = nullptr;                 // set while in the world
    std::uint32_t id = 0;                       // fresh each time it enters the world; pairs are keyed by it
    std::unique_ptr<btCollisionShape> shape;    // own shape (never shared); null when unusable
    std::unique_ptr<btCollisionObject> object;  // standalone: static, or trigger follower of `body`
    // Kept while out of the world or part of a body: the standalone object of an earlier stay.
    std::unique_ptr<btCollisionObject> kept_object;
    ShapeKey built_key;  // what `shape` was built from (kept with it while out of the world)
    ProxyTag tag;
    BodyState* body = nullptr;  // the body it moves with (solid part or follower)
    int child_index = -1;       // index in the body's compound; -1 otherwise
    int list_index = -1;        // index in Backend::standalone_ while standalone
    int all_index = -1;         // index in Backend::colliders_ while in the world
    unsigned signature = 0;     // transform_signature at the last sync
    Vec3 built_scale{1, 1, 1};  // lossy scale the shape was built for
    Vec3 built_center;          // centre the placement was made for
    bool trigger = false;       // the trigger flag the Bullet side was built with
    bool built_convex = false;  // a mesh built as its convex hull
    bool hull_fallback_warned = false;
};

struct BodyState {
    explicit BodyState(RigidBody& b) : owner(&b) {}
    BodyState(const BodyState&) = delete;
    BodyState& operator=(const BodyState&) = delete;

    RigidBody* owner;
    SceneObject* scene_object = nullptr;        // the owner's object, read without the owner
    Backend* backend = nullptr;                 // set while in the world
    std::unique_ptr<btRigidBody> rigid;         // while in the world
    std::unique_ptr<btCompoundShape> compound;  // while its solids need one
    // Kept for the next time they are needed: the Bullet body and compound of an earlier stay.
    std::unique_ptr<btRigidBody> kept_rigid;
    std::unique_ptr<btCompoundShape> kept_compound;
    btEmptyShape empty;
    ProxyTag tag;
    std::vector<ColliderState*> solids;    // the shape, in compound child order
    std::vector<ColliderState*> triggers;  // trigger colliders following the body
    int list_index = -1;                   // index in Backend::bodies_
    int number = 0;  // fresh each time it enters the world; its Bullet objects' user index 2
    unsigned signature = 0;
    bool move_position = false, move_rotation = false;  // kinematic targets for the next step
    Vec3 target_position;
    Quat target_rotation;
};

/// A joint while it runs: its Bullet constraint exists while both bodies are in the world.
struct JointState {
    explicit JointState(Joint& j) : owner(&j) {}
    JointState(const JointState&) = delete;
    JointState& operator=(const JointState&) = delete;

    Joint* owner;
    Backend* backend = nullptr;  // set while the joint runs
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;           // own body, while the constraint exists
    BodyState* b = nullptr;           // connected body (nullptr: the world), while it exists
    bool frames_known = false;        // the connected side was worked out (kept across rebuilds)
    bool connected_to_world = false;  // the frames were made without a connected body
    btTransform frame_a;              // in the own body's frame
    btTransform frame_b;              // in the connected body's frame, or in world space
    btQuaternion rest{0, 0, 0, 1};    // own rotation relative to the connected side at rest
    bool broken = false;
    bool reported = false;  // a level-data mistake was reported once
    int list_index = -1;    // index in Backend::joints_
};

/// The collider a contact or query result on `object` belongs to (`index`: compound child).
ColliderState* collider_of(const btCollisionObject* object, int index);

/// Keeps the pairs of touching colliders from step to step and sends enter / stay / exit.
class ContactTracker {
  public:
    /// Before the step: forgets the contacts noted in the last one.
    void begin() {
        runs_.clear();
        keys_.clear();
        touching_.clear();
    }
    /// Called inside the step, after collision detection and before the solver: reads every
    /// manifold, sets the materials' friction and bounce on solid contacts, notes touching pairs.
    void gather(btDispatcher& dispatcher);
    /// After the step: turns the noted contacts into ContactPoints, diffs against the last step
    /// and calls the components.
    void finish();
    /// A collider left the world: its pairs are dropped without exit callbacks.
    void forget(std::uint32_t id);
    /// Sizes the per-step buffers for a world of `colliders` colliders, so that they grow while a
    /// level loads rather than in play. Only ever grows; what a busy step needed stays too.
    void reserve_for(std::size_t colliders);
    int touching_pairs() const { return static_cast<int>(prev_.size()); }
    int contact_points() const { return static_cast<int>(points_.size()); }

  private:
    /// Touching points of one manifold, one after another, that belong to one pair of colliders
    /// (a compound body's manifold may hold several pairs).
    struct Run {
        ColliderState* a;  // the collider with the lower id
        ColliderState* b;
        std::uint32_t first, count;  // range in touching_
        bool flip;                   // the manifold's body 0 is b's object: negate the normal to face a
    };
    /// Sorting a run: by pair (lower id in the high half), then trigger, then the order the runs
    /// were gathered in (trigger << 32 | index in runs_), so a pair's points keep Bullet's order.
    struct RunKey {
        std::uint64_t pair;
        std::uint64_t order;
    };
    struct Pair {
        std::uint32_t lo = 0, hi = 0;
        bool trigger = false;
        ColliderState* a = nullptr;
        ColliderState* b = nullptr;
        std::uint32_t first = 0, count = 0;  // range in points_ (normals facing a)
        Vec3 impulse;                        // towards a
        bool matched = false;                // present in both steps
    };
    enum class Phase { enter, stay, exit };
    static bool key_less(const Pair& x, const Pair& y);
    static bool same_key(const Pair& x, const Pair& y);
    void dispatch(Pair& pair, Phase phase);
    /// Dispatches `phase` to every pair of `pairs` whose matched flag is `matched`, in order.
    void dispatch_all(std::vector<Pair>& pairs, bool matched, Phase phase);
    static bool still_valid(const ColliderState* s, std::uint32_t id);

    std::vector<Run> runs_;
    std::vector<RunKey> keys_;
    std::vector<const btManifoldPoint*> touching_;
    std::vector<Pair> cur_, prev_;
    std::vector<ContactPoint> points_;
    std::vector<std::uint32_t> forgotten_;
    bool dispatching_ = false;
    /// Contact points reserved per collider in the world: a resting box touches the ground with
    /// four, a few neighbours or a trigger on top add the rest.
    static constexpr std::size_t k_points_per_collider = 8;
};

/// What the scene may put into the Bullet world at once (inactive and disabled parts included):
/// the room made at load so that showing them in play takes no new memory (bullet_room.cpp).
struct BulletRoom {
    int colliders = 0;
    int bodies = 0;
    int hinges = 0;
    int cones = 0;
    int spheres = 0;
    int boxes = 0;
    int capsules = 0;
    /// Bodies by the joints that hold them (index: joints; the world's fixed body included).
    std::vector<int> bodies_by_joints;
};

/// The contact solver, with room made for its per-step lists.
class Solver : public btSequentialImpulseConstraintSolver {
  public:
    void make_room(const BulletRoom& room);
};

/// The broadphase's pairs, with room made for their list and its hash table.
class PairCache : public btHashedOverlappingPairCache {
  public:
    /// Grows the list and the table to `pairs` (a power of two) while no pair is in it; Bullet
    /// grows them to the same lengths itself, so pairs keep their order and lookups their results.
    void make_room(int pairs);
};

/// The narrow phase, with room made for its list of contact manifolds.
class Dispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void make_room(int manifolds) { m_manifoldsPtr.reserve(manifolds); }
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config, ContactTracker& tracker)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), tracker_(tracker) {}
    /// Room in the world's lists of objects, moving bodies and constraints.
    void make_room(const BulletRoom& room);
    void solveConstraints(btContactSolverInfo& info) override {
        tracker_.gather(*getDispatcher());
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

  private:
    ContactTracker& tracker_;
};

/// Decides which pairs of Bullet objects are tested at all (see physics_world.hpp, "Pairs").
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class Backend {
  public:
    explicit Backend(World& world);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    World& world() { return world_; }
    btDiscreteDynamicsWorld& dynamics() { return dynamics_; }

    // --- membership (called from the components' hooks) --------------------------------------
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    /// Size, centre or trigger flag of a collider in the world changed.
    void collider_changed(Collider& c);
    void add_body(RigidBody& b);
    /// `place_colliders`: its colliders find their next body or become static (not at teardown).
    void remove_body(RigidBody& b, bool place_colliders = true);
    /// Settings of a body in the world changed (mass, drag, gravity, kinematic, constraints).
    void body_settings_changed(RigidBody& b);
    /// Body and transform were moved together by code: no teleport at the next step.
    void body_pose_written(BodyState& b);
    void add_joint(Joint& j);
    void remove_joint(Joint& j);
    /// Settings of a running joint changed: its constraint is made again (frames kept).
    void joint_changed(Joint& j);

    /// Sizes the lists and contact buffers for every collider, body and joint of the scene,
    /// inactive and disabled ones included, so that showing them in play (a ragdoll thrown in)
    /// finds its room ready. Runs when the backend is made and after each scene load.
    void make_room_for_scene();
    /// The Bullet side of make_room_for_scene: the lists of the world, the narrow phase and the
    /// solver, and the physics heap's blocks for what joins in play (bullet_room.cpp).
    void make_bullet_room(const BulletRoom& room);

    // --- stepping -----------------------------------------------------------------------------
    void step(float seconds);
    void sync_transforms();
    void object_destroyed(SceneObject& object);

    Vec3 gravity() const { return fr_vec(dynamics_.getGravity()); }
    void set_gravity(Vec3 g);
    int body_count() const { return static_cast<int>(bodies_.size()); }
    int collider_count() const { return static_cast<int>(colliders_.size()); }
    int touching_pairs() const { return tracker_.touching_pairs(); }
    int contact_points() const { return tracker_.contact_points(); }
    long long steps() const { return steps_; }

    // --- queries (queries.cpp) ----------------------------------------------------------------
    bool raycast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask, QueryTriggers triggers,
                 RaycastHit* hit);
    bool sweep(const btConvexShape& shape, Vec3 origin, Quat orientation, Vec3 direction, float max_distance,
               LayerMask mask, QueryTriggers triggers, RaycastHit* hit);
    /// Fills `out` (cleared first) with the colliders overlapping the sphere, sorted by id;
    /// stops at the first when `first_only`.
    int overlap_sphere(Vec3 position, float radius, LayerMask mask, QueryTriggers triggers,
                       std::vector<Collider*>* out, bool first_only);

  private:
    void attach(ColliderState& s);
    void detach(ColliderState& s);
    void leave(ColliderState& s);
    void leave(BodyState& b, bool place_colliders);
    /// Rebuilds the collider's shape for its current size and scale; re-homes it if needed.
    void rebuild_shape(ColliderState& s);
    /// Builds a shape for the collider's fields and `scale` (shapes.cpp); null when unusable.
    /// Notes what it was built from in the state's built_key.
    std::unique_ptr<btCollisionShape> build_shape(ColliderState& s, Vec3 scale);
    /// What build_shape would build the collider's shape from now (shapes.cpp).
    ShapeKey shape_key(const ColliderState& s, Vec3 scale) const;
    void rebuild_body_shape(BodyState& b);
    void update_mass(BodyState& b);
    void apply_settings(BodyState& b);
    BodyState* body_for(const Collider& c) const;
    btTransform collider_pose(const ColliderState& s) const;
    btTransform child_pose(const BodyState& b, const ColliderState& s) const;
    bool dynamic_body(const BodyState* b) const;
    /// Whether a mesh collider is built as its convex hull (asked for, or needed by its body).
    bool wants_convex(const ColliderState& s, const BodyState* body) const;
    void sync(bool before_step);
    void write_back();
    // Joints (joints.cpp)
    /// Makes the constraints of running joints whose bodies are both in the world.
    void build_joints();
    /// Tries to make one joint's constraint; false when it cannot hold yet.
    bool build_joint(JointState& j);
    void drop_constraint(JointState& j);
    /// A body leaves the world: every constraint on it goes first.
    void drop_joints_of(const BodyState& b);
    /// Joints that broke in the last step let go.
    void collect_broken_joints();

    World& world_;
    btDefaultCollisionConfiguration config_;
    Dispatcher dispatcher_;
    PairCache pairs_;  // the broadphase's
    btDbvtBroadphase broadphase_;
    Solver solver_;
    PairFilter filter_;
    ContactTracker tracker_;
    DynamicsWorld dynamics_;
    std::vector<BodyState*> bodies_;
    std::vector<ColliderState*> colliders_;   // every collider in the world
    std::vector<ColliderState*> standalone_;  // those with a Bullet object of their own
    std::vector<ColliderState*> scratch_colliders_;
    std::vector<BodyState*> scratch_bodies_;
    // Lists a body joining or leaving works through, kept so that showing and hiding bodies in
    // play reuses their room.
    std::vector<Collider*> scratch_below_;
    std::vector<ColliderState*> scratch_members_;
    std::vector<ColliderState*> rehome_;  // colliders whose body changed with their parents
    std::vector<JointState*> joints_;     // running joints, built or waiting for their bodies
    // Write-back order: bodies by the depth of their object, so that a body nested under another
    // one (a ragdoll's limbs under its pelvis) is written after its ancestors.
    std::vector<std::pair<int, BodyState*>> write_order_;
    bool joints_pending_ = false;  // some running joint holds nothing yet
    // Overlap queries: broadphase candidates and the tree walk's stack, reused.
    std::vector<const btCollisionObject*> candidates_;
    btAlignedObjectArray<const btDbvtNode*> node_stack_;
    long long steps_ = 0;
    std::uint32_t next_id_ = 1;
    int next_body_number_ = 0;
    bool stepping_ = false;
};

/// The backend of the world an object lives in (made on first use).
Backend& backend_of(World& world);

}  // namespace fr::physics::detail
