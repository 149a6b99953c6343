// Replaces the global operator new/delete of a benchmark program to count allocations.

#include "bench/common/alloc_counter.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
// Tracing: scopes open, stacks still to print (from FR_ALLOC_TRACE), and a guard so that the
// tracer's own work (backtrace may allocate once) is not traced.
int g_trace_scopes = 0;
// Negative means FR_ALLOC_TRACE has not been read yet; zero means no stacks are left to print.
long g_trace_left = -1;
bool g_in_trace = false;

void trace_allocation(std::size_t size) {
    // Outside a scope this returns before the environment is looked up, so the limit is read at
    // the first allocation inside one. With FR_ALLOC_TRACE=2, that allocation and the next print
    // their stacks, and the third finds 0 left.
    if (g_trace_scopes == 0 || g_in_trace) return;
    if (g_trace_left < 0) {
        const char* n = std::getenv("FR_ALLOC_TRACE");
        // An unset variable, or text that does not start with a number, gives 0 and turns tracing
        // off.
        g_trace_left = n ? std::strtol(n, nullptr, 10) : 0;
    }
    if (g_trace_left == 0) return;
    --g_trace_left;
    g_in_trace = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    char head[64];
    const int len = std::snprintf(head, sizeof head, "--- allocation of %zu bytes\n", size);
    if (len > 0) (void)!write(2, head, static_cast<std::size_t>(len));
    // Writes straight to the descriptor, whereas backtrace_symbols would return its strings in a
    // malloc'd block.
    backtrace_symbols_fd(frames, depth, 2);
    g_in_trace = false;
}
}  // namespace

namespace fr::bench {
std::uint64_t allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
AllocationTrace::AllocationTrace() {
    ++g_trace_scopes;
}
AllocationTrace::~AllocationTrace() {
    --g_trace_scopes;
}
}  // namespace fr::bench

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    trace_allocation(size);
    // malloc(0) may return null, which would look like exhaustion here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwarding leaves the counting to the scalar form, so an array allocation counts once.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    trace_allocation(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
