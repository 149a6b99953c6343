/*
 * Writes a Json value as indented text by walking it recursively, appending to one string that is
 * passed down the walk. Objects and arrays recurse through write(), floating-point numbers go
 * through number_text() to get their short form, and strings, booleans and null are left to the
 * library's dump.
 */
#include "app/report_json.hpp"

#include <cmath>

#include "platform/core/text_format.hpp"

namespace fr::app {
namespace {

std::string number_text(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0";  // -0 too: the sign of a zero means nothing to a report's reader
    const float f = static_cast<float>(v);
    // A value that survives the trip to float and back needs no more than float digits:
    // 0.10000000149011612 does, and prints as 0.1. The double nearest to 1/3 does not, and keeps
    // its longer form.
    if (static_cast<double>(f) == v) return format_number(f);
    return format_number(v);
}

void write(const Json& j, int depth, std::string& out) {
    // The caller has already placed the opening bracket, after a key or an indent, so padding is
    // needed just for the members and the closing bracket: 4 and 2 spaces at depth 1.
    const std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    const std::string close_pad(static_cast<std::size_t>(depth) * 2, ' ');
    switch (j.type()) {
        case Json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ",\n";
                first = false;
                out += pad;
                // Dumping the key as a Json string escapes quotes and control characters. The
                // replace handler substitutes invalid UTF-8, where the default handler would
                // throw.
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ": ";
                write(it.value(), depth + 1, out);
            }
            out += "\n" + close_pad + "}";
            return;
        }
        case Json::value_t::array: {
            if (j.empty()) {
                out += "[]";
                return;
            }
            // Short lists of plain numbers (vectors, colours) stay on one line.
            bool flat = j.size() <= 4;
            // A single string, null or nested list among the elements breaks the one-line form.
            // [0, 1.5, 0] stays flat, while five numbers go one to a line.
            for (const auto& e : j) flat = flat && e.is_number();
            if (flat) {
                out += "[";
                for (std::size_t i = 0; i < j.size(); ++i) {
                    if (i) out += ", ";
                    write(j[i], depth + 1, out);
                }
                out += "]";
                return;
            }
            out += "[\n";
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (i) out += ",\n";
                out += pad;
                write(j[i], depth + 1, out);
            }
            out += "\n" + close_pad + "]";
            return;
        }
        case Json::value_t::number_float:
            out += number_text(j.get<double>());
            return;
        case Json::value_t::number_integer:
            out += std::to_string(j.get<std::int64_t>());
            return;
        // Kept apart from the signed case because a value above 2^63 - 1, which a 64-bit seed can
        // reach, does not fit in int64_t.
        case Json::value_t::number_unsigned:
            out += std::to_string(j.get<std::uint64_t>());
            return;
        default:
            out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
            return;  // strings (escaped), true/false, null
    }
}

}  // namespace

std::string report_json_text(const Json& value) {
    std::string out;
    write(value, 0, out);
    out += '\n';
    return out;
}

}  // namespace fr::app
