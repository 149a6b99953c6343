// The quick JSON path: for every text it either gives exactly the document the JSON library's own
// parser gives (values, number kinds, member order) or leaves the text to it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/json_quick_reader.hpp"
#include "platform/core/json_reader.hpp"

using namespace fr;

namespace {

/// Whether two documents are the same down to each number's kind (the library's == takes
/// 1, 1u and 1.0 as equal; a level field reading an int from 1.0 would not).
::testing::AssertionResult same(const Json& a, const Json& b, const std::string& where = "$") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << where << ": " << a.dump() << " of kind " << int(a.type())
                                             << " vs " << b.dump() << " of kind " << int(b.type());
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << where << ": member counts differ";
        auto ia = a.begin();
        auto ib = b.begin();
        for (; ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return ::testing::AssertionFailure()
                       << where << ": member " << ia.key() << " vs " << ib.key();
            if (auto r = same(ia.value(), ib.value(), where + "." + ia.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << where << ": lengths differ";
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = same(a[i], b[i], where + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::signbit(x) != std::signbit(y) || !(x == y))
            return ::testing::AssertionFailure() << where << ": " << x << " vs " << y;
        return ::testing::AssertionSuccess();
    }
    if (a != b) return ::testing::AssertionFailure() << where << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

/// The library's own reading of `text`: the document, or discarded when it refuses it.
Json library_parse(const std::string& text) {
    return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace

TEST(JsonQuickReader, GivesTheLibrarysDocumentOrLeavesTheText) {
    struct Case {
        std::string text;
        bool quick;  // whether the quick path takes it (else the general parser decides)
    };
    const Case cases[] = {
        // Values and number kinds.
        {R"({"a": 1, "b": -1, "c": 0, "d": -0, "e": 1.5, "f": -0.0, "g": 1e3, "h": 2E-2, "i": 1e+2})", true},
        {"[18446744073709551615, -9223372036854775808, 9223372036854775808]", true},
        {"[0.1, 3.141592653589793, 1.7976931348623157e308, 2.2250738585072014e-308]", true},
        {" \t\r\n[true, false, null, \"\", [], {}, [[]], {\"x\": {}}] \n", true},
        {"42", true},
        {"\"top\"", true},
        // Strings: short escapes, UTF-8 (two, three and four bytes, DEL), member order kept.
        {R"({"z": "a\"b\\c\/d\be\ff\ng\rh\ti", "y": "caf\u00e9"})", false},
        {"{\"z\": \"caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x8d\x93 \x7f\", \"a\": 1, \"m\": 2}", true},
        // Left to the general parser: it accepts these...
        {"[18446744073709551616, -9223372036854775809]", false},  // whole numbers past 64 bits
        {"[1e-400]", false},                                      // rounds to zero
        {"{\"a\": 1, \"a\": 2}", false},                          // a member named twice
        {"\xef\xbb\xbf{\"bom\": true}", false},                   // a byte order mark
        // ...and refuses these.
        {"", false},
        {"[1, 2", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[-]", false},
        {"[1e]", false},
        {"[+1]", false},
        {"[1e400]", false},
        {"[tru]", false},
        {"[nul]", false},
        {"[\"\t\"]", false},                // a raw control character
        {"[\"\\x\"]", false},               // an unknown escape
        {"[\"\xc0\xaf\"]", false},          // an overlong form
        {"[\"\xed\xa0\x80\"]", false},      // a surrogate in UTF-8
        {"[\"\xf4\x90\x80\x80\"]", false},  // past U+10FFFF
        {"[\"\xe2\x80\"]", false},          // cut short
        {"[\"abc", false},
        {"{} {}", false},
        {"{\"a\": 1} x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto quick = detail::parse_json_quick(c.text, k_max_json_depth);
        EXPECT_EQ(quick.has_value(), c.quick);
        const Json expected = library_parse(c.text);
        if (quick) {
            EXPECT_TRUE(same(*quick, expected));
        }
        // The reader as callers see it agrees with the library either way.
        const JsonRead read = parse_json_text(c.text, "t.json");
        EXPECT_EQ(read.ok(), !expected.is_discarded()) << read.error;
        if (read.ok()) {
            EXPECT_TRUE(same(read.value, expected));
        }
    }
}

TEST(JsonQuickReader, LeavesTooDeepNestingToTheGeneralParser) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(detail::parse_json_quick(nested(4), 4));
    EXPECT_FALSE(detail::parse_json_quick(nested(5), 4));
    EXPECT_FALSE(detail::parse_json_quick("{\"a\": {\"b\": {\"c\": 1}}}", 2));
    const JsonRead r = parse_json_text(nested(5), "deep.json", 4);
    EXPECT_EQ(r.error, "deep.json:1:5: nesting deeper than 4 levels of lists and objects");
}

TEST(JsonQuickReader, ReadsEveryShippedJsonFileAsTheLibraryDoes) {
    // Scenes, level files, templates, materials, clips, settings: the files the game loads go
    // the quick way (or it is no quicker), and come out exactly as the library reads them.
    const std::filesystem::path assets = std::filesystem::path(FR_SOURCE_DIR) / "assets";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().string());
        const auto quick = detail::parse_json_quick(text.str(), k_max_json_depth);
        ASSERT_TRUE(quick.has_value());
        EXPECT_TRUE(same(*quick, library_parse(text.str())));
        ++files;
    }
    EXPECT_GT(files, 20);
}
