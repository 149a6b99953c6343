#pragma once
// The one reader of outside JSON: files (scenes, clips, materials, resources, prefs, input scripts,
// settings) and texts (network replies, request bodies).
//
// Every way a text can be bad ends here as one message "LABEL:LINE:COLUMN: reason" (a file's
// label is its path; lines and columns are 1-based, counted in bytes, lines split at '\n'):
//   - syntax errors and numbers too large for a double ("1e400"): "malformed JSON: …";
//   - nesting deeper than k_max_json_depth arrays and objects: refused before the parser sees it,
//     so no later recursive walk (a printed message, a copy) can run out of stack;
//   - any other exception the JSON library raises is caught here too, never by callers.
// File-level problems carry no position: "PATH: reason" (cannot open, not a regular file, larger
// than the stated limit; see file_read.hpp). Quoted input in a reason is cut to a short prefix.
//
// Reading a parsed value with the wrong type still throws (the library's behaviour): callers check
// kinds (is_string(), is_number()) before get<>(). json_excerpt() quotes a value for a message
// without printing all of it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/file_read.hpp"

namespace fr {

using Json = nlohmann::ordered_json;

/// Arrays and objects nested deeper than this are refused (the game's deepest scene nests 16).
constexpr int k_max_json_depth = 128;

struct JsonRead {
    Json value;         ///< the parsed document (null when reading failed)
    std::string error;  ///< empty on success, else "LABEL:LINE:COLUMN: reason" or "PATH: reason"

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

/// Parses a whole JSON text (trailing non-space text is an error). `label` names the text in
/// messages ("geolocation reply", a file's path). Never throws.
JsonRead parse_json_text(std::string_view text, std::string_view label, int max_depth = k_max_json_depth);

/// Reads and parses a JSON file: a regular file of at most `max_bytes` bytes. Never throws.
JsonRead read_json_file(const std::filesystem::path& path, std::uintmax_t max_bytes = k_max_input_file_bytes,
                        int max_depth = k_max_json_depth);

/// Frees a document leaves first and leaves it null. The library's own destructor first moves
/// every nested value onto a list of its own; a scene's few hundred kilobytes free in about half
/// the time this way. Nesting past k_max_json_depth (a document built by code) is left to the
/// library, so the walk never runs out of stack.
void free_json(Json& document);

/// The first member that one object of `text` holds twice ("member \"idfa\" appears twice in the
/// document", or "… in an object" below the top level), or "" when there is none or the text is
/// malformed (parse_json_text reports that). A parsed value keeps only one of two equal members, so
/// readers that must refuse repeats (a signed tracking document) ask this of the text itself.
std::string json_duplicate_member(std::string_view text);

/// The (line, column) of byte `offset` of `text`, both 1-based; an offset past the end is the end.
std::pair<std::size_t, std::size_t> text_position(std::string_view text, std::size_t offset);

/// A value's compact JSON text for a message, cut to about `max_chars` characters ("…" marks the
/// cut). Never recurses deeper than the reader allows and never throws (bad UTF-8 prints as U+FFFD).
std::string json_excerpt(const Json& value, std::size_t max_chars = 60);

}  // namespace fr
