#pragma once
// Event<Args...>: a listener list filled from level data and by code, raised synchronously.
//
// Level data lists calls as {"target": id, "call": "BT_Restart"} with an optional "component"
// (type name) and an optional fixed "arg". Those persistent calls run first, in file order, then
// the listeners added by code, in the order they were added. A persistent call to an operation
// that takes one argument and has no fixed "arg" receives the event's own (first) argument.
// A call whose target has been destroyed is skipped. Raising uses the list as it stood when the
// raise began: a listener added during a raise is first called by the next one, and one removed
// during a raise is still called by it (and by raises already under way) — without copying the
// list, so raising allocates nothing. Code listeners live in blocks of their own, so a listener
// that adds another while it runs is not moved under its own feet; removed ones are dropped once
// no raise is running.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/op_arg.hpp"
#include "platform/core/ref.hpp"

namespace fr {

struct PersistentCall {
    Ref<EngineObject> target;
    const CallDesc* call = nullptr;
    OpArg arg;
    bool has_arg = false;
};

void invoke_persistent(const PersistentCall& call, const OpArg& dynamic_arg);

template <class A>
OpArg to_op_arg(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return a;
    else if constexpr (std::is_integral_v<D>)
        return static_cast<int>(a);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<float>(a);
    else if constexpr (std::is_convertible_v<D, std::string>)
        return std::string(a);
    else
        return std::monostate{};
}

template <class... Args>
class Event {
  public:
    std::vector<PersistentCall> persistent;

    /// Adds a listener; returns a token for remove_listener.
    int add_listener(std::function<void(Args...)> fn) {
        int token = next_token_++;
        auto l = std::make_unique<Listener>();
        l->token = token;
        l->fn = std::move(fn);
        l->added = ++serial_;
        listeners_.push_back(std::move(l));
        return token;
    }
    void remove_listener(int token) {
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i]->token == token && listeners_[i]->removed == 0) {
                remove_at(i);
                return;
            }
    }
    void remove_all_listeners() {
        for (std::size_t i = listeners_.size(); i-- > 0;)
            if (listeners_[i]->removed == 0) remove_at(i);
    }
    std::size_t listener_count() const {
        std::size_t live = 0;
        for (const auto& l : listeners_) live += l->removed == 0 ? 1 : 0;
        return persistent.size() + live;
    }

    void invoke(Args... args) const {
        OpArg dynamic;
        if constexpr (sizeof...(Args) >= 1) dynamic = first_arg(args...);
        if (!persistent.empty()) {
            // A call may edit the list: run a copy. Short lists are copied onto the stack, so an
            // event raised every physics step (a slider's value) allocates nothing.
            if (persistent.size() <= k_inline_calls) {
                std::array<PersistentCall, k_inline_calls> calls;
                const std::size_t n = persistent.size();
                std::copy_n(persistent.begin(), n, calls.begin());
                for (std::size_t i = 0; i < n; ++i) invoke_persistent(calls[i], dynamic);
            } else {
                auto calls = persistent;
                for (const auto& c : calls) invoke_persistent(c, dynamic);
            }
        }
        if (!listeners_.empty()) {
            // The list as it stood now: listeners added before this serial and not removed
            // before it. Index loop: a listener may add (appended) or remove (marked) others.
            const std::uint64_t began = ++serial_;
            ++raising_;
            for (std::size_t i = 0; i < listeners_.size(); ++i) {
                Listener& l = *listeners_[i];
                if (l.added < began && (l.removed == 0 || l.removed > began)) l.fn(args...);
            }
            if (--raising_ == 0) drop_removed();
        }
    }

  private:
    void remove_at(std::size_t i) {
        if (raising_ == 0) {
            listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        listeners_[i]->removed = ++serial_;
        has_removed_ = true;
    }
    void drop_removed() const {
        if (!has_removed_) return;
        has_removed_ = false;
        std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return l->removed != 0; });
    }

    static constexpr std::size_t k_inline_calls = 8;
    template <class A, class... Rest>
    static OpArg first_arg(const A& a, const Rest&...) {
        return to_op_arg(a);
    }
    struct Listener {
        int token = 0;
        std::function<void(Args...)> fn;
        std::uint64_t added = 0;    // serial of the add
        std::uint64_t removed = 0;  // serial of the removal during a raise (0: listening)
    };
    // Mutable: a raise (const) drops listeners removed while it ran.
    mutable std::vector<std::unique_ptr<Listener>> listeners_;
    mutable std::uint64_t serial_ = 0;
    mutable int raising_ = 0;
    mutable bool has_removed_ = false;
    int next_token_ = 1;
};

}  // namespace fr
