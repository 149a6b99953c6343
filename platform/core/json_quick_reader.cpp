#include "platform/core/json_quick_reader.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// Sections: the reader (whitespace, literals, strings, numbers, arrays, objects) · entry point

namespace fr::detail {
namespace {

/// Thrown nowhere: every fault returns false up the recursion, and the caller falls back.
class QuickReader {
  public:
    QuickReader(std::string_view text, int max_depth)
        : p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

    bool document(Json& out) {
        skip_space();
        if (!value(out, 0)) return false;
        skip_space();
        return p_ == end_;
    }

  private:
    // ------------------------------------------------------------ whitespace, literals
    void skip_space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    bool value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!literal("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!literal("null")) return false;
                out = nullptr;
                return true;
            default:
                return number(out);
        }
    }

    // ------------------------------------------------------------ strings
    /// The continuation bytes a UTF-8 sequence needs after a lead byte, with the range its
    /// first continuation byte must be in (the rest are 0x80..0xBF): well-formed UTF-8 only,
    /// as the general parser accepts it (no overlong forms, no surrogates, nothing past U+10FFFF).
    static bool utf8_tail(unsigned char lead, int& count, unsigned char& low, unsigned char& high) {
        low = 0x80;
        high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        return true;
    }

    bool string(std::string& out) {
        ++p_;  // the opening quote
        const char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20) return false;  // control characters must be escaped
            if (c == '\\') {
                out.append(run, p_);
                if (++p_ == end_) return false;
                switch (*p_) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    default:
                        return false;  // \u and anything else: the general parser
                }
                run = ++p_;
                continue;
            }
            if (c < 0x80) {
                ++p_;
                continue;
            }
            int count = 0;
            unsigned char low = 0, high = 0;
            if (!utf8_tail(c, count, low, high) || end_ - p_ <= count) return false;
            for (int i = 1; i <= count; ++i) {
                const auto next = static_cast<unsigned char>(p_[i]);
                if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
            }
            p_ += count + 1;
        }
    }

    // ------------------------------------------------------------ numbers
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    /// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? as JSON has it; whole numbers become
    /// unsigned (or signed when negative), the rest doubles, each only when it fits.
    bool number(Json& out) {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            if (++p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (whole && *start == '-') {
            std::int64_t v = 0;
            const auto [last, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || last != p_) return false;
            out = Json::number_integer_t(v);
            return true;
        }
        if (whole) {
            std::uint64_t v = 0;
            const auto [last, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || last != p_) return false;
            out = Json::number_unsigned_t(v);
            return true;
        }
        double v = 0;
        const auto [last, ec] = std::from_chars(start, p_, v);
        if (ec != std::errc() || last != p_) return false;  // out of range: the general parser
        out = Json::number_float_t(v);
        return true;
    }

    // ------------------------------------------------------------ arrays, objects
    // Items and members gather on a stack shared by every level of nesting and move into their
    // list once it is complete, at its exact size: a list grown item by item would move its items
    // at every doubling (and an object's members, whose names are const, would be deep copies).
    bool array(Json& out, int depth) {
        if (depth > max_depth_) return false;
        ++p_;
        out = Json::array();
        skip_space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        const std::size_t base = items_.size();
        for (;;) {
            skip_space();
            Json item;
            if (!value(item, depth)) return false;
            items_.push_back(std::move(item));
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            auto& list = out.get_ref<Json::array_t&>();
            list.reserve(items_.size() - base);
            for (std::size_t i = base; i < items_.size(); ++i) list.push_back(std::move(items_[i]));
            items_.resize(base);
            return true;
        }
    }

    bool object(Json& out, int depth) {
        if (depth > max_depth_) return false;
        ++p_;
        out = Json::object();
        skip_space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        const std::size_t base = members_.size();
        for (;;) {
            skip_space();
            if (p_ == end_ || *p_ != '"') return false;
            std::string name;
            if (!string(name)) return false;
            for (std::size_t i = base; i < members_.size(); ++i)
                if (members_[i].first == name) return false;  // a repeat: the general parser's rule
            skip_space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skip_space();
            Json member;
            if (!value(member, depth)) return false;
            members_.emplace_back(std::move(name), std::move(member));
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            // Members go in file order, straight into the map's list (every name was checked new).
            auto& list = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
            list.reserve(members_.size() - base);
            for (std::size_t i = base; i < members_.size(); ++i)
                list.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
            members_.resize(base);
            return true;
        }
    }

    const char* p_;
    const char* end_;
    int max_depth_;
    std::vector<Json> items_;                            // items of the open arrays
    std::vector<std::pair<std::string, Json>> members_;  // members of the open objects
};

}  // namespace

// ---------------------------------------------------------------- entry point

std::optional<Json> parse_json_quick(std::string_view text, int max_depth) {
    try {
        Json document;
        QuickReader reader(text, max_depth);
        if (!reader.document(document)) return std::nullopt;
        return document;
    } catch (...) {
        return std::nullopt;  // out of memory: the general parser reports it its own way
    }
}

}  // namespace fr::detail
