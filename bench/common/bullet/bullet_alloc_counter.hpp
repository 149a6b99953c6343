#pragma once
// Counts Bullet's own allocations in a benchmark program (link fr_bench_bullet). Bullet allocates
// through the physics heap (platform/physics/bullet_heap.hpp), which recycles freed blocks; these
// read its counters rather than replacing it, so the game measured is the game shipped:
//   bullet_allocations()  blocks Bullet's allocations took new from the system (what steady play
//                         holds at 0: a recycled block costs the system nothing)
//   bullet_requests()     every allocation Bullet asked for, recycled blocks included (what went
//                         to the system before Bullet's blocks were recycled)

#include <cstdint>

namespace fr::bench {
std::uint64_t bullet_allocations();
std::uint64_t bullet_requests();
}  // namespace fr::bench
