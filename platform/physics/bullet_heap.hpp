#pragma once
// BulletHeap: the memory Bullet allocates from (every btAlignedAlloc of every physics world).
//
// Bullet frees and re-makes the same few kinds of blocks all through play: broadphase proxies and
// tree nodes when a collider leaves and joins again, a body's constraint list growing, a joint's
// constraint, the solver's and the islands' lists. The heap keeps every freed block in a list of
// its size class and hands it out again to the next request of that class, so once play has
// reached its peak it takes nothing new from the system.
//
// - Installed for the whole process before main runs (Bullet's allocator is global), so every
//   world of every thread uses it; a block may be freed on another thread than the one that took
//   it. Bullet's own wrapper on top keeps its 16-byte alignment; the heap's blocks are 16-byte
//   aligned themselves.
// - Size classes: 16-byte steps up to 64 bytes, then four steps per power of two (a block is at
//   most 25% larger than asked for) up to 1 MiB; larger requests go to the system and back.
// - Bounded: at most 64 MiB of freed blocks are kept (beyond that they go back to the system),
//   and trim() gives back every kept block.
// - A block freed twice stops the program with a message, rather than being handed out twice.
//   A block Bullet took before the heap was installed goes back to the system.
// - Counted: every request, what it took from the system, and what it gave back (benchmarks read
//   these to report Bullet's allocations in play).

#include <cstddef>
#include <cstdint>
#include <span>

namespace fr::physics {

struct BulletHeapStats {
    std::uint64_t requests = 0;        ///< every allocation Bullet asked for
    std::uint64_t system_takes = 0;    ///< the ones that took a new block from the system
    std::uint64_t system_returns = 0;  ///< blocks given back to the system
    std::size_t kept_bytes = 0;        ///< freed blocks kept for reuse, in bytes (headers included)
};

class BulletHeap {
  public:
    /// A block of at least `size` bytes, 16-byte aligned (nullptr only when the system has no
    /// memory left).
    static void* allocate(std::size_t size);
    /// Takes back a block from allocate() (nullptr is ignored).
    static void release(void* block);

    /// The heap's counters since the program started.
    static BulletHeapStats stats();
    /// Blocks of one kind Bullet will allocate: btAlignedAlloc(bytes, alignment), `count` at once.
    struct Need {
        std::size_t bytes;
        std::size_t count;
        std::size_t alignment = 16;
    };
    /// Room made at load for what joins in play: makes sure that enough free blocks are kept for
    /// all of `needs` at once (needs of the same size class add up), taking the missing ones from
    /// the system now. Bullet's wrapper asks the heap for more than `bytes` (room to align and
    /// its own pointer); that is accounted for. Kept blocks count against the 64 MiB.
    static void keep_free(std::span<const Need> needs);
    /// The free blocks kept for Bullet allocations of `bytes` bytes at `alignment`.
    static std::size_t free_blocks(std::size_t bytes, std::size_t alignment = 16);
    /// Gives every kept block back to the system; returns the bytes given back.
    static std::size_t trim();
    /// The size of the block a request of `size` bytes gets (its size class), or 0 when it is
    /// larger than the largest class and goes to the system directly.
    static std::size_t block_size(std::size_t size);
    /// True when Bullet allocates through this heap.
    static bool installed();
};

}  // namespace fr::physics
