// Room made at load on the Bullet side for everything the scene may put into the world at once,
// inactive and disabled parts included: a ragdoll shown in play, a pickup switched on, a joint
// that holds again finds Bullet's lists long enough and the physics heap stocked with the blocks
// their Bullet objects take, so play takes no new memory from the system. Only capacity changes
// here: no Bullet list changes its contents, and results stay the same.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/physics/bullet_heap.hpp"
#include "platform/physics/detail/backend.hpp"

namespace fr::physics::detail {
namespace {
// Solver rows a joint asks for at most: a hinge's five and its limit, a cone twist's three,
// swing and twist, with room for a motor.
constexpr int k_rows_per_joint = 6;
// Contact points solved per body in a step: a resting box's four on the ground and a few
// neighbours, as the contact tracker reserves per collider.
constexpr int k_contacts_per_body = 8;
// Node pairs on a broadphase tree walk's stack: Bullet starts at 128, and deep walks double it.
constexpr int k_tree_walk_stack = 512;
// Broadphase pairs an object is in at once (bounds overlapping its neighbours' and a trigger's),
// and the most kept room for them.
constexpr int k_pairs_per_object = 4;
constexpr int k_most_pairs = 1 << 14;
}  // namespace

void Solver::make_room(const BulletRoom& room) {
    const int bodies = room.bodies + 1;  // and the fixed body standing for static objects
    const int joints = room.hinges + room.cones;
    const int rows = k_rows_per_joint * joints;
    const int contacts = k_contacts_per_body * bodies;
    m_tmpSolverBodyPool.reserve(bodies);
    m_tmpSolverNonContactConstraintPool.reserve(rows);
    m_orderNonContactConstraintPool.reserve(rows);
    m_tmpConstraintSizesPool.reserve(joints);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts);
}

void PairCache::make_room(int pairs) {
    btBroadphasePairArray& list = getOverlappingPairArray();
    if (list.size() != 0 || list.capacity() >= pairs) return;
    // What Bullet's own growth does (the table as long as the list, every slot empty), at once:
    // the table's hash masks with the list's capacity, so both stay a power of two long.
    list.reserve(pairs);
    m_hashTable.resize(pairs);
    m_next.resize(pairs);
    for (int i = 0; i < pairs; ++i) m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
}

void DynamicsWorld::make_room(const BulletRoom& room) {
    const int joints = room.hinges + room.cones;
    m_collisionObjects.reserve(room.colliders + room.bodies);
    m_nonStaticRigidBodies.reserve(room.bodies);
    m_constraints.reserve(joints);
    m_sortedConstraints.reserve(joints);
}

namespace {
std::size_t count(int n) {
    return static_cast<std::size_t>(n);
}
}  // namespace

void Backend::make_bullet_room(const BulletRoom& room) {
    const int objects_pairs = k_pairs_per_object * (room.colliders + room.bodies);
    dynamics_.make_room(room);
    solver_.make_room(room);
    dispatcher_.make_room(k_contact_pool_size);
    pairs_.make_room(
        static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::clamp(objects_pairs, 2, k_most_pairs)))));
    // The islands' union of every object, made again each step at the objects' count.
    dynamics_.getSimulationIslandManager()->getUnionFind().allocate(room.colliders + room.bodies);
    // The broadphase's trees walk each other with a stack of node pairs of their own, which
    // doubles when a walk goes deep.
    for (btDbvt& tree : broadphase_.m_sets) tree.m_stkStack.reserve(k_tree_walk_stack);

    using Need = BulletHeap::Need;
    // Every Bullet object of the world has a broadphase proxy and a leaf in its tree, and the
    // tree an inner node a leaf.
    const auto objects = static_cast<std::size_t>(room.colliders + room.bodies);
    std::vector<Need> needs = {
        {sizeof(btDbvtProxy), objects},
        {sizeof(btDbvtNode), 2 * objects},
        {sizeof(btHingeConstraint), count(room.hinges)},
        {sizeof(btConeTwistConstraint), count(room.cones)},
        // A body's Bullet body and the compound of its colliders, with the compound's own tree;
        // a collider without a body, its object; every collider, its shape.
        {sizeof(btRigidBody), count(room.bodies)},
        {sizeof(btCompoundShape), count(room.bodies)},
        {sizeof(btDbvt), count(room.bodies)},
        {sizeof(btDbvtNode), 2 * count(room.colliders)},
        {sizeof(btCollisionObject), count(room.colliders)},
        {sizeof(btSphereShape), count(room.spheres)},
        {sizeof(btBoxShape), count(room.boxes)},
        {sizeof(btCapsuleShape), count(room.capsules)},
    };
    // A body's list of its constraints doubles as joints join it, and the old list goes: a body
    // holds one list at a time, of every length up to its full one in turn.
    std::vector<std::size_t> lists_of_length;  // pointer lists to keep, by log2 of their length
    for (std::size_t joints = 1; joints < room.bodies_by_joints.size(); ++joints) {
        const auto longest = static_cast<std::size_t>(std::bit_width(std::bit_ceil(joints)) - 1);
        if (lists_of_length.size() <= longest) lists_of_length.resize(longest + 1, 0);
        for (std::size_t i = 0; i <= longest; ++i)
            lists_of_length[i] += static_cast<std::size_t>(room.bodies_by_joints[joints]);
    }
    // The islands' lists of bodies, contacts and constraints (the island manager's two and the
    // solving callback's three) are Bullet's own, out of reach: they double up to the most an
    // island holds, one list of each at a time, so the heap keeps a list of every length for each.
    constexpr std::size_t k_island_lists = 5;
    const auto longest_island =
        std::bit_ceil(static_cast<std::size_t>(std::clamp(objects_pairs, 2, k_most_pairs)));
    for (std::size_t i = 0; (std::size_t{1} << i) <= longest_island; ++i) {
        if (lists_of_length.size() <= i) lists_of_length.resize(i + 1, 0);
        lists_of_length[i] += k_island_lists;
    }
    for (std::size_t i = 0; i < lists_of_length.size(); ++i)
        needs.push_back({sizeof(btTypedConstraint*) << i, lists_of_length[i]});
    BulletHeap::keep_free(needs);
}

}  // namespace fr::physics::detail
