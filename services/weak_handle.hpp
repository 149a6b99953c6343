#pragma once
// WeakHandle<T>: a Ref<T> to capture in callbacks that may outlive their component (replies of
// the network, SDK answers, widget listeners). Copying the handle copies a shared pointer, not the
// Ref: it keeps lambdas cheap to copy and avoids a false -Wuse-after-free of GCC 12 on Ref
// copies inlined into std::function. get() is nullptr once the component was destroyed.

#include <memory>

#include "platform/core/ref.hpp"

namespace fr::services {

template <class T>
class WeakHandle {
public:
    explicit WeakHandle(T* target) : ref_(std::make_shared<const Ref<T>>(target)) {}
    T* get() const { return ref_->get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<const Ref<T>> ref_;
};

}  // namespace fr::services
