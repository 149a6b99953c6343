/*
 * Holds the registered type descriptions and answers lookups by name or type. insert is the single
 * way in: it takes ownership of a TypeDesc and indexes it, after which TypeRegistry::add fills in
 * the fields. apply_field_ranges then runs the clamp functions stored there on a live object.
 * Failed lookups return nullptr, and nearest_name can turn a misspelt name into a suggestion by
 * edit distance.
 */
#include "platform/core/type_registry.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"

namespace fr {

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::none:
            return "no argument";
        case ArgKind::boolean:
            return "true or false";
        case ArgKind::integer:
            return "a whole number";
        case ArgKind::number:
            return "a number";
        case ArgKind::text:
            return "a string";
        case ArgKind::object:
            return "an object reference";
    }
    // Reached just for a value outside the enumerators; without a default case, compilers can warn
    // when a new kind is not handled.
    return "?";
}

// Searches fields and state entries alike, so a caller about to set a value must check read_only.
// The pointer goes stale when another field is registered.
const FieldDesc* TypeDesc::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

std::vector<std::string> TypeDesc::level_data_names() const {
    std::vector<std::string> names;
    for (const auto& f : fields)
        if (!f.read_only) names.push_back(f.name);
    return names;
}

std::vector<std::string> TypeDesc::readable_names() const {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.name);
    // A type that registers its own "enabled" entry keeps it, and the name is not listed twice.
    if (is_component && !field("enabled")) names.push_back("enabled");
    return names;
}

const CallDesc* TypeDesc::call(std::string_view n) const {
    for (const auto& c : calls)
        if (c.name == n) return &c;
    return nullptr;
}

// `object` must point to the very type that `desc` describes, since the clamp functions cast it
// back unchecked. One vector field can give several entries: {-1, 5, 200} with the range 0 to 100
// logs two warnings, for .x and .z.
std::vector<ClampedValue> apply_field_ranges(const TypeDesc& desc, void* object,
                                             std::string_view object_name) {
    std::vector<ClampedValue> all;
    for (const FieldDesc& f : desc.fields) {
        if (!f.range || !f.clamp) continue;
        std::vector<ClampedValue> changed;
        f.clamp(object, *f.range, changed);
        for (ClampedValue& c : changed) {
            // Logged before the move below, which may leave the entry's name empty.
            log::warning(clamp_warning(desc.name, object_name, c, *f.range));
            all.push_back(std::move(c));
        }
    }
    return all;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

// Each desc lives in its own allocation, so the raw pointers in both maps and the returned
// reference stay valid as types_ grows. If two types share a name, the later one is found by it,
// while both stay in types_.
TypeDesc& TypeRegistry::insert(TypeDesc desc) {
    auto owned = std::make_unique<TypeDesc>(std::move(desc));
    TypeDesc* d = owned.get();
    types_.push_back(std::move(owned));
    by_name_[d->name] = d;
    by_type_[d->type] = d;
    return *d;
}

const TypeDesc* TypeRegistry::find(std::string_view name) const {
    // The map is keyed by std::string without heterogeneous lookup, so the view is copied into a
    // key.
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::find(const std::type_info& type) const {
    auto it = by_type_.find(std::type_index(type));
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& t : types_) out.push_back(t->name);
    return out;
}

std::string TypeRegistry::nearest(std::string_view name) const {
    return nearest_name(name, names());
}

const std::vector<CallDesc>& TypeRegistry::object_calls() {
    static const std::vector<CallDesc> calls = [] {
        std::vector<CallDesc> c;
        c.push_back({"SetActive", ArgKind::boolean, [](EngineObject& target, const OpArg& arg) {
                         auto& o = static_cast<SceneObject&>(target);
                         // An argument that holds no bool counts as false; an int is not converted
                         // here, unlike in from_op_arg.
                         const bool* b = std::get_if<bool>(&arg);
                         o.set_active(b ? *b : false);
                     }});
        return c;
    }();
    return calls;
}

const std::vector<CallDesc>& TypeRegistry::component_calls() {
    static const std::vector<CallDesc> calls = [] {
        std::vector<CallDesc> c;
        c.push_back({"enabled", ArgKind::boolean, [](EngineObject& target, const OpArg& arg) {
                         auto& component = static_cast<Component&>(target);
                         const bool* b = std::get_if<bool>(&arg);
                         component.set_enabled(b ? *b : false);
                     }});
        return c;
    }();
    return calls;
}

// Levenshtein distance over bytes, ignoring ASCII case and keeping two rows of the table:
// "Enabled" and "enable" are 1 apart, for the dropped d.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> prev(b.size() + 1), cur(b.size() + 1);
    // Row zero: building the first j characters of b from nothing takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
            std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            // The cheapest of deleting from a, inserting from b, or matching or replacing one
            // character.
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
        }
        // The finished row becomes prev, so the result is read from there, also when a is empty
        // and the loop never runs.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string nearest_name(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best;
    std::size_t best_distance = std::string::npos;
    for (const auto& c : candidates) {
        std::size_t d = edit_distance(name, c);
        // Strictly less, so the earlier candidate wins a tie.
        if (d < best_distance) {
            best_distance = d;
            best = c;
        }
    }
    // Suggest only when the names are reasonably alike.
    std::size_t limit = std::max<std::size_t>(2, name.size() / 2);
    // The limit grows with the name: 2 edits for up to 5 characters, 4 for 9. Without candidates
    // the distance is still npos, so the result is empty.
    return best_distance <= limit ? best : std::string();
}

}  // namespace fr
