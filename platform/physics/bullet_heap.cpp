#include "platform/physics/bullet_heap.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define FR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define FR_POISON(p, n) ((void)(p), (void)(n))
#define FR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace fr::physics {
namespace {

// Sizes: 16, 32, 48, 64, then four steps per power of two, the last class 1 MiB.
constexpr std::size_t k_small_step = 16;
constexpr std::size_t k_small_classes = 4;  // up to 64 bytes
constexpr int k_first_power = 6;            // 64 < size <= 128 is the first stepped range
constexpr int k_last_power = 19;            // 2^19 < size <= 2^20 is the last
constexpr std::size_t k_classes = k_small_classes + 4 * (k_last_power - k_first_power + 1);
constexpr std::size_t k_largest = std::size_t{1} << (k_last_power + 1);
constexpr std::size_t k_direct = k_classes;  // class number of a block straight from the system
constexpr std::size_t k_keep_limit = std::size_t{64} << 20;

// Every block starts with this header; the caller gets the 16 bytes after it. The cookie tells a
// block in use from one kept in a list (a second free) and from a block this heap never made.
constexpr std::uint64_t k_in_use = 0x6672'4254'6865'6170ull;  // "frBTheap"
constexpr std::uint64_t k_kept = 0x6672'4254'6b65'7074ull;    // "frBTkept"
struct alignas(16) Header {
    std::uint64_t cookie;
    std::uint64_t size_class;
};
static_assert(sizeof(Header) == 16);

std::size_t class_of(std::size_t size) {
    if (size == 0) size = 1;
    if (size <= k_small_step * k_small_classes) return (size + k_small_step - 1) / k_small_step - 1;
    if (size > k_largest) return k_direct;
    const int power = std::bit_width(size - 1) - 1;  // 2^power < size <= 2^(power + 1)
    const std::size_t base = std::size_t{1} << power, step = base / 4;
    const std::size_t quarter = (size - base + step - 1) / step;  // 1..4
    return k_small_classes + 4 * static_cast<std::size_t>(power - k_first_power) + quarter - 1;
}

std::size_t size_of_class(std::size_t c) {
    if (c < k_small_classes) return k_small_step * (c + 1);
    const int power = k_first_power + static_cast<int>((c - k_small_classes) / 4);
    const std::size_t base = std::size_t{1} << power;
    return base + (base / 4) * ((c - k_small_classes) % 4 + 1);
}

/// Kept blocks of one size class, linked through their first payload bytes.
struct FreeList {
    std::mutex mutex;
    void* head = nullptr;
    std::size_t count = 0;
};

std::array<FreeList, k_classes> g_lists;
std::atomic<std::uint64_t> g_requests{0}, g_takes{0}, g_returns{0};
std::atomic<std::size_t> g_kept_bytes{0};
bool g_installed = false;

void*& next_of(Header* h) {
    return *reinterpret_cast<void**>(h + 1);
}

void* take_from_system(std::size_t c, std::size_t size) {
    // aligned_alloc takes whole multiples of the alignment only: a large block's odd size is
    // rounded up (class sizes are multiples already).
    const std::size_t asked = c == k_direct ? size : size_of_class(c);
    const std::size_t payload = (asked + alignof(Header) - 1) / alignof(Header) * alignof(Header);
    auto* h = static_cast<Header*>(std::aligned_alloc(alignof(Header), sizeof(Header) + payload));
    if (!h) return nullptr;
    g_takes.fetch_add(1, std::memory_order_relaxed);
    h->size_class = c;
    h->cookie = k_in_use;
    return h + 1;
}

void give_to_system(Header* h) {
    g_returns.fetch_add(1, std::memory_order_relaxed);
    std::free(h);
}

[[noreturn]] void stop(const char* why, const void* block) {
    std::fprintf(stderr, "physics heap: %s (block %p)\n", why, block);
    std::abort();
}

// Installed before main: Bullet's allocator is the process's, and every block must come from the
// heap that frees it. Defined after the lists, so they exist when it runs.
struct Installer {
    Installer() {
        btAlignedAllocSetCustom(&BulletHeap::allocate, &BulletHeap::release);
        g_installed = true;
    }
} g_installer;

}  // namespace

void* BulletHeap::allocate(std::size_t size) {
    g_requests.fetch_add(1, std::memory_order_relaxed);
    const std::size_t c = class_of(size);
    if (c == k_direct) return take_from_system(c, size);
    FreeList& list = g_lists[c];
    Header* h = nullptr;
    {
        std::lock_guard lock(list.mutex);
        if (list.head) {
            h = static_cast<Header*>(list.head) - 1;
            FR_UNPOISON(h + 1, size_of_class(c));
            list.head = next_of(h);
            --list.count;
        }
    }
    if (!h) return take_from_system(c, size);
    g_kept_bytes.fetch_sub(sizeof(Header) + size_of_class(c), std::memory_order_relaxed);
    h->cookie = k_in_use;
    return h + 1;
}

void BulletHeap::release(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->cookie == k_kept) stop("a block was freed twice", block);
    if (h->cookie != k_in_use || h->size_class > k_direct) {
        // Not one of the heap's: taken by Bullet from the system before the heap was installed.
        std::free(block);
        return;
    }
    const std::size_t c = h->size_class;
    if (c == k_direct) {
        h->cookie = 0;
        give_to_system(h);
        return;
    }
    const std::size_t bytes = sizeof(Header) + size_of_class(c);
    if (g_kept_bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes > k_keep_limit) {
        g_kept_bytes.fetch_sub(bytes, std::memory_order_relaxed);
        h->cookie = 0;
        give_to_system(h);
        return;
    }
    h->cookie = k_kept;
    FreeList& list = g_lists[c];
    std::lock_guard lock(list.mutex);
    next_of(h) = list.head;
    list.head = block;
    ++list.count;
    FR_POISON(static_cast<char*>(block) + sizeof(void*), size_of_class(c) - sizeof(void*));
}

BulletHeapStats BulletHeap::stats() {
    BulletHeapStats s;
    s.requests = g_requests.load(std::memory_order_relaxed);
    s.system_takes = g_takes.load(std::memory_order_relaxed);
    s.system_returns = g_returns.load(std::memory_order_relaxed);
    s.kept_bytes = g_kept_bytes.load(std::memory_order_relaxed);
    return s;
}

std::size_t BulletHeap::trim() {
    std::size_t freed = 0;
    for (std::size_t c = 0; c < k_classes; ++c) {
        void* head = nullptr;
        {
            std::lock_guard lock(g_lists[c].mutex);
            head = g_lists[c].head;
            g_lists[c].head = nullptr;
            g_lists[c].count = 0;
        }
        while (head) {
            Header* h = static_cast<Header*>(head) - 1;
            FR_UNPOISON(head, size_of_class(c));
            head = next_of(h);
            const std::size_t bytes = sizeof(Header) + size_of_class(c);
            g_kept_bytes.fetch_sub(bytes, std::memory_order_relaxed);
            freed += bytes;
            h->cookie = 0;
            give_to_system(h);
        }
    }
    return freed;
}

namespace {
/// What Bullet's aligned wrapper asks the heap for on btAlignedAlloc(bytes, alignment): the block,
/// room to move it to the alignment, and the pointer it keeps in front of it.
std::size_t wrapped_size(std::size_t bytes, std::size_t alignment) {
    return bytes + sizeof(void*) + (alignment - 1);
}
}  // namespace

void BulletHeap::keep_free(std::span<const Need> needs) {
    std::array<std::size_t, k_classes> wanted{};
    for (const Need& n : needs) {
        const std::size_t c = class_of(wrapped_size(n.bytes, n.alignment));
        if (c != k_direct) wanted[c] += n.count;  // larger blocks are not kept
    }
    for (std::size_t c = 0; c < k_classes; ++c) {
        std::size_t have = 0;
        {
            std::lock_guard lock(g_lists[c].mutex);
            have = g_lists[c].count;
        }
        // Taken from the system as a request of that class would be, then freed into the list.
        for (; have < wanted[c]; ++have) {
            const std::size_t bytes = sizeof(Header) + size_of_class(c);
            if (g_kept_bytes.load(std::memory_order_relaxed) + bytes > k_keep_limit) return;
            void* block = take_from_system(c, size_of_class(c));
            if (!block) return;
            release(block);
        }
    }
}

std::size_t BulletHeap::free_blocks(std::size_t bytes, std::size_t alignment) {
    const std::size_t c = class_of(wrapped_size(bytes, alignment));
    if (c == k_direct) return 0;
    std::lock_guard lock(g_lists[c].mutex);
    return g_lists[c].count;
}

std::size_t BulletHeap::block_size(std::size_t size) {
    const std::size_t c = class_of(size);
    return c == k_direct ? 0 : size_of_class(c);
}

bool BulletHeap::installed() {
    if (!g_installed) return false;
    // Bullet really asks this heap: one aligned allocation must show in the count.
    const std::uint64_t before = g_requests.load(std::memory_order_relaxed);
    void* probe = btAlignedAlloc(1, 16);
    const bool counted = g_requests.load(std::memory_order_relaxed) != before;
    btAlignedFree(probe);
    return counted;
}

}  // namespace fr::physics
