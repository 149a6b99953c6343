#include "platform/core/ref.hpp"

namespace fr {
namespace {
std::uint64_t next_instance_id = 1;

/// Blocks whose last Ref went, kept for the next object. One list per thread (Refs are taken on
/// the main thread; a test's server thread gets its own); a finished thread frees its list.
/// Free blocks are chained through their target pointer.
struct FreeBlocks {
    static constexpr std::size_t k_kept = 4096;
    detail::RefBlock* head = nullptr;
    std::size_t count = 0;
    ~FreeBlocks() {
        while (head) {
            detail::RefBlock* next = reinterpret_cast<detail::RefBlock*>(head->target);
            delete head;
            head = next;
        }
        count = k_kept;  // Refs released after this (static objects at exit) free their blocks
    }
};
thread_local FreeBlocks free_blocks;
}  // namespace

detail::RefBlock* detail::RefBlock::make() {
    FreeBlocks& f = free_blocks;
    if (!f.head) return new RefBlock;
    RefBlock* b = f.head;
    f.head = reinterpret_cast<RefBlock*>(b->target);
    --f.count;
    b->target = nullptr;
    b->count = 0;
    return b;
}

void detail::RefBlock::reserve(std::size_t count) {
    FreeBlocks& f = free_blocks;
    while (f.count < count && f.count < FreeBlocks::k_kept) {
        auto* b = new RefBlock;
        b->target = reinterpret_cast<EngineObject*>(f.head);
        f.head = b;
        ++f.count;
    }
}

void detail::RefBlock::release() {
    if (--count != 0) return;
    FreeBlocks& f = free_blocks;
    if (f.count >= FreeBlocks::k_kept) {
        delete this;
        return;
    }
    target = reinterpret_cast<EngineObject*>(f.head);
    f.head = this;
    ++f.count;
}

EngineObject::EngineObject() : instance_id_(next_instance_id++) {}

EngineObject::~EngineObject() {
    if (block_) {
        block_->target = nullptr;
        block_->release();
    }
}

void EngineObject::renew_identity() {
    if (block_) {
        block_->target = nullptr;
        block_->release();
        block_ = nullptr;
    }
    instance_id_ = next_instance_id++;
}

detail::RefBlock* EngineObject::ref_block() const {
    if (!block_) {
        block_ = detail::RefBlock::make();
        block_->target = const_cast<EngineObject*>(this);
        block_->count = 1;  // held by the target until it dies
    }
    return block_;
}

}  // namespace fr
