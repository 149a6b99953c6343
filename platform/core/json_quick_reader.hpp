#pragma once
// The quick path of the JSON reader: scenes, level files and templates are a few hundred
// kilobytes of plain JSON that the game reads on every scene load.
//
// parse_json_quick() reads a text that keeps to the common form — ASCII or well-formed UTF-8
// strings with the short escapes (\" \\ \/ \b \f \n \r \t), numbers that fit their kind, no member
// named twice in one object, nesting within the limit — straight into the document, in one pass
// without the general parser's token buffers. Anything else (a \u escape, a byte order mark, a
// number out of range, a repeated member, any fault at all) is left to the general parser:
// the quick path then says nullopt and the caller parses the text again the full way, which gives
// the same document or the exact message with its line and column. So for every text the result
// is the one the general parser gives: the same values, the same number kinds (unsigned for
// non-negative whole numbers, signed for negative ones, double otherwise), members in file order.

#include <optional>
#include <string_view>

#include "platform/core/json_reader.hpp"

namespace fr::detail {

/// The document of `text` when it keeps to the common form and nests at most `max_depth`
/// arrays and objects deep; nullopt otherwise (the general parser decides). Never throws.
std::optional<Json> parse_json_quick(std::string_view text, int max_depth);

}  // namespace fr::detail
