#include "platform/core/json_reader.hpp"

#include "platform/core/json_quick_reader.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <vector>

// Sections: positions · the depth scan · the parser with positions · entry points · excerpts

namespace fr {
namespace {

constexpr std::size_t k_max_quoted_input = 40;  // bytes of input a reason may quote

// ---------------------------------------------------------------- positions

std::string at(std::string_view label, std::string_view text, std::size_t offset) {
    const auto [line, column] = text_position(text, offset);
    return std::string(label) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

/// The library's message without its "[json.exception.…] parse error at line L, column C: "
/// head (the position is recomputed from the byte offset), with quoted input cut short.
std::string reason_of(std::string_view what) {
    if (const auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != what.npos)
        what.remove_prefix(close + 2);
    if (what.rfind("parse error", 0) == 0) {
        const std::size_t column = what.find("column ");
        const std::size_t colon = what.find(": ", column == what.npos ? 0 : column);
        if (colon != what.npos) what.remove_prefix(colon + 2);
    }
    std::string reason(what);
    for (const std::string quote : {"last read: '", "parsing '"}) {
        const auto q = reason.find(quote);
        if (q == std::string::npos) continue;
        const std::size_t start = q + quote.size();
        const std::size_t end = reason.rfind('\'');
        if (end != std::string::npos && end > start && end - start > k_max_quoted_input)
            reason = reason.substr(0, start + k_max_quoted_input) + "…" + reason.substr(end);
    }
    return reason;
}

// ---------------------------------------------------------------- the depth scan

/// The offset of the first '[' or '{' that opens level max_depth + 1, if any. Strings are
/// skipped with their escapes; the parser reports any other fault of the text.
std::optional<std::size_t> too_deep_at(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- the parser with positions

/// The library's document builder, keeping the byte offset and the message of the first error
/// (the plain parse() drops the offset of a number overflow). The parser calls these members on
/// this type directly, so hiding the base's parse_error is enough.
class PositionedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    PositionedBuilder(Json& document, int max_depth) : Base(document, false), max_depth_(max_depth) {}

    bool start_object(std::size_t n) { return deeper() && Base::start_object(n); }
    bool end_object() { return shallower() && Base::end_object(); }
    bool start_array(std::size_t n) { return deeper() && Base::start_array(n); }
    bool end_array() { return shallower() && Base::end_array(); }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        failed_ = true;
        position_ = position;
        token_size_ = token.size();
        number_overflow_ = std::is_same_v<Exception, nlohmann::json::out_of_range>;
        reason_ = reason_of(ex.what());
        return false;
    }

    bool failed() const { return failed_; }
    bool too_deep() const { return too_deep_; }
    std::size_t position() const { return position_; }
    std::size_t token_size() const { return token_size_; }
    bool number_overflow() const { return number_overflow_; }
    const std::string& reason() const { return reason_; }

  private:
    bool deeper() {
        if (++depth_ <= max_depth_) return true;
        too_deep_ = true;  // the scan before parsing normally catches this first
        return false;
    }
    bool shallower() {
        --depth_;
        return true;
    }

    int max_depth_;
    int depth_ = 0;
    bool failed_ = false, too_deep_ = false, number_overflow_ = false;
    std::size_t position_ = 0, token_size_ = 0;
    std::string reason_;
};

std::string depth_reason(int max_depth) {
    return "nesting deeper than " + std::to_string(max_depth) + " levels of lists and objects";
}

}  // namespace

// ---------------------------------------------------------------- entry points

namespace {
/// Reads only the member names of each open object; one (empty) set per open array keeps the
/// stack aligned with the nesting.
struct DuplicateFinder : nlohmann::json_sax<Json> {
    std::vector<std::set<std::string>> open;
    std::string problem;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open.emplace_back(), true; }
    bool end_object() override { return open.pop_back(), true; }
    bool start_array(std::size_t) override { return open.emplace_back(), true; }
    bool end_array() override { return open.pop_back(), true; }
    bool key(string_t& name) override {
        if (!open.back().insert(name).second) {
            problem = "member \"" + name + "\" appears twice in " +
                      (open.size() == 1 ? "the document" : "an object");
            return false;  // the first repeat is the answer
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};
}  // namespace

std::string json_duplicate_member(std::string_view text) {
    if (too_deep_at(text, k_max_json_depth)) return {};
    DuplicateFinder finder;
    try {
        Json::sax_parse(text.begin(), text.end(), &finder);
    } catch (...) {
        return {};  // malformed: parse_json_text says how
    }
    return finder.problem;
}

namespace {
void free_below(Json& value, int depth) {
    if (depth < k_max_json_depth) {
        if (value.is_array()) {
            auto& items = value.get_ref<Json::array_t&>();
            for (Json& item : items)
                if (item.is_structured()) free_below(item, depth + 1);
            items.clear();
        } else if (value.is_object()) {
            auto& members = static_cast<Json::object_t::Container&>(value.get_ref<Json::object_t&>());
            for (auto& member : members)
                if (member.second.is_structured()) free_below(member.second, depth + 1);
            members.clear();
        }
    }
    value = nullptr;
}
}  // namespace

void free_json(Json& document) {
    free_below(document, 0);
}

std::pair<std::size_t, std::size_t> text_position(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return {line, offset - line_start + 1};
}

JsonRead parse_json_text(std::string_view text, std::string_view label, int max_depth) {
    JsonRead result;
    // Most texts (every scene and level file) keep to the form the quick reader takes; it gives
    // the same document, and for anything else the general parser below decides and explains.
    if (auto quick = detail::parse_json_quick(text, max_depth)) {
        result.value = std::move(*quick);
        return result;
    }
    if (auto deep = too_deep_at(text, max_depth)) {
        result.error = at(label, text, *deep) + depth_reason(max_depth);
        return result;
    }
    try {
        Json root;
        PositionedBuilder builder(root, max_depth);
        const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
        if (ok && !builder.failed() && !builder.too_deep()) {
            result.value = std::move(root);
            return result;
        }
        if (builder.too_deep()) {
            result.error = std::string(label) + ": " + depth_reason(max_depth);
        } else if (builder.number_overflow()) {
            // The offset is just past the number; point at its first byte.
            const std::size_t first = builder.position() - std::min(builder.token_size(), builder.position());
            result.error = at(label, text, first) + "malformed JSON: " + builder.reason();
        } else {
            // The offset counts the bytes read up to and including the offending one.
            const std::size_t p = builder.position();
            result.error = at(label, text, p > 0 ? p - 1 : 0) + "malformed JSON: " + builder.reason();
        }
    } catch (const nlohmann::json::exception& e) {
        result.error = std::string(label) + ": malformed JSON: " + reason_of(e.what());
    } catch (const std::bad_alloc&) {
        result.error = std::string(label) + ": too large to hold in memory";
    }
    result.value = nullptr;
    return result;
}

JsonRead read_json_file(const std::filesystem::path& path, std::uintmax_t max_bytes, int max_depth) {
    JsonRead result;
    auto text = read_input_file(path, result.error, max_bytes);
    if (!text) return result;
    return parse_json_text(*text, path.string(), max_depth);
}

// ---------------------------------------------------------------- excerpts

namespace {

void append_excerpt(const Json& v, std::string& out, std::size_t max_chars) {
    if (out.size() > max_chars) return;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        const std::size_t room = max_chars - out.size() + 1;
        out += Json(s.substr(0, room)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    if (v.is_object() || v.is_array()) {
        const bool object = v.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= max_chars; ++it) {
            if (!first) out += ',';
            first = false;
            if (object) {
                append_excerpt(Json(it.key()), out, max_chars);
                out += ':';
            }
            append_excerpt(it.value(), out, max_chars);
        }
        out += object ? '}' : ']';
        return;
    }
    out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string json_excerpt(const Json& value, std::size_t max_chars) {
    std::string out;
    append_excerpt(value, out, max_chars);
    if (out.size() > max_chars) {
        // Cut on a character boundary (never inside a UTF-8 sequence).
        std::size_t cut = max_chars;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        out += "…";
    }
    return out;
}

}  // namespace fr
