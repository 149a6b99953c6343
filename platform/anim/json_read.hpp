#pragma once
// Small helpers for the anim module's level-data codecs (clips, states, transitions, bursts): they
// read optional members of a JSON object and return "" or a message naming the member, in the
// style of the core codecs ("\"speed\": expected a number, found the string \"fast\"").

#include <initializer_list>
#include <string>

#include "platform/core/type_registry.hpp"

namespace fr {
class LoadContext;
}

namespace fr::anim::json_read {

/// A load context that knows no objects, templates or assets: for codecs of plain values (enums)
/// used inside a clip file, which has no scene around it.
LoadContext& no_context();

/// "" when `j` is an object whose members are all in `allowed`; else a message (with the nearest
/// allowed name for an unknown member). `what` names the object in messages ("a clip").
std::string check_object(const Json& j, const char* what, std::initializer_list<const char*> allowed);

/// Reads j[key] when present (out unchanged when absent).
std::string optional_number(const Json& j, const char* key, float& out);
std::string optional_int(const Json& j, const char* key, int& out);
std::string optional_bool(const Json& j, const char* key, bool& out);
std::string optional_string(const Json& j, const char* key, std::string& out);
/// Reads j[key], which must be present.
std::string required_string(const Json& j, const char* key, std::string& out);

}  // namespace fr::anim::json_read
