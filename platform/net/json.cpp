#include "platform/net/json.hpp"

namespace fr {

namespace {

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 1, column 5:
// syntax error while parsing value - ..."; keep only the reason after the position, since the
// position is recomputed from the byte offset below.
std::string reason_of(const nlohmann::json::parse_error& e) {
    std::string_view what = e.what();
    const std::size_t column = what.find("column ");
    const std::size_t colon = what.find(": ", column == std::string_view::npos ? 0 : column);
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    return std::string(what);
}

}  // namespace

JsonParseResult parse_json(std::string_view text) {
    JsonParseResult result;
    try {
        result.value = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts the bytes read up to and including the offending one (1-based).
        const std::size_t offset = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        std::size_t line = 1;
        std::size_t line_start = 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                line_start = i + 1;
            }
        }
        result.value = nullptr;
        result.error = "line " + std::to_string(line) + ", column " +
                       std::to_string(offset - line_start + 1) + ": " + reason_of(e);
    }
    return result;
}

std::string to_json_text(const Json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> json_string_member(const Json& object, std::string_view name) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(std::string(name));
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace fr
