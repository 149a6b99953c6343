// Room made at load on the Bullet side for everything the scene may put into the world at once,
// inactive and disabled parts included: a ragdoll shown in play, a pickup switched on, a joint
// that holds again finds Bullet's lists long enough and the physics heap stocked with the blocks
// their Bullet objects take, so play takes no new memory from the system. Only capacity changes
// here: no Bullet list changes its contents, and results stay the same.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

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
    dynamics_.make_room(room);
    solver_.make_room(room);
    dispatcher_.make_room(k_contact_pool_size);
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
    std::vector<std::size_t> lists_of_length;  // index: log2 of the length
    for (std::size_t joints = 1; joints < room.bodies_by_joints.size(); ++joints) {
        const auto longest = static_cast<std::size_t>(std::bit_width(std::bit_ceil(joints)) - 1);
        if (lists_of_length.size() <= longest) lists_of_length.resize(longest + 1, 0);
        for (std::size_t i = 0; i <= longest; ++i)
            lists_of_length[i] += static_cast<std::size_t>(room.bodies_by_joints[joints]);
    }
    for (std::size_t i = 0; i < lists_of_length.size(); ++i)
        needs.push_back({sizeof(btTypedConstraint*) << i, lists_of_length[i]});
    BulletHeap::keep_free(needs);
}

}  // namespace fr::physics::detail
