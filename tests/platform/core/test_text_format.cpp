/*
 * Pins down the exact text that numbers, flags, vectors and patterns turn into. Plain numbers use
 * the shortest digits that read back to the same value, and fixed decimals are rounded from those
 * digits, not from the binary value. Patterns with placeholders build on the same rounding. A
 * faulty pattern comes back unchanged and logs an error, so the pattern tests capture the log
 * before they format anything.
 */
#include "platform/core/text_format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace fr {
namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(TextFormat, FloatsPrintShortest) {
    const float inf = std::numeric_limits<float>::infinity();
    // Large values are plain up to 1e20 and take an exponent at 1e21; small ones are plain at 1e-7
    // and take one at 1.5e-8. Digits beyond the shortest form become zeros: 123456789 is stored as
    // 123456792, the digits 12345679 are enough to read it back, and the text is 123456790.
    // Negative zero keeps its sign here, unlike in format_fixed.
    const std::vector<FloatCase> cases = {
        {2.5f, "2.5"},
        {-1.0f, "-1"},
        {0.15f, "0.15"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {100.0f, "100"},
        {1.0f / 3.0f, "0.33333334"},
        {1e6f, "1000000"},  // plain, not "1e+06"
        {123456789.0f, "123456790"},
        {1e20f, "100000000000000000000"},
        {1e21f, "1e+21"},
        {1e-7f, "0.0000001"},
        {1.5e-8f, "1.5e-08"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_number(c.value), c.text) << "value " << c.value;
}

TEST(TextFormat, DoublesPrintShortest) {
    EXPECT_EQ(format_number(0.1), "0.1");
    EXPECT_EQ(format_number(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(format_number(2.0), "2");
    EXPECT_EQ(format_number(-12.75), "-12.75");
    EXPECT_EQ(format_number(1e300), "1e+300");
    // Widened to double, the same value would print as 0.15000000596046448, so floats need their
    // own path.
    EXPECT_EQ(format_number(0.15f), "0.15") << "a float is shortened as a float, not as its double";
    EXPECT_EQ(format_number(std::int64_t{-42}), "-42");
    EXPECT_EQ(format_number(7), "7");
    EXPECT_EQ(format_number(7u), "7");
}

// Every finite float reads back from its text as the very same bits.
TEST(TextFormat, NumbersReadBackExactly) {
    // A fixed start value makes the sequence the same in every run, so a failure can be repeated.
    std::uint32_t bits = 0x12345u;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps by definition, which the generator relies on. The value is
        // also its state, so the loop body must not change it.
        bits = bits * 1664525u + 1013904223u;
        const float v = std::bit_cast<float>(bits);
        // Infinity and NaN are skipped: they print as words, and a NaN has many bit patterns
        // behind one text.
        if (!std::isfinite(v)) continue;
        const std::string text = format_number(v);
        float back = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), back);
        // from_chars stops at the first character it can't use, so reaching the end proves that
        // the whole text was read as the number.
        ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
        // Bits are compared because 0.0 and -0.0 are equal as values.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
        // Only texts with a point and no exponent are checked; the zeros in "100" belong to the
        // number.
        if (text.find('e') == std::string::npos && text.find('.') != std::string::npos) {
            ASSERT_NE(text.back(), '0') << "trailing zero: " << text;
        }
    }
}

TEST(TextFormat, FixedDecimalsRoundHalfAwayFromZeroOnTheShortestForm) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    };
    // Rounding starts from the shortest text: 1.005f lies slightly below 1.005 in binary, but
    // reads "1.005" and so gives "1.01". A result that rounds to zero loses its minus sign.
    const std::vector<Case> cases = {
        {0.35f, 1, "0.4"},  // the float is 0.3499999940…, but it reads "0.35"
        {0.25f, 1, "0.3"},  // an exact tie goes away from zero
        {-0.25f, 1, "-0.3"},
        {1.005f, 2, "1.01"},
        {0.04f, 1, "0.0"},
        {-0.04f, 1, "0.0"},  // no "-0.0"
        {9.96f, 1, "10.0"},  // the carry adds a digit
        {99.5f, 0, "100"},
        {0.5f, 0, "1"},
        {0.0f, 2, "0.00"},
        {12.0f, 3, "12.000"},
        {1e20f, 1, "100000000000000000000.0"},
        {1e-30f, 2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
    EXPECT_EQ(format_fixed(2.675, 2), "2.68");
    EXPECT_EQ(format_fixed(std::numeric_limits<float>::quiet_NaN(), 2), "NaN");
}

TEST(TextFormat, FlagsVectorsAndPadding) {
    EXPECT_EQ(format_bool(true), "True");
    EXPECT_EQ(format_bool(false), "False");
    EXPECT_EQ(format_vec3(1.0f, -2.5f, 0.0f), "(1.00, -2.50, 0.00)");
    EXPECT_EQ(format_vec3(Vec3{0.125f, -0.001f, 1234.5678f}), "(0.13, 0.00, 1234.57)");
    // The width counts digits and not the sign, so -5 gives "-05". The smallest int is included
    // because its magnitude doesn't fit in an int.
    const std::vector<std::pair<int, const char*>> pads = {
        {0, "00"},    {5, "05"},   {12, "12"},
        {123, "123"}, {-5, "-05"}, {std::numeric_limits<int>::min(), "-2147483648"}};
    for (const auto& [v, text] : pads) EXPECT_EQ(pad2(v), text) << v;
}

TEST(TextFormat, PatternsSubstituteTheirArguments) {
    // Must exist before the table is built, since the format calls run while it is being filled.
    log::LogCapture capture;
    const std::string name = "Ann";
    struct Case {
        std::string got;
        const char* want;
    };
    // In a number format "0" is a digit that is always shown and "#" one shown only when needed:
    // with "0.0#", 1.25 gives "1.25" and 1.0 gives "1.0". Doubled braces stand for one literal
    // brace, so "{{{0}}}" with 7 gives "{7}".
    const std::vector<Case> cases = {
        {fr::format("Level {0}", 3), "Level 3"},
        {fr::format("{0:00}:{1:00}", 1, 5), "01:05"},
        {fr::format("{0:00}:{1:00}", 12, 30), "12:30"},
        {fr::format("{0:0.0} kg", 2.25f), "2.3 kg"},
        {fr::format("{0:0.0}", 0.35f), "0.4"},
        {fr::format("{0:0.00}", 5), "5.00"},
        {fr::format("{0:00}", 2.5f), "03"},
        {fr::format("{0:000}", -7), "-007"},
        {fr::format("{0:0.0#}", 1.25f), "1.25"},
        {fr::format("{0:0.0#}", 1.0f), "1.0"},
        {fr::format("{0:#.0}", 0.5f), ".5"},
        {fr::format("{0:F1}", 0.35f), "0.4"},
        {fr::format("{0:D3}", 7u), "007"},
        {fr::format("{1} {0}", "a", name), "Ann a"},
        {fr::format("{0} / {0}", 0.15f), "0.15 / 0.15"},
        {fr::format("{0}", 2.5), "2.5"},
        {fr::format("{0} {1}", true, false), "True False"},
        {fr::format("{{{0}}}", 7), "{7}"},
        {fr::format("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {fr::format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {fr::format("{0:00}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {fr::format("no placeholders"), "no placeholders"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.lines().empty()) << capture.texts().front();
}

TEST(TextFormat, BadPatternsAreLoggedAndLeftVisible) {
    struct Case {
        std::string got;
        const char* want;
        const char* error;
    };
    log::LogCapture capture;
    std::vector<Case> cases;
    // The format call is an argument and has logged its error before the case is stored, which
    // keeps log line i matched to case i.
    auto run = [&](std::string got, const char* want, const char* error) {
        cases.push_back({std::move(got), want, error});
    };
    run(fr::format("Coins {2}", 1), "Coins {2}", "placeholder {2} has no argument (1 given)");
    run(fr::format("{0:xyz}", 1), "{0:xyz}", "unknown number format \"xyz\"");
    run(fr::format("{0:00}", "text"), "{0:00}", "not a number");
    run(fr::format("{0:0.0}", true), "{0:0.0}", "not a number");
    run(fr::format("{0:D2}", 1.5f), "{0:D2}", "integer format on a fractional number");
    // Offsets count from zero: in "a {0" the brace is the third character, at offset 2.
    run(fr::format("a {0", 1), "a {0", "unclosed '{' at offset 2");
    run(fr::format("a } b"), "a } b", "lone '}' at offset 2");
    run(fr::format("{x}", 1), "{x}", "does not start with an argument number");
    run(fr::format("{0:0.}", 1), "{0:0.}", "unknown number format");
    // Exactly one line for each faulty pattern; this also guards the indexing below.
    ASSERT_EQ(capture.lines().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].got, cases[i].want);
        EXPECT_EQ(capture.lines()[i].level, log::Level::error);
        EXPECT_NE(capture.lines()[i].text.find(cases[i].error), std::string::npos) << capture.lines()[i].text;
        EXPECT_NE(capture.lines()[i].text.find("pattern \""), std::string::npos);
    }
}

}  // namespace
}  // namespace fr
