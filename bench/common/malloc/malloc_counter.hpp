#pragma once
// Counts every C heap allocation one thread makes in a benchmark program (link fr_bench_malloc):
// the program's malloc, calloc, realloc, posix_memalign, aligned_alloc, memalign, valloc and
// pvalloc are replaced by ones that count and hand on to the C library's own. That covers what
// operator new, Bullet's heap, OpenAL, the C library and every other library take, as a phone's
// allocator would see it. Under AddressSanitizer or ThreadSanitizer, which own malloc, nothing is
// replaced and mallocs_counted() says so.

#include <cstdint>

namespace fr::bench {
/// False when this build cannot count (a sanitizer build).
bool mallocs_counted();
/// From now on, the calling thread's allocations are counted (one thread at a time).
void count_mallocs_on_this_thread();
/// The counted thread's allocations since count_mallocs_on_this_thread().
std::uint64_t mallocs();
}  // namespace fr::bench
