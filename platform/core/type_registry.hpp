#pragma once
// The type registry: every component type (and every settings type) registers once the fields
// that level data may set and the operations level data may call.
//
//   void Game_Manager::describe(TypeInfo<Game_Manager>& t) {
//       t.field("Target_Score", &Game_Manager::Target_Score);
//       t.call("LVL_Complete", &Game_Manager::LVL_Complete);
//   }
//   TypeRegistry::global().add<Game_Manager>("Game_Manager");
//
// Fields convert from and to JSON through FieldCodec<T> (field_codec.hpp), which knows numbers,
// bools, strings, vectors, colours, enums, lists, Refs, assets and events; a module adds codecs
// for its own types by specialising FieldCodec. Operations take no argument or one OpArg-kind
// argument (bool, int, float, std::string, Ref<SceneObject>). A type may reuse its base's
// description by calling Base::describe-style helpers on the same TypeInfo.
//
// Run-time state: a type may also register read-only state beside its level-data fields, so that
// testers and tools can read what the component is doing now (the headless runner's
// `--field TYPE.NAME` reads fields and state alike):
//
//   t.state("Fruit_ID", &MovingSphere::Fruit_ID);            // a member the code writes
//   t.state("velocity", &RigidBody::velocity);               // a const getter
//   t.state("masterVolume", [](const AudioListener& l) { … });  // any callable on const T&
//
// State entries are FieldDescs with `read_only` set: they write their JSON form like a field, but
// level data that names one is refused ("… is run-time state, read-only; level data cannot set
// it"), copies made by instantiate() do not take it over, and "did you mean" suggestions for level
// data leave it out. The headless runner also reads every component's own enabled flag as
// `enabled` (TypeDesc::readable_names lists it).
// Editor ranges: a number field may declare its range where it is registered
// (`t.field(…).range(0, 100)`, `.min(0)`, `.step(1)`); the loader clamps level data into it with
// one warning per object and field (field_range.hpp). describe_type() and `fruitroll describe`
// print every field with its kind, default and range, and every operation.
// Component headers include "platform/core/type_info.hpp", which brings TypeInfo, the codecs and
// TypeRegistry::add.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/field_range.hpp"
#include "platform/core/op_arg.hpp"

namespace fr {

class Component;
class EngineObject;
class LoadContext;
class RefRemap;

using Json = nlohmann::ordered_json;

struct FieldDesc {
    std::string name;
    std::string kind;  // human name of the expected JSON value, for messages ("number", "list of numbers")
    /// Reads a JSON value into the field; returns an empty string or an error message.
    std::function<std::string(void* object, const Json& value, LoadContext& ctx)> read;
    /// Writes the field as JSON (references as the target's name or null).
    std::function<Json(const void* object)> write;
    /// Copies the field from one instance to another (instantiate).
    std::function<void(void* to, const void* from)> copy;
    /// Points references into a copied tree at the copies (instantiate).
    std::function<void(void* object, const RefRemap& remap)> remap;
    /// Run-time state (TypeInfo::state): readable through `write`, never set from level data.
    bool read_only = false;
    /// The editor's range (TypeInfo::range, min, max); empty when the field declares none.
    std::optional<FieldRange> range;
    /// Numbers and vectors of numbers only (else empty): moves the value, or each element, into
    /// `range`, appending what changed.
    std::function<void(void* object, const FieldRange& range, std::vector<ClampedValue>& changed)> clamp;
};

struct TypeDesc {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    bool is_component = false;
    std::function<std::unique_ptr<Component>()> create_component;  // components only
    void* (*component_to_object)(Component*) = nullptr;            // components only: Component* → T*
    std::vector<FieldDesc> fields;
    std::vector<CallDesc> calls;

    /// The field or state entry called `n`, or nullptr.
    const FieldDesc* field(std::string_view n) const;
    /// The names level data may set (state entries left out), for messages.
    std::vector<std::string> level_data_names() const;
    /// Every readable name: fields, state entries, and "enabled" for components.
    std::vector<std::string> readable_names() const;
    const CallDesc* call(std::string_view n) const;
};

template <class T>
class TypeInfo;

class TypeRegistry {
  public:
    /// The registry the app fills at start-up and the loader reads.
    static TypeRegistry& global();

    /// Registers T under `name` by calling T::describe(TypeInfo<T>&). Registering twice is a
    /// programmer error (assert), the second is ignored.
    template <class T>
    TypeDesc& add(std::string name);

    const TypeDesc* find(std::string_view name) const;
    const TypeDesc* find(const std::type_info& type) const;
    /// Operations every scene object offers to level data ("SetActive").
    static const std::vector<CallDesc>& object_calls();
    /// Operations every component offers to level data ("enabled" with a bool sets the
    /// component's enabled flag); a call names the component's type to reach them.
    static const std::vector<CallDesc>& component_calls();
    std::vector<std::string> names() const;
    /// The registered name closest to `name` (edit distance), for "did you mean" messages.
    std::string nearest(std::string_view name) const;

  private:
    TypeDesc& insert(TypeDesc desc);
    std::vector<std::unique_ptr<TypeDesc>> types_;
    std::unordered_map<std::string, TypeDesc*> by_name_;
    std::unordered_map<std::type_index, TypeDesc*> by_type_;
};

/// Moves every ranged field of `object` (a `desc` instance) into its range, logging one warning
/// per changed value that names the type, `object_name`, the field, the value read and the value
/// used. Returns the changed values.
std::vector<ClampedValue> apply_field_ranges(const TypeDesc& desc, void* object,
                                             std::string_view object_name);

/// Edit distance, for "did you mean" suggestions.
std::size_t edit_distance(std::string_view a, std::string_view b);
/// The candidate closest to `name`, or "" when none is reasonably close.
std::string nearest_name(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace fr
