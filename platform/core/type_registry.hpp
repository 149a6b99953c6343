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
// Component headers include "platform/core/type_info.hpp", which brings TypeInfo, the codecs and
// TypeRegistry::add.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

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
};

struct TypeDesc {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    bool is_component = false;
    std::function<std::unique_ptr<Component>()> create_component;  // components only
    void* (*component_to_object)(Component*) = nullptr;             // components only: Component* → T*
    std::vector<FieldDesc> fields;
    std::vector<CallDesc> calls;

    const FieldDesc* field(std::string_view n) const;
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
    std::vector<std::string> names() const;
    /// The registered name closest to `name` (edit distance), for "did you mean" messages.
    std::string nearest(std::string_view name) const;

private:
    TypeDesc& insert(TypeDesc desc);
    std::vector<std::unique_ptr<TypeDesc>> types_;
    std::unordered_map<std::string, TypeDesc*> by_name_;
    std::unordered_map<std::type_index, TypeDesc*> by_type_;
};

/// Edit distance, for "did you mean" suggestions.
std::size_t edit_distance(std::string_view a, std::string_view b);
/// The candidate closest to `name`, or "" when none is reasonably close.
std::string nearest_name(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace fr
