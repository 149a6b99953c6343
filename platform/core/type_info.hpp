/*
 * Turns typed member pointers into type-erased functions, so that code holding just a void* or an
 * EngineObject can read, write, copy, clamp or call members of T. TypeRegistry::add stores a
 * TypeDesc without fields, wraps it in a TypeInfo and passes that to T::describe, whose chained
 * calls append fields and operations. The range setters act on the field appended last, so they
 * must follow it directly. The stored functions cast their void* straight back to T*, so callers
 * must pass the address of the T itself, as component_to_object yields. described() runs the same
 * describe without a registry.
 */
#pragma once
// TypeInfo<T>: the builder a type's describe() fills (see type_registry.hpp).

#include <cassert>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

#include "platform/core/field_codec.hpp"
#include "platform/core/type_registry.hpp"

namespace fr {

namespace detail {
// Strips const and references first, so a const std::string& parameter counts as text. The bool
// test leads because std::is_integral also holds for bool. The static_assert depends on A, so it
// fires just when an unsupported type is used.
template <class A>
constexpr ArgKind arg_kind_of() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::boolean;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return ArgKind::integer;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::number;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::text;
    else if constexpr (std::is_same_v<D, Ref<SceneObject>> || std::is_same_v<D, SceneObject*>)
        return ArgKind::object;
    else
        static_assert(sizeof(A) == 0, "operations take bool, int, float, std::string or a scene object");
}

// Converts an operation's argument to its parameter type. An argument of a kind the branch does
// not handle yields a default (false, 0, empty or null) instead of an error, and the operation is
// still called. The result is a value, so a method taking a const reference binds to a temporary
// that lives until the call ends.
template <class A>
std::decay_t<A> from_op_arg(const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        if (auto* i = std::get_if<int>(&arg)) return *i != 0;
        return false;
    } else if constexpr (std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        return D{};
    } else if constexpr (std::is_integral_v<D>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
        return 0;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        return 0;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return {};
    } else if constexpr (std::is_same_v<D, SceneObject*>) {
        if (auto* r = std::get_if<Ref<SceneObject>>(&arg)) return r->get();
        return nullptr;
    } else {
        if (auto* r = std::get_if<Ref<SceneObject>>(&arg)) return *r;
        return {};
    }
}
/// What an editor range can clamp: numbers (not flags) and vectors of numbers, element by element.
template <class M>
struct RangeClamp {
    static constexpr bool supported = false;
};

// Works in double so that one FieldRange serves integers and floating-point types alike; the value
// goes back to M just when the clamp moved it.
template <class M>
requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) struct RangeClamp<M> {
    static constexpr bool supported = true;
    static void apply(M& value, const FieldRange& range, const std::string& name,
                      std::vector<ClampedValue>& out) {
        const double read = static_cast<double>(value);
        // lowest() rather than min(): for a floating-point M, min() is the smallest positive
        // normal value, not the most negative one.
        double used = range.clamp(read, static_cast<double>(std::numeric_limits<M>::lowest()),
                                  static_cast<double>(std::numeric_limits<M>::max()));
        if (used == read) return;
        // Rounds before the cast, which would otherwise truncate: a clamp result of 0.5 becomes 1
        // in an int field, not 0.
        if constexpr (std::is_integral_v<M>) used = std::round(used);
        value = static_cast<M>(used);
        // Recorded after the cast back to M, so the entry shows what the field now holds,
        // including rounding and float precision.
        out.push_back({name, read, static_cast<double>(value), std::is_same_v<M, float>});
    }
};

// Elements are clamped independently against the same range and reported under their own suffix: a
// field named offset holding {-1, 5} with the range 0 to 10 becomes {0, 5} and adds one entry,
// offset.x, with -1 read and 0 used.
template <>
struct RangeClamp<Vec2> {
    static constexpr bool supported = true;
    static void apply(Vec2& v, const FieldRange& r, const std::string& name, std::vector<ClampedValue>& out) {
        RangeClamp<float>::apply(v.x, r, name + ".x", out);
        RangeClamp<float>::apply(v.y, r, name + ".y", out);
    }
};

template <>
struct RangeClamp<Vec3> {
    static constexpr bool supported = true;
    static void apply(Vec3& v, const FieldRange& r, const std::string& name, std::vector<ClampedValue>& out) {
        RangeClamp<float>::apply(v.x, r, name + ".x", out);
        RangeClamp<float>::apply(v.y, r, name + ".y", out);
        RangeClamp<float>::apply(v.z, r, name + ".z", out);
    }
};
}  // namespace detail

template <class T>
class TypeInfo {
  public:
    explicit TypeInfo(TypeDesc& desc) : desc_(desc) {}

    /// A level-data field. `member` may belong to a base class of T.
    template <class M, class B>
    TypeInfo& field(std::string name, M B::*member) {
        // B is deduced as the class that declares the member, so for an inherited member it is the
        // base, not T.
        static_assert(std::is_base_of_v<B, T>, "the field must belong to the type or a base of it");
        assert(!desc_.field(name) && "field registered twice");
        FieldDesc f;
        f.name = std::move(name);
        f.kind = FieldCodec<M>::kind;
        // The lambdas hold the member pointer by value and no reference to the desc, so the
        // FieldDesc can move when the vector grows.
        f.read = [member](void* o, const Json& j, LoadContext& ctx) {
            return FieldCodec<M>::read(j, static_cast<T*>(o)->*member, ctx);
        };
        f.write = [member](const void* o) { return FieldCodec<M>::write(static_cast<const T*>(o)->*member); };
        f.copy = [member](void* to, const void* from) {
            FieldCodec<M>::copy(static_cast<T*>(to)->*member, static_cast<const T*>(from)->*member);
        };
        f.remap = [member](void* o, const RefRemap& r) {
            FieldCodec<M>::remap(static_cast<T*>(o)->*member, r);
        };
        // For other types f.clamp stays empty, which last_range asserts on and apply_field_ranges
        // skips. The lambda takes its own copy of the name because f is moved into the vector
        // below.
        if constexpr (detail::RangeClamp<M>::supported) {
            f.clamp = [member, name = f.name](void* o, const FieldRange& r, std::vector<ClampedValue>& out) {
                detail::RangeClamp<M>::apply(static_cast<T*>(o)->*member, r, name, out);
            };
        }
        desc_.fields.push_back(std::move(f));
        return *this;
    }

    /// The editor's range of the field registered just before (inclusive; see field_range.hpp).
    TypeInfo& range(double min_value, double max_value) {
        assert(min_value <= max_value && "a range's minimum lies above its maximum");
        // Both lines reach the same FieldRange, so the setters can be chained and a later bound
        // replaces an earlier one: range(0, 100).max(50) ends as 0 to 50.
        last_range().min = min_value;
        last_range().max = max_value;
        return *this;
    }
    /// Only a lower bound for the field registered just before.
    TypeInfo& min(double min_value) {
        last_range().min = min_value;
        return *this;
    }
    /// Only an upper bound for the field registered just before.
    TypeInfo& max(double max_value) {
        last_range().max = max_value;
        return *this;
    }
    /// The editor's increment for the field registered just before (the loader does not round).
    TypeInfo& step(double increment) {
        last_range().step = increment;
        return *this;
    }

    /// Read-only run-time state held in a member the code writes (see type_registry.hpp).
    template <class M, class B>
    requires(!std::is_function_v<M>) TypeInfo& state(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the state must belong to the type or a base of it");
        // The explicit return type hands out a reference, so a large member is not copied before
        // it is written as JSON. The constraint above is needed because M B::* also matches member
        // functions.
        return add_state<M>(std::move(name), [member](const T& o) -> const M& { return o.*member; });
    }

    /// Read-only run-time state given by a const getter.
    template <class R, class B>
    TypeInfo& state(std::string name, R (B::*getter)() const) {
        static_assert(std::is_base_of_v<B, T>, "the getter must belong to the type or a base of it");
        return add_state<std::decay_t<R>>(std::move(name), [getter](const T& o) { return (o.*getter)(); });
    }

    /// Read-only run-time state computed by `get(const T&)`.
    template <class F>
    requires std::is_invocable_v<F, const T&> TypeInfo& state(std::string name, F get) {
        using R = std::decay_t<std::invoke_result_t<F, const T&>>;
        // A data-member pointer can be invoked on a const T& too, but the M B::* overload is more
        // specialised and wins for it.
        return add_state<R>(std::move(name), std::move(get));
    }

    /// An operation without argument that level data may call.
    template <class R, class B>
    TypeInfo& call(std::string name, R (B::*fn)()) {
        static_assert(std::is_base_of_v<B, T>);
        CallDesc c;
        c.name = std::move(name);
        c.arg = ArgKind::none;
        // The operation's return value is discarded, and an argument passed anyway is ignored.
        c.invoke = [fn](EngineObject& target, const OpArg&) { (cast(target).*fn)(); };
        desc_.calls.push_back(std::move(c));
        return *this;
    }

    /// An operation with one argument.
    template <class R, class B, class A>
    TypeInfo& call(std::string name, R (B::*fn)(A)) {
        static_assert(std::is_base_of_v<B, T>);
        CallDesc c;
        c.name = std::move(name);
        // The kind and the conversion below both derive from A, so the advertised argument and the
        // one the method receives cannot drift apart.
        c.arg = detail::arg_kind_of<A>();
        c.invoke = [fn](EngineObject& target, const OpArg& arg) {
            (cast(target).*fn)(detail::from_op_arg<A>(arg));
        };
        desc_.calls.push_back(std::move(c));
        return *this;
    }

    TypeDesc& desc() { return desc_; }

  private:
    // Finds the field that a range setter applies to. The reference points into desc_.fields and
    // is valid until the next registration, so it must not be kept.
    FieldRange& last_range() {
        assert(!desc_.fields.empty() && desc_.fields.back().clamp && !desc_.fields.back().read_only &&
               "a range follows the level-data number (or vector) field it bounds");
        FieldDesc& f = desc_.fields.back();
        // Created on first use, so a field without a range setter keeps an empty optional and is
        // skipped when ranges are applied.
        if (!f.range) f.range = FieldRange{};
        return *f.range;
    }

    // Builds a FieldDesc whose one working function is write: read answers with an error message,
    // and copy and remap do nothing. State shares the fields list, so its names must differ from
    // field names as well.
    template <class R, class G>
    TypeInfo& add_state(std::string name, G get) {
        assert(!desc_.field(name) && "field or state registered twice");
        FieldDesc f;
        f.name = std::move(name);
        f.kind = FieldCodec<R>::kind;
        f.read_only = true;
        f.read = [](void*, const Json&, LoadContext&) -> std::string {
            return "is run-time state, read-only; level data cannot set it";
        };
        f.write = [get](const void* o) { return FieldCodec<R>::write(get(*static_cast<const T*>(o))); };
        // A copy starts with its own fresh state.
        f.copy = [](void*, const void*) {};
        f.remap = [](void*, const RefRemap&) {};
        desc_.fields.push_back(std::move(f));
        return *this;
    }

    // Unchecked downcast: the target must really be a T. For components it goes through Component,
    // so the conversion names the base that T is reached by.
    static T& cast(EngineObject& target) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T&>(static_cast<Component&>(target));
        else
            return static_cast<T&>(target);
    }
    // Held by reference, so the desc must outlive the builder and stay in place while describe
    // runs.
    TypeDesc& desc_;
};

/// T's description (fields, ranges, operations) without a registry: for code that edits fields
/// the way an editor does and must apply the declared ranges before validate().
template <class T>
const TypeDesc& described() {
    // Built once per T on first use. The name stays empty because no registration supplies one.
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.type = std::type_index(typeid(T));
        TypeInfo<T> info(d);
        T::describe(info);
        return d;
    }();
    return desc;
}

/// Moves T's ranged fields of `object` into their ranges, with the loader's warning naming
/// `type_name` and the object (see apply_field_ranges).
template <class T>
std::vector<ClampedValue> apply_declared_ranges(T& object, std::string_view type_name) {
    // A copy, because the shared description is const and has no name for the warning to show.
    TypeDesc named = described<T>();
    named.name = std::string(type_name);
    std::string object_name;
    if constexpr (std::is_base_of_v<Component, T>) object_name = object.object().name();
    return apply_field_ranges(named, &object, object_name);
}

// The check for a second registration goes by type, not by name. With asserts disabled, the
// existing description is returned and the new name is dropped.
template <class T>
TypeDesc& TypeRegistry::add(std::string name) {
    if (const TypeDesc* existing = find(typeid(T))) {
        assert(false && "type registered twice");
        return const_cast<TypeDesc&>(*existing);
    }
    TypeDesc d;
    d.name = std::move(name);
    d.type = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Component, T>) {
        d.is_component = true;
        // A component without a default constructor is still registered, but its create_component
        // stays empty.
        if constexpr (std::is_default_constructible_v<T>)
            d.create_component = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        // The cast to T* happens before the type is erased, because under multiple inheritance a T
        // and its Component base can have different addresses.
        d.component_to_object = [](Component* c) -> void* { return static_cast<T*>(c); };
    }
    // Inserted before describe runs, so the builder writes to the stored desc at its final
    // address. Name and type must be set by now, since insert indexes by them.
    TypeDesc& stored = insert(std::move(d));
    TypeInfo<T> info(stored);
    T::describe(info);
    return stored;
}

}  // namespace fr
