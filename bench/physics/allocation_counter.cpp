/*
 * Each call reads a shared running count as long long without resetting it, so callers subtract
 * two readings.
 */
#include "allocation_counter.hpp"

#include "bench/common/alloc_counter.hpp"
#include "bench/common/bullet/bullet_alloc_counter.hpp"

namespace bench {
long long new_calls() {
    return static_cast<long long>(fr::bench::allocations());
}
long long bullet_allocs() {
    return static_cast<long long>(fr::bench::bullet_allocations());
}
}  // namespace bench
