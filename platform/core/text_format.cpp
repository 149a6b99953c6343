#include "platform/core/text_format.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>

#include "platform/core/log.hpp"

// Sections: decimal digits of a value · positional rendering with rounding · plain numbers ·
// numeric specs · pattern substitution.

namespace fr {
namespace {

// ---- decimal digits of a value ---------------------------------------------------------------

/// A finite value as sign, significant digits d1 d2 … and exponent: ±d1.d2d3… × 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros, except "0" for zero
    int exponent = 0;
};

/// The shortest round-trip digits of a finite float or double (std::to_chars gives them exactly,
/// independently of the C library's printf).
template <class F>
Decimal shortest_decimal(F value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    Decimal d;
    size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.') d.digits += text[i];
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    d.exponent);
    return d;
}

Decimal integer_decimal(bool negative, std::uint64_t magnitude) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.exponent = static_cast<int>(d.digits.size()) - 1;
    return d;
}

// ---- positional rendering with rounding --------------------------------------------------------

struct NumberSpec {
    int min_int = 1;   // at least this many integer digits, zero-padded
    int decimals = 0;  // exactly this many decimals
    int optional = 0;  // up to this many further decimals, trailing zeros dropped
};

/// Positional text of `d` under `spec`, rounded half away from zero at the last kept decimal.
std::string positional(const Decimal& d, const NumberSpec& spec) {
    const int total = spec.decimals + spec.optional;
    // The digits of |value| × 10^total that lie before the point, plus the first dropped digit.
    const int int_len = d.exponent + total + 1;
    const int n = static_cast<int>(d.digits.size());
    std::string scaled;
    char dropped = '0';
    if (int_len <= 0) {
        dropped = int_len == 0 ? d.digits[0] : '0';
    } else if (int_len >= n) {
        scaled = d.digits + std::string(static_cast<size_t>(int_len - n), '0');
    } else {
        scaled = d.digits.substr(0, static_cast<size_t>(int_len));
        dropped = d.digits[static_cast<size_t>(int_len)];
    }
    if (dropped >= '5') {
        int i = static_cast<int>(scaled.size()) - 1;
        while (i >= 0 && scaled[static_cast<size_t>(i)] == '9') scaled[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            scaled.insert(scaled.begin(), '1');
        else
            ++scaled[static_cast<size_t>(i)];
    }
    const size_t width = static_cast<size_t>(total + spec.min_int);
    if (scaled.size() < width) scaled.insert(0, width - scaled.size(), '0');

    std::string int_part = scaled.substr(0, scaled.size() - static_cast<size_t>(total));
    std::string frac = scaled.substr(scaled.size() - static_cast<size_t>(total));
    // Strip the integer part's leading zeros beyond the minimum width.
    size_t lead = 0;
    while (lead < int_part.size() && static_cast<int>(int_part.size() - lead) > spec.min_int &&
           int_part[lead] == '0')
        ++lead;
    int_part.erase(0, lead);
    while (static_cast<int>(frac.size()) > spec.decimals && frac.back() == '0') frac.pop_back();

    const bool nonzero = scaled.find_first_not_of('0') != std::string::npos;
    std::string out = d.negative && nonzero ? "-" : "";
    out += int_part;
    if (!frac.empty()) out += "." + frac;
    return out;
}

template <class F>
std::optional<std::string> special_text(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}

// ---- plain numbers ------------------------------------------------------------------------------

template <class F>
std::string shortest_text(F value) {
    if (auto s = special_text(value)) return *s;
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    Decimal d = shortest_decimal(value);
    if (d.exponent < -7 || d.exponent >= 21) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        return std::string(buf, res.ptr);
    }
    // Fast paths write into a stack buffer, so labels shown every frame (scores, counters) do not
    // allocate: whole numbers the type holds exactly print as integers, numbers with a fraction as
    // the shortest round-trip fixed text (its digits then cover the whole integer part). Large
    // round values need the shortest digits padded with zeros.
    constexpr double exact_integers = std::is_same_v<F, float> ? 16777216.0 : 9007199254740992.0;
    char buf[64];
    if (std::trunc(value) == value && std::fabs(static_cast<double>(value)) < exact_integers) {
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, res.ptr);
    }
    if (std::trunc(value) != value) {
        auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        return std::string(buf, res.ptr);
    }
    // Enough optional decimals for every shortest digit of a float or double in this range.
    return positional(d, NumberSpec{1, 0, 30});
}

template <class F>
std::string fixed_text(F value, const NumberSpec& spec) {
    if (auto s = special_text(value)) return *s;
    return positional(shortest_decimal(value), spec);
}

// ---- numeric specs --------------------------------------------------------------------------------

/// Parses "[#…]0…[.0…#…]", "F<n>" or "D<n>"; nullopt for anything else.
std::optional<NumberSpec> parse_spec(std::string_view s, bool& integers_only) {
    integers_only = false;
    if (s.size() >= 1 && (s[0] == 'F' || s[0] == 'f' || s[0] == 'D' || s[0] == 'd')) {
        int n = s[0] == 'F' || s[0] == 'f' ? 2 : 1;
        if (s.size() > 1) {
            auto res = std::from_chars(s.data() + 1, s.data() + s.size(), n);
            if (res.ec != std::errc() || res.ptr != s.data() + s.size() || n < 0 || n > 30)
                return std::nullopt;
        }
        if (s[0] == 'F' || s[0] == 'f') return NumberSpec{1, n, 0};
        integers_only = true;
        return NumberSpec{n, 0, 0};
    }
    NumberSpec spec{0, 0, 0};
    size_t i = 0;
    while (i < s.size() && s[i] == '#') ++i;
    while (i < s.size() && s[i] == '0') ++i, ++spec.min_int;
    const bool has_int = i > 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] == '0') ++i, ++spec.decimals;
        while (i < s.size() && s[i] == '#') ++i, ++spec.optional;
        if (spec.decimals + spec.optional == 0) return std::nullopt;
    } else if (!has_int) {
        return std::nullopt;
    }
    if (i != s.size() || spec.decimals + spec.optional > 30 || spec.min_int > 30) return std::nullopt;
    return spec;
}

// ---- pattern substitution ---------------------------------------------------------------------

void report(std::string_view pattern, const std::string& problem) {
    log::error("format: pattern \"" + std::string(pattern) + "\": " + problem);
}

/// The text of one argument under an optional spec; nullopt (with an error logged) on a misfit.
std::optional<std::string> render(const FormatArg& arg, std::string_view spec_text, std::string_view pattern,
                                  std::string_view placeholder) {
    const auto& v = arg.value();
    if (spec_text.empty()) {
        return std::visit(
            [](const auto& x) -> std::string {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, bool>)
                    return format_bool(x);
                else if constexpr (std::is_same_v<T, std::string_view>)
                    return std::string(x);
                else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>)
                    return std::to_string(x);
                else
                    return format_number(x);
            },
            v);
    }
    bool integers_only = false;
    auto spec = parse_spec(spec_text, integers_only);
    if (!spec) {
        report(pattern,
               "unknown number format \"" + std::string(spec_text) + "\" in " + std::string(placeholder));
        return std::nullopt;
    }
    if (std::holds_alternative<bool>(v) || std::holds_alternative<std::string_view>(v)) {
        report(pattern, "number format on a value that is not a number in " + std::string(placeholder));
        return std::nullopt;
    }
    if (integers_only && (std::holds_alternative<float>(v) || std::holds_alternative<double>(v))) {
        report(pattern, "integer format on a fractional number in " + std::string(placeholder));
        return std::nullopt;
    }
    if (auto p = std::get_if<std::int64_t>(&v)) {
        std::uint64_t mag = *p < 0 ? 0 - static_cast<std::uint64_t>(*p) : static_cast<std::uint64_t>(*p);
        return positional(integer_decimal(*p < 0, mag), *spec);
    }
    if (auto p = std::get_if<std::uint64_t>(&v)) return positional(integer_decimal(false, *p), *spec);
    if (auto p = std::get_if<float>(&v)) return fixed_text(*p, *spec);
    return fixed_text(std::get<double>(v), *spec);
}

}  // namespace

std::string format_number(float value) {
    return shortest_text(value);
}
std::string format_number(double value) {
    return shortest_text(value);
}

std::string format_bool(bool value) {
    return value ? "True" : "False";
}

std::string format_fixed(float value, int decimals) {
    return fixed_text(value, NumberSpec{1, decimals, 0});
}
std::string format_fixed(double value, int decimals) {
    return fixed_text(value, NumberSpec{1, decimals, 0});
}

std::string format_vec3(float x, float y, float z) {
    // Appended in order into one string: a leading "(" + temporary inserts at the front, which
    // GCC 12 at -O3 misreads as an overlapping copy (-Werror=restrict).
    std::string out;
    out.reserve(32);
    out += '(';
    out += format_fixed(x, 2);
    out += ", ";
    out += format_fixed(y, 2);
    out += ", ";
    out += format_fixed(z, 2);
    out += ')';
    return out;
}
std::string format_vec3(Vec3 v) {
    return format_vec3(v.x, v.y, v.z);
}

std::string pad2(int value) {
    std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                  : static_cast<std::uint64_t>(value);
    return positional(integer_decimal(value < 0, mag), NumberSpec{2, 0, 0});
}

std::string format_args(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            report(pattern, "lone '}' at offset " + std::to_string(i) + " (write \"}}\" for a brace)");
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            report(pattern, "unclosed '{' at offset " + std::to_string(i));
            out.append(pattern.substr(i));
            break;
        }
        const std::string_view placeholder = pattern.substr(i, close - i + 1);
        const std::string_view body = pattern.substr(i + 1, close - i - 1);
        const size_t colon = body.find(':');
        const std::string_view index_text = body.substr(0, colon);
        const std::string_view spec =
            colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
        size_t index = 0;
        auto res = std::from_chars(index_text.data(), index_text.data() + index_text.size(), index);
        std::optional<std::string> text;
        if (index_text.empty() || res.ec != std::errc() || res.ptr != index_text.data() + index_text.size()) {
            report(pattern,
                   "placeholder " + std::string(placeholder) + " does not start with an argument number");
        } else if (index >= args.size()) {
            report(pattern, "placeholder " + std::string(placeholder) + " has no argument (" +
                                std::to_string(args.size()) + " given)");
        } else {
            text = render(*(args.begin() + index), spec, pattern, placeholder);
        }
        out += text ? *text : std::string(placeholder);
        i = close + 1;
    }
    return out;
}

}  // namespace fr
