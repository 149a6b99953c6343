#pragma once
// Multicast<Args...>: the ordered subscriber list of a static event hub.
//
// What: the publisher layer's hubs (analytics, mediation, consent, attribution) are static classes
// whose events are lists of handlers called in subscription order. Multicast is that list.
//
// Handlers and their identity:
//   - subscribe(fn) takes any callable and returns a Token; unsubscribe(token) removes exactly
//     that subscription.
//   - subscribe(object, &Class::member) is identified by the (object, member) pair; unsubscribe
//     with the same pair removes the most recently added occurrence of it. Subscribing the same
//     pair twice calls it twice per raise.
//   - subscribe(owner, fn) ties a callable to an engine object's lifetime (identified by token).
// Subscribers that are engine objects (components, scene objects) are held weakly: once the
// object has been destroyed its handlers are skipped and dropped. So a hub that outlives a World
// (tests make many) never calls into a freed component.
//
// Raising: raise(args...) calls the list as it stood when the raise began. A handler added during
// a raise runs from the next raise on; a handler removed during a raise still runs in this one.
// Raising an empty list does nothing. Exceptions thrown by a handler are not caught: they stop
// the remaining handlers of that raise.
//
// Single-threaded (main thread), like the rest of the engine. Header-only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/ref.hpp"

namespace fr {

template <class... Args>
class Multicast {
  public:
    using Handler = std::function<void(Args...)>;
    /// Identifies one subscription of one list; never 0.
    using Token = std::uint64_t;

    Multicast() = default;
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    /// Adds a callable; identified by the returned token only.
    Token subscribe(Handler fn) { return add(std::move(fn), Key{}, nullptr); }

    /// Adds a callable that is skipped and dropped once `owner` has been destroyed.
    Token subscribe(EngineObject& owner, Handler fn) { return add(std::move(fn), Key{}, &owner); }

    /// Adds `object.*member`; identified by the (object, member) pair.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, C&, Args...> Token
    subscribe(C& object, M member) {
        C* target = &object;
        Handler fn = [target, member](Args... args) { (target->*member)(args...); };
        EngineObject* weak = nullptr;
        if constexpr (std::is_base_of_v<EngineObject, C>) weak = &object;
        return add(std::move(fn), make_key(&object, member), weak);
    }

    /// Removes the subscription made with `token`. False when there is none.
    bool unsubscribe(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->token == token) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    /// Removes the most recently added occurrence of (object, member). False when there is none.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    bool unsubscribe(C& object, M member) {
        const Key key = make_key(&object, member);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->key == key && it->alive()) {
                entries_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    /// True when (object, member) is subscribed at least once.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    bool contains(C& object, M member) const {
        const Key key = make_key(&object, member);
        for (const Entry& e : entries_)
            if (e.key == key && e.alive()) return true;
        return false;
    }

    /// Calls every handler of the list as it stands now, in subscription order.
    void raise(Args... args) {
        prune();
        if (entries_.empty()) return;
        // A copy: handlers may subscribe or unsubscribe while the raise runs.
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!e.alive()) continue;  // destroyed by an earlier handler
            e.fn(args...);
        }
    }

    /// Subscriptions whose owner (if any) is still alive.
    std::size_t size() const {
        std::size_t n = 0;
        for (const Entry& e : entries_)
            if (e.alive()) ++n;
        return n;
    }
    bool empty() const { return size() == 0; }
    /// Removes every subscription.
    void clear() { entries_.clear(); }

  private:
    // Identity of an (object, member) pair: the object's address, the member pointer's type and
    // its bytes. An empty key (object null) never matches a pair.
    struct Key {
        const void* object = nullptr;
        const std::type_info* member_type = nullptr;
        std::array<unsigned char, 32> member_bytes{};
        bool operator==(const Key& o) const {
            return object != nullptr && object == o.object && member_type != nullptr &&
                   o.member_type != nullptr &&
                   std::type_index(*member_type) == std::type_index(*o.member_type) &&
                   member_bytes == o.member_bytes;
        }
    };

    struct Entry {
        Token token = 0;
        Handler fn;
        Key key;
        Ref<EngineObject> owner;
        bool weak_bound = false;
        bool alive() const { return !weak_bound || owner; }
    };

    template <class C, class M>
    static Key make_key(C* object, M member) {
        static_assert(sizeof(M) <= 32, "member pointer larger than expected");
        Key k;
        k.object = static_cast<const void*>(object);
        k.member_type = &typeid(M);
        std::memcpy(k.member_bytes.data(), &member, sizeof(M));
        return k;
    }

    Token add(Handler fn, Key key, EngineObject* owner) {
        Entry e;
        e.token = next_token_++;
        e.fn = std::move(fn);
        e.key = key;
        if (owner) {
            e.owner = Ref<EngineObject>(owner);
            e.weak_bound = true;
        }
        entries_.push_back(std::move(e));
        return entries_.back().token;
    }

    void prune() {
        std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
    }

    std::vector<Entry> entries_;
    Token next_token_ = 1;
};

}  // namespace fr
