/*
 * Wraps nlohmann's printing and member lookup so that bad UTF-8 gives replacement characters and
 * an unexpected shape gives nullopt, with type checks before access.
 */
#include "platform/net/json.hpp"

namespace fr {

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
