#include "allocation_counter.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

#include "bench/common/alloc_counter.hpp"

namespace {
long long g_bullet_allocs = 0;

void* bullet_alloc(size_t size) {
    ++g_bullet_allocs;
    return std::malloc(size);
}
void bullet_free(void* p) {
    std::free(p);
}
}  // namespace

namespace bench {
long long new_calls() {
    return static_cast<long long>(fr::bench::allocations());
}
long long bullet_allocs() {
    return g_bullet_allocs;
}
void count_bullet_allocations() {
    btAlignedAllocSetCustom(bullet_alloc, bullet_free);
}
}  // namespace bench
