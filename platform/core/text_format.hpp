#pragma once
// Text formatting for log lines and labels: numbers, flags, vectors and the "{0}" patterns the
// game's texts use.
//
// Numbers print in their shortest decimal form that reads back as the same value: 2.5, -1, 0.15,
// whole numbers without a decimal point. Floats are shortened as floats (0.15f prints "0.15", not
// the digits of its double widening). Magnitudes from 1e-7 up to (but excluding) 1e21 print in plain
// positional form ("1000000", "0.0001"); outside that they print in exponent form ("1e+21",
// "1.5e-08"), like JavaScript. Special values print "NaN", "Infinity", "-Infinity"; negative zero
// prints "-0".
//
// Rounding to a number of decimals ("{0:0.0}", format_vec3) is half away from zero on the number
// as it reads in its shortest form: 0.35f gives "0.4" and 0.25f gives "0.3", because that is the
// number a level designer typed and a player expects. A result that rounds to zero loses its
// sign ("0.0", never "-0.0").
//
// Patterns: format("Level {0}", 3), format("{0:00}:{1:00}", m, s), format("{0:0.0} kg", w).
//   {N}          argument N in its plain form (numbers as above, flags "True"/"False", text as is)
//   {N:SPEC}     a number under a numeric spec: [#...]0...[.0...#...]
//                  leading 0s   — at least that many integer digits, zero-padded ("00" → "05")
//                  .0s          — exactly that many decimals, rounded half away from zero
//                  trailing #s  — further optional decimals, trailing zeros dropped ("0.0#")
//   {{ and }}    a literal brace
// A placeholder whose index has no argument, an unknown spec, or a numeric spec on text is a
// content error: it is logged through fr::log::error naming the pattern, and the placeholder is
// copied into the result unchanged so the fault is visible on screen. No exceptions.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/math/vec.hpp"

namespace fr {

/// Shortest text that reads back as the same float ("2.5", "-1", "0.15").
std::string format_number(float value);
/// Shortest text that reads back as the same double.
std::string format_number(double value);
/// Integers print as they are.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string format_number(T value) {
    return std::to_string(value);
}

/// "True" / "False".
std::string format_bool(bool value);

/// "(x, y, z)" with two decimals each: "(1.00, -2.50, 0.00)".
std::string format_vec3(float x, float y, float z);
std::string format_vec3(Vec3 v);

/// At least two digits, zero-padded: 5 → "05", 12 → "12", -5 → "-05".
std::string pad2(int value);

/// `value` with exactly `decimals` decimals, rounded half away from zero on its shortest form.
std::string format_fixed(float value, int decimals);
std::string format_fixed(double value, int decimals);

/// One argument of format(): an integer, a float, a double, a flag or a piece of text.
class FormatArg {
  public:
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        FormatArg(T v) {  // NOLINT: implicit on purpose, so format("…", 3, 2.5f) reads naturally
        if constexpr (std::is_signed_v<T>)
            value_ = static_cast<std::int64_t>(v);
        else
            value_ = static_cast<std::uint64_t>(v);
    }
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(bool v) : value_(v) {}
    FormatArg(std::string_view v) : value_(v) {}
    FormatArg(const std::string& v) : value_(std::string_view(v)) {}
    FormatArg(const char* v) : value_(std::string_view(v)) {}

    using Value = std::variant<std::int64_t, std::uint64_t, float, double, bool, std::string_view>;
    const Value& value() const { return value_; }

  private:
    Value value_;
};

/// Substitutes the placeholders of `pattern` (see the top of this header). The arguments are
/// only read during the call; text arguments must outlive it.
std::string format_args(std::string_view pattern, std::initializer_list<FormatArg> args);

/// Call it qualified, fr::format(…): unqualified calls with std:: arguments would also find
/// std::format by argument-dependent lookup on libraries that have <format>.
template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    return format_args(pattern, {FormatArg(args)...});
}

}  // namespace fr
