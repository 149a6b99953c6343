/*
 * Passes on two counters from the physics heap's statistics and keeps no state of its own.
 */
#include "bench/common/bullet/bullet_alloc_counter.hpp"

#include "platform/physics/bullet_heap.hpp"

namespace fr::bench {
std::uint64_t bullet_allocations() {
    return physics::BulletHeap::stats().system_takes;
}
std::uint64_t bullet_requests() {
    return physics::BulletHeap::stats().requests;
}
}  // namespace fr::bench
