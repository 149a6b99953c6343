#pragma once
// fr::Json helpers for what goes out over the network: printing that never throws and reading
// string members of replies. Parsing is the core's one reader (platform/core/json_reader.hpp):
// parse_json_text(text, "the reply") never throws and words its errors "LABEL:LINE:COLUMN: reason".
//
// JSON work in the engine uses nlohmann::ordered_json: objects keep their members in insertion
// order, so a document built member by member prints in that order (signed request bodies depend
// on it).
//   - to_json_text never throws: invalid UTF-8 inside strings is printed as U+FFFD instead of
//     raising nlohmann's type_error.
// Accessing a Json value with the wrong type still throws (nlohmann's behaviour): read outside
// documents through checks such as is_string() or the json_string_member helper.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json_reader.hpp"

namespace fr {

/// Compact JSON text of a value (no spaces, members in order); `indent` >= 0 pretty-prints.
std::string to_json_text(const Json& value, int indent = -1);

/// The string value of member `name` of an object, or nullopt when `object` is not an object,
/// lacks the member, or the member is not a string.
std::optional<std::string> json_string_member(const Json& object, std::string_view name);

}  // namespace fr
