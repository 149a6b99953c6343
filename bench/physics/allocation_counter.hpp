#pragma once
// Heap allocations for the physics benchmarks, forwarded from the shared counters of bench/common
// (kept in namespace ::bench so that these files' `using namespace fr` stays unambiguous): every
// global operator new, and the blocks Bullet's allocations took new from the system (recycled
// blocks cost the system nothing).

namespace bench {
long long new_calls();
long long bullet_allocs();
}  // namespace bench
