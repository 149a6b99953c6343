#pragma once
// EngineObject and Ref<T>: weak references that know when their target is gone.
//
// Scene objects and components derive from EngineObject. Code and level data never hold raw
// pointers to them across frames; they hold Ref<T>, which reads as absent (`!ref`, get() ==
// nullptr) once the target has been destroyed (at the end of the frame in which destroy() was
// called). A Ref costs one pointer; the first Ref to an object allocates a small shared block,
// later copies only bump a counter (single-threaded, no atomics). Blocks whose last Ref went
// are kept for the next object (a small free list per thread), so taking a Ref to a new object in
// play (a tapped walker, a spawned effect) allocates nothing once play has warmed up.
//
// WeakHandle<T> is the Ref to capture in callbacks that may outlive their component (network
// replies, SDK answers, widget listeners): copying the handle copies a shared pointer, not the
// Ref, which keeps lambdas cheap to copy and avoids a false -Wuse-after-free of GCC 12 on Ref
// copies inlined into std::function. get() is nullptr once the component was destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace fr {

namespace detail {
class RefBlock;
}

class EngineObject {
  public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    /// A number unique to this object for the whole run (never reused).
    std::uint64_t instance_id() const { return instance_id_; }

    detail::RefBlock* ref_block() const;

  private:
    friend class World;
    /// For an object handed out again by the World's pool of template copies: every Ref taken so
    /// far reads as absent from now on, and the object gets a new instance id.
    void renew_identity();

    mutable detail::RefBlock* block_ = nullptr;
    std::uint64_t instance_id_;
};

namespace detail {
class RefBlock {
  public:
    EngineObject* target = nullptr;
    std::uint32_t count = 0;  // Refs pointing here, plus one while the target is alive

    void retain() { ++count; }
    /// Out of line: freeing inside inlined Ref code trips GCC's use-after-free analysis.
    void release();

    /// A block with no target and no count, from the free list when it holds one.
    static RefBlock* make();
    /// Fills this thread's free list up to `count` blocks.
    static void reserve(std::size_t count);
};
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : block_(target ? target->ref_block() : nullptr) {
        if (block_) block_->retain();
    }
    Ref(T& target) : Ref(&target) {}
    Ref(const Ref& o) : block_(o.block_) {
        if (block_) block_->retain();
    }
    Ref(Ref&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    ~Ref() {
        if (block_) block_->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(block_, o.block_);
        return *this;
    }

    /// The target, or nullptr once it has been destroyed (or when never set).
    T* get() const {
        if (!block_ || !block_->target) return nullptr;
        // Every Ref<T> was made from a T*, so the target's dynamic type is T or derived from it.
        return static_cast<T*>(block_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

  private:
    template <class U>
    friend class Ref;
    detail::RefBlock* block_ = nullptr;
};

/// Reference to a component type found only by a runtime cast (for references to any component).
template <class T, class U>
T* ref_cast(const Ref<U>& r) {
    return dynamic_cast<T*>(r.get());
}

/// A Ref for callbacks that may outlive their component (see the top of this header).
template <class T>
class WeakHandle {
  public:
    explicit WeakHandle(T* target) : ref_(std::make_shared<const Ref<T>>(target)) {}
    T* get() const { return ref_->get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    std::shared_ptr<const Ref<T>> ref_;
};

}  // namespace fr
