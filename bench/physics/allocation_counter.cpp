#include "allocation_counter.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <new>

namespace {
long long g_new_calls = 0;
long long g_bullet_allocs = 0;

void* bullet_alloc(size_t size) {
    ++g_bullet_allocs;
    return std::malloc(size);
}
void bullet_free(void* p) {
    std::free(p);
}

void* counted(std::size_t size) {
    ++g_new_calls;
    return std::malloc(size ? size : 1);
}
}  // namespace

namespace bench {
long long new_calls() {
    return g_new_calls;
}
long long bullet_allocs() {
    return g_bullet_allocs;
}
void count_bullet_allocations() {
    btAlignedAllocSetCustom(bullet_alloc, bullet_free);
}
}  // namespace bench

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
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
