/*
 * Puts counting versions of the malloc family in front of the C library's allocator. Each
 * allocating entry point calls count() first, which adds one only if the calling thread is the
 * chosen one. A caller picks the thread, then subtracts two mallocs() readings taken around the
 * code it measures.
 */
#include "bench/common/malloc/malloc_counter.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FR_COUNT_MALLOCS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FR_COUNT_MALLOCS 0
#endif
#endif
#ifndef FR_COUNT_MALLOCS
#define FR_COUNT_MALLOCS 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<pthread_t> g_thread{};
std::atomic<std::uint64_t> g_mallocs{0};

// Only once a thread is chosen is pthread_self() asked: allocations before main (the loader's,
// the C library's start-up) pass straight through.
inline void count() {
    // The flag is tested first because g_thread holds no real thread until one has been chosen.
    if (g_counting.load(std::memory_order_relaxed) &&
        pthread_equal(pthread_self(), g_thread.load(std::memory_order_relaxed)))
        g_mallocs.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace fr::bench {
bool mallocs_counted() {
    return FR_COUNT_MALLOCS != 0;
}
void count_mallocs_on_this_thread() {
    // The flag goes up last, after the thread and the zeroed total are in place. Calling this
    // again restarts the count from zero.
    g_thread.store(pthread_self(), std::memory_order_relaxed);
    g_mallocs.store(0, std::memory_order_relaxed);
    g_counting.store(true, std::memory_order_relaxed);
}
std::uint64_t mallocs() {
    return g_mallocs.load(std::memory_order_relaxed);
}
}  // namespace fr::bench

#if FR_COUNT_MALLOCS
// The C library's own allocator, under the names it exports for programs that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    // A resize counts as one allocation, even if the block stays where it is.
    count();
    return __libc_realloc(block, size);
}
void free(void* block) noexcept {
    __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // Counted before the checks, so a request refused for its alignment still adds one.
    count();
    // The checks posix_memalign makes and memalign does not: a power of two, of pointers.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = __libc_memalign(alignment, size);
    // Failure is reported through the return value, and *out is left untouched.
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    count();
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
void* pvalloc(std::size_t size) noexcept {
    count();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 9095 / 4096 = 2 pages, or 8192
    // bytes.
    return __libc_memalign(page, (size + page - 1) / page * page);
}
}
#endif
