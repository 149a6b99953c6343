#pragma once
// fr::Json: the engine's JSON value, and parsing/printing that never throws.
//
// JSON work in the engine uses nlohmann::ordered_json: objects keep their members in insertion
// order, so a document built member by member prints in that order (signed request bodies depend
// on it). The helpers below are the edge where outside text comes in and goes out:
//   - parse_json never throws: it returns the value or an error text "line L, column C: reason"
//     (1-based, counted in bytes of the text, lines split at '\n').
//   - to_json_text never throws: invalid UTF-8 inside strings is printed as U+FFFD instead of
//     raising nlohmann's type_error.
// Accessing a Json value with the wrong type still throws (nlohmann's behaviour): read outside
// documents through checks such as is_string() or the json_string_member helper.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace fr {

using Json = nlohmann::ordered_json;

struct JsonParseResult {
    Json value;         ///< the parsed document (null when parsing failed)
    std::string error;  ///< empty on success, else "line L, column C: reason"

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

/// Parses a whole JSON text (trailing non-space text is an error).
JsonParseResult parse_json(std::string_view text);

/// Compact JSON text of a value (no spaces, members in order); `indent` >= 0 pretty-prints.
std::string to_json_text(const Json& value, int indent = -1);

/// The string value of member `name` of an object, or nullopt when `object` is not an object,
/// lacks the member, or the member is not a string.
std::optional<std::string> json_string_member(const Json& object, std::string_view name);

}  // namespace fr
