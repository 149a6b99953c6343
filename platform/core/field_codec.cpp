/*
 * Turns parsed JSON from level data into C++ values and does the type-independent work behind the
 * FieldCodec templates. The readers share one contract: an empty string means success, anything
 * else is a message, which callers may prefix with the place, as in "call [2]: ". References and
 * calls are resolved through the LoadContext, so the objects they name must be known to it by
 * then; a target in a level left out of the load is no error. Calls are bound to registry entries
 * while reading, and invoke_persistent later runs them without looking up names.
 */
#include "platform/core/field_codec.hpp"

#include <cmath>

#include "platform/core/json_reader.hpp"

namespace fr {

// Strings and numbers are shown with an excerpt of their value. Lists and objects are named by
// kind alone, so a message does not grow with their contents.
std::string describe_json(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "the string " + json_excerpt(j);
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "the number " + json_excerpt(j);
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

namespace codec_detail {

// out is assigned before the finite test, so it may hold an infinity when a message is returned;
// use it only after an empty result.
std::string read_float(const Json& j, double& out) {
    if (!j.is_number()) return "expected a number, found " + describe_json(j);
    out = j.get<double>();
    if (!std::isfinite(out)) return "expected a finite number";
    return {};
}

std::string read_int(const Json& j, long long& out) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        out = j.get<long long>();
        return {};
    }
    // A float without a fraction counts as whole: 3.0 gives 3, while 2.5 falls through to the
    // message. The 9e15 bound lies just under 2^53, up to which a double holds each whole number
    // exactly, and it keeps the cast within long long.
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::floor(d) == d && std::fabs(d) < 9e15) {
            out = static_cast<long long>(d);
            return {};
        }
    }
    return "expected a whole number, found " + describe_json(j);
}

// out needs room for n floats, and n may be at most 4 because names has four entries. The vector
// codecs pass &out.x, which relies on the members lying next to each other in x, y, z order.
// Elements are stored as they are read, so a failure can leave out partly changed.
std::string read_vec(const Json& j, float* out, int n) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n)
            return "expected a list of " + std::to_string(n) + " numbers, found " + std::to_string(j.size());
        for (int i = 0; i < n; ++i) {
            double v = 0;
            if (auto e = read_float(j[static_cast<std::size_t>(i)], v); !e.empty())
                return std::string(names[i]) + ": " + e;
            out[i] = static_cast<float>(v);
        }
        return {};
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            double v = 0;
            auto it = j.find(names[i]);
            // A member left out counts as 0: {"x": 1, "z": 2} with n = 3 gives 1, 0, 2.
            if (it == j.end()) {
                out[i] = 0;
                continue;
            }
            if (auto e = read_float(*it, v); !e.empty()) return std::string(names[i]) + ": " + e;
            out[i] = static_cast<float>(v);
        }
        // Catches misspelt or surplus members, which the loop above would pass over because it
        // looks up the expected names only. With n = 2, a "z" is refused here.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (int i = 0; i < n; ++i) known |= it.key() == names[i];
            if (!known) return "unknown member \"" + it.key() + "\" in a vector";
        }
        return {};
    }
    return "expected a list of " + std::to_string(n) + " numbers, found " + describe_json(j);
}

std::string read_color(const Json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Converts the two characters at i to a channel: "80" is 128, and 128 / 255 is about
            // 0.502. strtol stops at the first character it cannot use, so end falls short of the
            // terminator for "1g" and the colour is refused.
            auto hex = [&](std::size_t i, float& channel) {
                char* end = nullptr;
                std::string part = s.substr(i, 2);
                long v = std::strtol(part.c_str(), &end, 16);
                if (*end != '\0') return false;
                channel = static_cast<float>(v) / 255.0f;
                return true;
            };
            // Parsed into a local so that out stays untouched when a later channel fails. With the
            // seven-character form, c.a keeps the default that Color gives it.
            Color c;
            bool ok = hex(1, c.r) && hex(3, c.g) && hex(5, c.b) && (s.size() == 7 || hex(7, c.a));
            if (ok) {
                out = c;
                return {};
            }
        }
        return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + json_excerpt(j);
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // The fourth value starts at 1, so a list of three numbers gets alpha 1. Channels are not
        // limited to 0..1: [2, 0, 0] is stored as it stands.
        float v[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            double d = 0;
            if (auto e = read_float(j[i], d); !e.empty())
                return "colour channel " + std::to_string(i) + ": " + e;
            v[i] = static_cast<float>(d);
        }
        out = {v[0], v[1], v[2], v[3]};
        return {};
    }
    return "expected a colour [r, g, b, a] or \"#rrggbb\", found " + describe_json(j);
}

// An empty result does not promise an object: out is null when the id belongs to a level left out
// of this load, so callers must test it before use.
std::string read_object_ref(const Json& j, LoadContext& ctx, SceneObject*& out, std::string* component_name) {
    if (!j.is_object()) return "expected a reference {\"ref\": \"id\"} or null, found " + describe_json(j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "template" && it.key() != "component")
            return "unknown member \"" + it.key() +
                   "\" in a reference (expected \"ref\", \"template\" or \"component\")";
    // component_name is written only if the member is present, so a caller that passes in an empty
    // string can read "still empty" as "no type named". A null pointer means the caller has no use
    // for the name.
    if (auto c = j.find("component"); c != j.end()) {
        if (!c->is_string()) return "\"component\" must be a type name";
        if (component_name) *component_name = c->get<std::string>();
    }
    // Tested before "ref", so "template" wins when a reference has both, and "ref" is then not
    // looked at.
    if (auto t = j.find("template"); t != j.end()) {
        if (!t->is_string()) return "\"template\" must be a template id";
        out = ctx.template_by_id(t->get<std::string>());
        if (!out) return "dangling reference: there is no template with id '" + t->get<std::string>() + "'";
        return {};
    }
    auto r = j.find("ref");
    if (r == j.end() || !r->is_string()) return "a reference needs \"ref\": \"<object id>\"";
    out = ctx.object_by_id(r->get<std::string>());
    if (!out && !ctx.left_out(r->get<std::string>()))
        return "dangling reference: there is no object with id '" + r->get<std::string>() + "'";
    return {};
}

// Compares the registered name of each component's runtime type, so a base type's name does not
// find a component of a derived type. Unregistered types are passed over, and the first match in
// component order wins. The object keeps ownership of the result.
Component* find_named_component(const SceneObject& o, const std::string& named,
                                const TypeRegistry& registry) {
    for (const auto& c : o.components()) {
        const TypeDesc* d = registry.find(dynamic_type(*c));
        if (d && d->name == named) return c.get();
    }
    return nullptr;
}

// The text of type.name() depends on the compiler and may be mangled, so the fallback suits
// messages, not lookups.
std::string type_display_name(const std::type_info& type, const TypeRegistry& registry) {
    const TypeDesc* d = registry.find(type);
    return d ? d->name : std::string(type.name());
}

std::string read_calls(const Json& j, LoadContext& ctx, std::vector<PersistentCall>& out) {
    if (!j.is_array())
        return "expected a list of calls [{\"target\": id, \"call\": name}], found " + describe_json(j);
    // Collected apart from out and moved over at the end, so an error in any entry leaves the
    // field's earlier calls in place.
    std::vector<PersistentCall> calls;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& c = j[i];
        std::string where = "call [" + std::to_string(i) + "]: ";
        if (!c.is_object()) return where + "expected {\"target\": id, \"call\": name}";
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "component" && it.key() != "arg")
                return where + "unknown member \"" + it.key() + "\" (expected target, call, component, arg)";
        if (!c.contains("target") || !c["target"].is_string())
            return where + "\"target\" must be an object id";
        if (!c.contains("call") || !c["call"].is_string())
            return where + "\"call\" must be an operation name";
        std::string target_id = c["target"].get<std::string>();
        std::string op = c["call"].get<std::string>();
        SceneObject* target = ctx.object_by_id(target_id);
        // Skipped entries make the result shorter than the JSON list, so positions in out need not
        // match the numbers in messages.
        if (!target && ctx.left_out(target_id)) continue;  // its level is not part of this load
        if (!target) return where + "dangling reference: there is no object with id '" + target_id + "'";
        std::string component = c.value("component", std::string());

        PersistentCall pc;
        // Gathers the names of the operations considered on this target, from which the error
        // below picks its suggestion.
        std::vector<std::string> known;
        // The object's own operations come first: without "component", a name that both the object
        // and one of its components offer means the object's. pc.call stores the address of a
        // registry entry, so those lists must outlive the calls.
        if (component.empty())
            for (const auto& oc : TypeRegistry::object_calls()) {
                known.push_back(oc.name);
                if (oc.name == op) {
                    pc.target = Ref<EngineObject>(target);
                    pc.call = &oc;
                }
            }
        if (!pc.call) {
            for (const auto& comp : target->components()) {
                const TypeDesc* d = ctx.registry().find(dynamic_type(*comp));
                // Components of unregistered types have no operations to search. When a type is
                // named, the others are skipped as well.
                if (!d || (!component.empty() && d->name != component)) continue;
                for (const auto& dc : d->calls) known.push_back(dc.name);
                // A type's own operation is preferred to a shared one of the same name, and the
                // first component that offers it ends the search.
                if (const CallDesc* call = d->call(op)) {
                    pc.target = Ref<EngineObject>(comp.get());
                    pc.call = call;
                    break;
                }
                // The operations every component has ("enabled") need the type named, so that
                // the call cannot switch a different component of the object than meant.
                if (component.empty()) continue;
                for (const auto& cc : TypeRegistry::component_calls()) {
                    known.push_back(cc.name);
                    if (cc.name == op) {
                        pc.target = Ref<EngineObject>(comp.get());
                        pc.call = &cc;
                    }
                }
                if (pc.call) break;
            }
        }
        // Must come before the general error below, which would say that the operation does not
        // exist, although it only lacks a component name.
        if (!pc.call && component.empty())
            for (const auto& cc : TypeRegistry::component_calls())
                if (cc.name == op)
                    return where + "\"" + op + "\" sets a component's flag: name the component, e.g. " +
                           "{\"target\": \"" + target_id + "\", \"component\": \"<type>\", \"call\": \"" +
                           op + "\", \"arg\": true}";
        if (!pc.call) {
            std::string near = nearest_name(op, known);
            return where + "object '" + target->name() + "' has no operation \"" + op + "\"" +
                   (component.empty() ? "" : " on " + component) +
                   (near.empty() ? "" : "; did you mean \"" + near + "\"?");
        }
        // With has_arg set, invoke_persistent passes this fixed value instead of the one the event
        // supplies.
        if (auto a = c.find("arg"); a != c.end()) {
            pc.has_arg = true;
            ArgKind k = pc.call->arg;
            bool ok = true;
            switch (k) {
                // An operation without a parameter refuses any "arg", even null.
                case ArgKind::none:
                    ok = false;
                    break;
                case ArgKind::boolean:
                    ok = a->is_boolean();
                    if (ok) pc.arg = a->get<bool>();
                    break;
                // Stricter than read_int: is_number_integer is false for floats, so 2.0 is refused
                // here.
                case ArgKind::integer:
                    ok = a->is_number_integer();
                    if (ok) pc.arg = a->get<int>();
                    break;
                case ArgKind::number:
                    ok = a->is_number();
                    if (ok) pc.arg = a->get<float>();
                    break;
                case ArgKind::text:
                    ok = a->is_string();
                    if (ok) pc.arg = a->get<std::string>();
                    break;
                // Returns the reference reader's own message instead of the general one below. The
                // null pointer means a "component" name is checked to be a string but not used.
                case ArgKind::object: {
                    SceneObject* o = nullptr;
                    if (auto e = read_object_ref(*a, ctx, o, nullptr); !e.empty()) return where + e;
                    pc.arg = Ref<SceneObject>(o);
                    break;
                }
            }
            if (!ok)
                return where + "\"" + op + "\" takes " + arg_kind_name(k) + ", found " + describe_json(*a);
        }
        calls.push_back(std::move(pc));
    }
    out = std::move(calls);
    return {};
}

// A component target is written as the name of the object that holds it, a missing target as null,
// and an entry without an operation gets an empty name.
Json write_calls(const std::vector<PersistentCall>& calls) {
    Json arr = Json::array();
    for (const auto& c : calls) {
        Json e = Json::object();
        EngineObject* t = c.target.get();
        if (auto* o = dynamic_cast<SceneObject*>(t))
            e["target"] = o->name();
        else if (auto* comp = dynamic_cast<Component*>(t))
            e["target"] = comp->object().name();
        else
            e["target"] = nullptr;
        e["call"] = c.call ? c.call->name : std::string();
        arr.push_back(std::move(e));
    }
    return arr;
}

}  // namespace codec_detail

// Does nothing when the target is null or no operation is bound, so callers need not check first.
void invoke_persistent(const PersistentCall& call, const OpArg& dynamic_arg) {
    EngineObject* target = call.target.get();
    if (!target || !call.call) return;
    call.call->invoke(*target, call.has_arg ? call.arg : dynamic_arg);
}

}  // namespace fr
