#pragma once
// Counts heap allocations for the physics benchmarks: every global operator new (the shared
// counter of fr_bench_alloc) and, once count_bullet_allocations() ran before any Bullet object
// exists, every allocation Bullet makes through btAlignedAlloc.

namespace bench {
long long new_calls();
long long bullet_allocs();
void count_bullet_allocations();
}  // namespace bench
