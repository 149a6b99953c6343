#pragma once
// Event<Args...>: a listener list filled from level data and by code, raised synchronously.
//
// Level data lists calls as {"target": id, "call": "BT_Restart"} with an optional "component"
// (type name) and an optional fixed "arg". Those persistent calls run first, in file order, then
// the listeners added by code, in the order they were added. A persistent call to an operation
// that takes one argument and has no fixed "arg" receives the event's own (first) argument.
// A call whose target has been destroyed is skipped. Raising uses the list as it stood when the
// raise began.

#include <algorithm>
#include <array>
#include <functional>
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
        listeners_.push_back({token, std::move(fn)});
        return token;
    }
    void remove_listener(int token) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->token == token) {
                listeners_.erase(it);
                return;
            }
    }
    void remove_all_listeners() { listeners_.clear(); }
    std::size_t listener_count() const { return persistent.size() + listeners_.size(); }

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
            auto copy = listeners_;
            for (auto& l : copy) l.fn(args...);
        }
    }

  private:
    static constexpr std::size_t k_inline_calls = 8;
    template <class A, class... Rest>
    static OpArg first_arg(const A& a, const Rest&...) {
        return to_op_arg(a);
    }
    struct Listener {
        int token;
        std::function<void(Args...)> fn;
    };
    std::vector<Listener> listeners_;
    int next_token_ = 1;
};

}  // namespace fr
