#pragma once
// FieldCodec<T>: how a level-data field of C++ type T is read from JSON, written back (reports),
// copied (instantiate) and re-pointed (references inside a copied tree).
//
// JSON forms:
//   bool            true / false
//   int             a whole number (2.5 is refused)
//   float, double   any number
//   std::string     a string
//   Vec2 / Vec3     [x, y(, z)] or {"x":…, "y":…, "z":…}
//   Quat            Euler degrees [x, y, z], or {"x":…, "y":…, "z":…, "w":…}
//   Color           [r, g, b(, a)] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   enum E          a name from EnumNames<E>, or its number
//   LayerMask       a number (the bits) or a list of layer numbers
//   std::vector<T>  a list of T
//   Ref<SceneObject> null, {"ref": "id"} (an object of the file) or {"template": "id"} (a spawn
//                   template of the file)
//   Ref<C> (C a component type) null or {"ref": "id"}: the first component of type C on that
//                   object, or {"ref": "id", "component": "TypeName"}
//   Asset<T>        a path under the assets folder, checked to exist ("" = none)
//   Event<…>        a list of calls: {"target": "id", "call": "Op", "component"?: "Type", "arg"?: v}
// read() returns "" or a message saying what was expected and what was found.

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/asset.hpp"
#include "platform/core/event.hpp"
#include "platform/core/layer_mask.hpp"
#include "platform/core/load_context.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/math/color.hpp"
#include "platform/math/quat.hpp"

namespace fr {

/// Specialise for each enum that level data names:
///   template <> struct EnumNames<Mode> { static constexpr std::pair<Mode, const char*> values[] = {…}; };
template <class E>
struct EnumNames;

/// The JSON type name used in messages ("a number", "a string", …).
std::string describe_json(const Json& j);

namespace codec_detail {
std::string read_float(const Json& j, double& out);
std::string read_int(const Json& j, long long& out);
std::string read_vec(const Json& j, float* out, int n);
std::string read_color(const Json& j, Color& out);
std::string read_object_ref(const Json& j, LoadContext& ctx, SceneObject*& out, std::string* component_name);
std::string read_calls(const Json& j, LoadContext& ctx, std::vector<PersistentCall>& out);
Json write_calls(const std::vector<PersistentCall>& calls);
/// The component registered as `named` on o, or nullptr.
Component* find_named_component(const SceneObject& o, const std::string& named, const TypeRegistry& registry);
/// The registered name of a type, or its C++ name.
std::string type_display_name(const std::type_info& type, const TypeRegistry& registry);
}  // namespace codec_detail

template <class T, class = void>
struct FieldCodec;

template <class T>
struct FieldCodecDefaults {
    static void copy(T& to, const T& from) { to = from; }
    static void remap(T&, const RefRemap&) {}
};

template <>
struct FieldCodec<bool> : FieldCodecDefaults<bool> {
    static constexpr const char* kind = "true or false";
    static std::string read(const Json& j, bool& out, LoadContext&) {
        if (!j.is_boolean()) return "expected true or false, found " + describe_json(j);
        out = j.get<bool>();
        return {};
    }
    static Json write(const bool& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : FieldCodecDefaults<T> {
    static constexpr const char* kind = "a whole number";
    static std::string read(const Json& j, T& out, LoadContext&) {
        long long v = 0;
        if (auto e = codec_detail::read_int(j, v); !e.empty()) return e;
        out = static_cast<T>(v);
        return {};
    }
    static Json write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> : FieldCodecDefaults<T> {
    static constexpr const char* kind = "a number";
    static std::string read(const Json& j, T& out, LoadContext&) {
        double v = 0;
        if (auto e = codec_detail::read_float(j, v); !e.empty()) return e;
        out = static_cast<T>(v);
        return {};
    }
    static Json write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> : FieldCodecDefaults<std::string> {
    static constexpr const char* kind = "a string";
    static std::string read(const Json& j, std::string& out, LoadContext&) {
        if (!j.is_string()) return "expected a string, found " + describe_json(j);
        out = j.get<std::string>();
        return {};
    }
    static Json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> : FieldCodecDefaults<Vec2> {
    static constexpr const char* kind = "[x, y]";
    static std::string read(const Json& j, Vec2& out, LoadContext&) {
        return codec_detail::read_vec(j, &out.x, 2);
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> : FieldCodecDefaults<Vec3> {
    static constexpr const char* kind = "[x, y, z]";
    static std::string read(const Json& j, Vec3& out, LoadContext&) {
        return codec_detail::read_vec(j, &out.x, 3);
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Quat> : FieldCodecDefaults<Quat> {
    static constexpr const char* kind = "Euler degrees [x, y, z]";
    static std::string read(const Json& j, Quat& out, LoadContext&) {
        if (j.is_object() && j.contains("w")) {
            float q[4];
            Json arr =
                Json::array({j.value("x", 0.0), j.value("y", 0.0), j.value("z", 0.0), j.value("w", 1.0)});
            if (auto e = codec_detail::read_vec(arr, q, 4); !e.empty()) return e;
            out = Quat{q[0], q[1], q[2], q[3]}.normalized();
            return {};
        }
        Vec3 e;
        if (auto err = codec_detail::read_vec(j, &e.x, 3); !err.empty()) return err;
        out = Quat::from_euler(e);
        return {};
    }
    static Json write(const Quat& q) {
        Vec3 e = q.euler();
        return Json::array({e.x, e.y, e.z});
    }
};

template <>
struct FieldCodec<Color> : FieldCodecDefaults<Color> {
    static constexpr const char* kind = "a colour [r, g, b, a] or \"#rrggbb\"";
    static std::string read(const Json& j, Color& out, LoadContext&) {
        return codec_detail::read_color(j, out);
    }
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldCodec<LayerMask> : FieldCodecDefaults<LayerMask> {
    static constexpr const char* kind = "a layer mask (bits, or a list of layers)";
    static std::string read(const Json& j, LayerMask& out, LoadContext&) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            long long v = j.get<long long>();
            if (v < 0 || v > 0xFFFFFFFFLL) return "a layer mask's bits must fit 32 bits";
            out.bits = static_cast<std::uint32_t>(v);
            return {};
        }
        if (j.is_array()) {
            out.bits = 0;
            for (const auto& e : j) {
                if (!e.is_number_integer() || e.get<int>() < 0 || e.get<int>() > 31)
                    return "layer numbers are 0..31, found " + e.dump();
                out.bits |= 1u << e.get<int>();
            }
            return {};
        }
        return "expected a layer mask (a number or a list of layers), found " + describe_json(j);
    }
    static Json write(const LayerMask& m) { return m.bits; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : FieldCodecDefaults<E> {
    static constexpr const char* kind = "a name";
    static std::string read(const Json& j, E& out, LoadContext&) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            std::vector<std::string> names;
            for (const auto& [value, name] : EnumNames<E>::values) {
                if (s == name) {
                    out = value;
                    return {};
                }
                names.emplace_back(name);
            }
            std::string near = nearest_name(s, names);
            return "unknown value \"" + s + "\"" + (near.empty() ? "" : "; did you mean \"" + near + "\"?");
        }
        if (j.is_number_integer()) {
            int v = j.get<int>();
            for (const auto& entry : EnumNames<E>::values)
                if (static_cast<int>(entry.first) == v) {
                    out = entry.first;
                    return {};
                }
            return "no value numbered " + std::to_string(v);
        }
        return "expected a name, found " + describe_json(j);
    }
    static Json write(const E& v) {
        for (const auto& [value, name] : EnumNames<E>::values)
            if (value == v) return name;
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* kind = "a list";
    static std::string read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return std::string("expected a list, found ") + describe_json(j);
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (auto e = FieldCodec<T>::read(j[i], items[i], ctx); !e.empty())
                return "item [" + std::to_string(i) + "]: " + e;
        out = std::move(items);
        return {};
    }
    static Json write(const std::vector<T>& v) {
        Json arr = Json::array();
        for (const auto& x : v) arr.push_back(FieldCodec<T>::write(x));
        return arr;
    }
    static void copy(std::vector<T>& to, const std::vector<T>& from) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<T>::copy(to[i], from[i]);
    }
    static void remap(std::vector<T>& v, const RefRemap& r) {
        for (auto& x : v) FieldCodec<T>::remap(x, r);
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* kind = "a reference {\"ref\": id} or null";
    static std::string read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        SceneObject* o = nullptr;
        std::string component_name;
        if (auto e = codec_detail::read_object_ref(j, ctx, o, &component_name); !e.empty()) return e;
        if (!o) {  // a reference into a level left out of this load
            out = {};
            return {};
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = Ref<SceneObject>(o);
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Ref fields hold scene objects or components");
            T* typed = component_name.empty() ? o->get_component<T>()
                                              : dynamic_cast<T*>(codec_detail::find_named_component(
                                                    *o, component_name, ctx.registry()));
            if (!typed)
                return "object '" + o->name() + "' has no " +
                       (component_name.empty() ? codec_detail::type_display_name(typeid(T), ctx.registry())
                                               : component_name) +
                       " component";
            out = Ref<T>(typed);
        }
        return {};
    }
    static Json write(const Ref<T>& r) {
        if (!r) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>)
            return r->name();
        else
            return r->object().name();
    }
    static void copy(Ref<T>& to, const Ref<T>& from) { to = from; }
    static void remap(Ref<T>& ref, const RefRemap& r) {
        if (T* t = ref.get()) ref = Ref<T>(static_cast<T*>(r.map(t)));
    }
};

template <class T>
struct FieldCodec<Asset<T>> : FieldCodecDefaults<Asset<T>> {
    static constexpr const char* kind = "an asset path";
    static std::string read(const Json& j, Asset<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.path.clear();
            return {};
        }
        if (!j.is_string()) return "expected an asset path, found " + describe_json(j);
        std::string path = j.get<std::string>();
        if (!path.empty())
            if (auto e = ctx.check_asset(path); !e.empty()) return e;
        out.path = std::move(path);
        return {};
    }
    static Json write(const Asset<T>& a) { return a.path; }
};

template <class... Args>
struct FieldCodec<Event<Args...>> {
    static constexpr const char* kind = "a list of calls";
    static std::string read(const Json& j, Event<Args...>& out, LoadContext& ctx) {
        return codec_detail::read_calls(j, ctx, out.persistent);
    }
    static Json write(const Event<Args...>& e) { return codec_detail::write_calls(e.persistent); }
    static void copy(Event<Args...>& to, const Event<Args...>& from) { to.persistent = from.persistent; }
    static void remap(Event<Args...>& e, const RefRemap& r) {
        for (auto& c : e.persistent)
            if (EngineObject* t = c.target.get()) c.target = Ref<EngineObject>(r.map(t));
    }
};

}  // namespace fr
