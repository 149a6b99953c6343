#include "platform/core/ref.hpp"

namespace fr {
namespace {
std::uint64_t next_instance_id = 1;
}

void detail::RefBlock::release() {
    if (--count == 0) delete this;
}

EngineObject::EngineObject() : instance_id_(next_instance_id++) {}

EngineObject::~EngineObject() {
    if (block_) {
        block_->target = nullptr;
        block_->release();
    }
}

detail::RefBlock* EngineObject::ref_block() const {
    if (!block_) {
        block_ = new detail::RefBlock;
        block_->target = const_cast<EngineObject*>(this);
        block_->count = 1;  // held by the target until it dies
    }
    return block_;
}

}  // namespace fr
