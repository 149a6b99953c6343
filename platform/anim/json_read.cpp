/*
 * Reads members of a JSON object by key and reports trouble as returned text, where an empty
 * string means success. A codec first calls check_object, which rejects a non-object or an unknown
 * member, then one reader per member. The readers write to their output only after the value has
 * passed, so the defaults a caller put there survive an absent or bad member.
 */
#include "platform/anim/json_read.hpp"

#include <vector>

#include "platform/core/field_codec.hpp"

namespace fr::anim::json_read {

// One stateless instance, built on the first call and shared by all later ones; type lookups still
// reach the global registry.
LoadContext& no_context() {
    struct NoContext : LoadContext {
        SceneObject* object_by_id(std::string_view) override { return nullptr; }
        SceneObject* template_by_id(std::string_view) override { return nullptr; }
        std::string check_asset(std::string_view) override { return "assets cannot be named here"; }
        const TypeRegistry& registry() const override { return TypeRegistry::global(); }
    };
    static NoContext context;
    return context;
}

// Stops at the first unknown member, so a single message comes back even when several names are
// wrong.
std::string check_object(const Json& j, const char* what, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) return std::string("expected ") + what + " {…}, found " + describe_json(j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* n : allowed) known |= it.key() == n;
        if (known) continue;
        // The list of names is made for the message only: clips and states are read by the
        // hundred on every scene load.
        const std::vector<std::string> names(allowed.begin(), allowed.end());
        std::string near = nearest_name(it.key(), names);
        return "unknown member \"" + it.key() + "\" in " + what +
               (near.empty() ? "" : "; did you mean \"" + near + "\"?");
    }
    return {};
}

namespace {
std::string member(const char* key, const std::string& e) {
    return std::string("\"") + key + "\": " + e;
}
}  // namespace

std::string optional_number(const Json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    double v = 0;
    if (auto e = codec_detail::read_float(*it, v); !e.empty()) return member(key, e);
    out = static_cast<float>(v);
    return {};
}

std::string optional_int(const Json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    long long v = 0;
    if (auto e = codec_detail::read_int(*it, v); !e.empty()) return member(key, e);
    out = static_cast<int>(v);
    return {};
}

std::string optional_bool(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    // Nothing is converted here: the number 1 or the string "true" is refused.
    if (!it->is_boolean()) return member(key, "expected true or false, found " + describe_json(*it));
    out = it->get<bool>();
    return {};
}

std::string optional_string(const Json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) return member(key, "expected a string, found " + describe_json(*it));
    out = it->get<std::string>();
    return {};
}

// Only absence is handled here; a null counts as present and is refused by optional_string, while
// an empty string passes.
std::string required_string(const Json& j, const char* key, std::string& out) {
    if (!j.contains(key)) return std::string("missing \"") + key + "\"";
    return optional_string(j, key, out);
}

}  // namespace fr::anim::json_read
