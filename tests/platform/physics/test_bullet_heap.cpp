// The heap Bullet allocates from: freed blocks come back by size class, Bullet's alignment holds,
// blocks cross threads, a world made again after one was destroyed takes nothing new, and what it
// keeps stays bounded.

#include "platform/physics/bullet_heap.hpp"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

using namespace fr;
using namespace fr::physics;

namespace {

std::uint64_t takes() {
    return BulletHeap::stats().system_takes;
}

TEST(BulletHeap, IsWhatBulletAllocatesFrom) {
    EXPECT_TRUE(BulletHeap::installed());
    const BulletHeapStats before = BulletHeap::stats();
    void* p = btAlignedAlloc(40, 16);
    btAlignedFree(p);
    EXPECT_EQ(BulletHeap::stats().requests, before.requests + 1);
}

TEST(BulletHeap, RoundsRequestsUpToTheirSizeClass) {
    struct Case {
        std::size_t asked, block;
    };
    const Case cases[] = {
        {0, 16},
        {1, 16},
        {16, 16},
        {17, 32},
        {64, 64},
        {65, 80},
        {80, 80},
        {81, 96},
        {128, 128},
        {129, 160},
        {1000, 1024},
        {1025, 1280},
        {3000, 3072},
        {(1u << 20) - 1, 1u << 20},
        {1u << 20, 1u << 20},
        {(1u << 20) + 1, 0},  // past the largest class: straight to the system
    };
    for (const Case& c : cases) EXPECT_EQ(BulletHeap::block_size(c.asked), c.block) << c.asked << " bytes";
}

TEST(BulletHeap, AFreedBlockServesTheNextRequestOfItsClassOnly) {
    void* a = BulletHeap::allocate(100);  // class of 112 bytes
    BulletHeap::release(a);
    const std::uint64_t before = takes();
    void* same_class = BulletHeap::allocate(105);
    EXPECT_EQ(same_class, a);
    EXPECT_EQ(takes(), before);
    BulletHeap::release(same_class);
    void* other_class = BulletHeap::allocate(200);
    EXPECT_NE(other_class, a);
    void* again = BulletHeap::allocate(112);
    EXPECT_EQ(again, a);
    BulletHeap::release(other_class);
    BulletHeap::release(again);
}

TEST(BulletHeap, KeepsAlignmentOfTheHeapAndOfBullet) {
    std::vector<void*> ours, bullets;
    for (std::size_t size : {1u, 7u, 24u, 63u, 100u, 777u, 4096u, 70000u, 3u << 20}) {
        ours.push_back(BulletHeap::allocate(size));
        for (int alignment : {16, 64}) bullets.push_back(btAlignedAlloc(static_cast<int>(size), alignment));
    }
    for (void* p : ours) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    for (std::size_t i = 0; i < bullets.size(); ++i)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bullets[i]) % (i % 2 ? 64 : 16), 0u) << i;
    // Reused blocks are as aligned as new ones: free everything and take it again.
    for (void* p : bullets) btAlignedFree(p);
    for (void* p : ours) BulletHeap::release(p);
    for (void* p : {btAlignedAlloc(63, 64), btAlignedAlloc(777, 16)}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        btAlignedFree(p);
    }
}

TEST(BulletHeap, BlocksMayBeFreedOnAnotherThread) {
    // Taken here, freed there; then reused here.
    void* here = BulletHeap::allocate(300);
    std::thread([here] { BulletHeap::release(here); }).join();
    const std::uint64_t before = takes();
    void* reused = BulletHeap::allocate(300);
    EXPECT_EQ(reused, here);
    EXPECT_EQ(takes(), before);
    BulletHeap::release(reused);
    // Several threads taking and freeing the same classes at once lose no block and hand none out
    // twice: each thread writes its own mark into every block it holds.
    std::vector<std::thread> threads;
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &faults] {
            for (int round = 0; round < 2000; ++round) {
                auto* p = static_cast<int*>(BulletHeap::allocate(48 + 16 * (round % 3)));
                for (int i = 0; i < 12; ++i) p[i] = t * 100000 + round;
                std::this_thread::yield();
                for (int i = 0; i < 12; ++i) faults[t] += p[i] != t * 100000 + round;
                BulletHeap::release(p);
            }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

/// A small scene with every kind of Bullet object: a floor, bodies resting on it, a joint.
void play_scene(World& world) {
    SceneObject& floor = world.create_object("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>().set_size({20, 1, 20});
    RigidBody* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        SceneObject& ball = world.create_object("ball");
        ball.transform().set_position({float(i), 1.0f + float(i) * 0.3f, 0});
        auto& body = ball.add_component<RigidBody>();
        ball.add_component<SphereCollider>().set_radius(0.4f);
        if (previous) ball.add_component<HingeJoint>().connected_body = previous;
        previous = &body;
    }
    for (int step = 0; step < 60; ++step) world.step_frame(Time::k_fixed_step);
}

TEST(BulletHeap, AWorldMadeAgainTakesNothingNew) {
    {
        World first;
        play_scene(first);
    }
    const BulletHeapStats kept = BulletHeap::stats();
    EXPECT_GT(kept.kept_bytes, 0u);
    {
        World second;
        play_scene(second);
    }
    EXPECT_EQ(takes(), kept.system_takes);
}

TEST(BulletHeap, BlocksKeptAtLoadServeBulletsRequestsOfTheirClass) {
    BulletHeap::trim();
    // 100 and 90 bytes land in one size class once Bullet's wrapper adds its room: 3 + 2 = 5 kept.
    const BulletHeap::Need needs[] = {{100, 3}, {90, 2}, {5000, 1}};
    BulletHeap::keep_free(needs);
    EXPECT_EQ(BulletHeap::free_blocks(100), 5u);
    EXPECT_EQ(BulletHeap::free_blocks(5000), 1u);
    BulletHeap::keep_free(needs);  // enough are kept already
    EXPECT_EQ(BulletHeap::free_blocks(90), 5u);
    const std::uint64_t before = takes();
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(btAlignedAlloc(i % 2 ? 90 : 100, 16));
    blocks.push_back(btAlignedAlloc(5000, 16));
    EXPECT_EQ(takes(), before);
    blocks.push_back(btAlignedAlloc(100, 16));  // the sixth of its class
    EXPECT_EQ(takes(), before + 1);
    for (void* p : blocks) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        btAlignedFree(p);
    }
}

TEST(BulletHeap, ARagdollShownInPlayTakesNothingNew) {
    World world;
    // A hidden ragdoll: a pelvis, and limbs jointed to it and to each other.
    SceneObject& doll = world.create_object("doll");
    doll.set_active(false);
    doll.transform().set_position({0, 3, 0});
    doll.add_component<RigidBody>();
    doll.add_component<CapsuleCollider>();
    RigidBody* parent = doll.get_component<RigidBody>();
    for (int i = 0; i < 4; ++i) {
        SceneObject& limb = world.create_object("limb");
        limb.transform().set_parent(&doll.transform(), false);
        limb.transform().set_position({0.5f * float(i % 2 ? 1 : -1), -0.6f * float(1 + i / 2), 0});
        RigidBody& body = limb.add_component<RigidBody>();
        limb.add_component<BoxCollider>().set_size({0.3f, 0.5f, 0.3f});
        if (i < 2)
            limb.add_component<ConeTwistJoint>().connected_body = parent;
        else
            limb.add_component<HingeJoint>().connected_body = &body == parent ? nullptr : parent;
        if (i == 1) parent = &body;
    }
    SceneObject& floor = world.create_object("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>().set_size({20, 1, 20});
    // As after a scene load: room made for everything in it, shown or not.
    world.system<PhysicsWorld>().scene_loaded(world);
    for (int step = 0; step < 30; ++step) world.step_frame(Time::k_fixed_step);
    const std::uint64_t before = takes();
    const std::uint64_t asked = BulletHeap::stats().requests;
    doll.set_active(true);
    for (int step = 0; step < 120; ++step) world.step_frame(Time::k_fixed_step);
    EXPECT_GT(BulletHeap::stats().requests, asked + 10) << "the ragdoll joined Bullet's world";
    // Its bodies, shapes, proxies, tree nodes, constraints and constraint lists, the world's,
    // the solver's and the islands' lists and the pair table had their room (without it, this
    // takes over 70 new blocks).
    EXPECT_EQ(takes(), before);
}

TEST(BulletHeap, TrimGivesEveryKeptBlockBack) {
    void* p = BulletHeap::allocate(5000);
    BulletHeap::release(p);
    ASSERT_GT(BulletHeap::stats().kept_bytes, 0u);
    const std::uint64_t returns = BulletHeap::stats().system_returns;
    EXPECT_GT(BulletHeap::trim(), 5000u);
    EXPECT_EQ(BulletHeap::stats().kept_bytes, 0u);
    EXPECT_GT(BulletHeap::stats().system_returns, returns);
    const std::uint64_t before = takes();
    BulletHeap::release(BulletHeap::allocate(5000));
    EXPECT_EQ(takes(), before + 1);
}

TEST(BulletHeap, KeepsAtMost64MiB) {
    BulletHeap::trim();
    std::vector<void*> blocks;
    for (int i = 0; i < 80; ++i) blocks.push_back(BulletHeap::allocate(1u << 20));
    for (void* p : blocks) BulletHeap::release(p);
    EXPECT_LE(BulletHeap::stats().kept_bytes, std::size_t{64} << 20);
    EXPECT_GE(BulletHeap::stats().kept_bytes, std::size_t{60} << 20);
    BulletHeap::trim();
}

TEST(BulletHeapDeathTest, ABlockFreedTwiceStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            void* p = BulletHeap::allocate(64);
            BulletHeap::release(p);
            BulletHeap::release(p);
        },
        "freed twice");
}

}  // namespace
