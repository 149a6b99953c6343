#pragma once
// Counts heap allocations for the benchmarks: every global operator new (replaced in
// allocation_counter.cpp, a translation unit of its own so that the compiler never inlines the
// replacements into the code it measures) and, once count_bullet_allocations() ran before any
// Bullet object exists, every allocation Bullet makes through btAlignedAlloc.

namespace bench {
long long new_calls();
long long bullet_allocs();
void count_bullet_allocations();
}  // namespace bench
