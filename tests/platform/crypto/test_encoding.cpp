// Base64 against RFC 4648, its refusals, and the ASCII / UTF-8 byte forms of texts.

#include "platform/crypto/encoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fr::crypto {
namespace {

// Checks Base64 in both directions and the conversion of texts to ASCII and UTF-8 bytes. Encoded
// results are compared with known texts or with their expected size and ends, then decoded again
// to get the input back; malformed texts must be refused with a reason in the error string. The
// text table sends each input through ascii_bytes, utf8_bytes and is_valid_utf8, and this helper
// turns byte results into strings for comparison.
std::string as_text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(Base64, MatchesRfc4648Vectors) {
    // The rows go through the possible remainders of a length divided by 3: one byte left over
    // gives two characters and "==", two give three characters and "=", none gives no padding.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64_encode(plain), encoded) << "encode \"" << plain << "\"";
        std::string error;
        const auto decoded = base64_decode(encoded, &error);
        ASSERT_TRUE(decoded.has_value()) << "decode \"" << encoded << "\": " << error;
        EXPECT_EQ(as_text(*decoded), plain) << "decode \"" << encoded << "\"";
    }
}

TEST(Base64, UsesStandardAlphabetForEveryByteValue) {
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
    const std::string text = base64_encode(all);
    // 256 bytes are 85 groups of three and one byte over, so 86 groups of four characters, 344 in
    // all, with "==" at the end.
    EXPECT_EQ(text.size(), 344u);
    EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
    // Python's base64.b64encode(bytes(range(256))) ends the same way; '+' and '/' both appear.
    EXPECT_EQ(text.substr(text.size() - 12), "+fr7/P3+/w==");
    // A zero character would mean that part of the result was sized but never filled in.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    const auto back = base64_decode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Base64, LargeInputCrossesChunkBoundaries) {
    // Just over the encoder's internal chunk (3 MiB) and not a multiple of 3.
    Bytes big(3 * (1u << 20) + 5);
    // The cast keeps only bits 3 to 10 of the product, so the pattern is the same even where
    // size_t has 32 bits and the product wraps.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 7919u) >> 3);
    const std::string text = base64_encode(big);
    // Rounds up to whole groups: 3145733 bytes give 1048578 groups and 4194312 characters.
    ASSERT_EQ(text.size(), (big.size() + 2) / 3 * 4);
    EXPECT_EQ(text.substr(0, 4), base64_encode(std::span(big).first(3)));
    // The length leaves a remainder of 2, so the last group encodes exactly the last two bytes and
    // equals their encoding alone.
    EXPECT_EQ(text.substr(text.size() - 4), base64_encode(std::span(big).last(2)));
    // The first '=' found is the last character, so no chunk was padded in the middle of the text.
    EXPECT_EQ(text.find('='), text.size() - 1);
    const auto back = base64_decode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, big);
}

TEST(Base64, DecodeRefusesMalformedTextWithReason) {
    // The text with a space has nine characters and is refused for its length, ahead of the space
    // itself. The row with a zero byte passes its length explicitly, or the string would end at
    // that byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Zg=", "length 3 is not a multiple of 4"},
        {"Zm9vY", "length 5 is not a multiple of 4"},
        {"Zm9%", "'%' at offset 3 is not in the standard alphabet"},
        {"Zm9v Zg==", "length 9"},
        {"Zm9vZg =", "byte 32 at offset 6 is not in the standard alphabet"},
        {"Zm-_", "'-' at offset 2"},  // URL-safe alphabet is not accepted
        {"Z=g=", "padding '=' at offset 1 is not at the end"},
        {"Zg=A", "padding '=' at offset 2 is not at the end"},
        {"====", "padding '=' at offset 0 is not at the end"},
        {"Zg==Zm8=", "padding '=' at offset 2 is not at the end"},
        {std::string("Zg\0=", 4), "byte 0 at offset 2"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(base64_decode(text, &error).has_value()) << "\"" << text << "\"";
        // The reason may stand anywhere in the message, so a row can give just the part that
        // matters to it.
        EXPECT_NE(error.find(reason), std::string::npos) << "\"" << text << "\" gave: " << error;
        // Finding the prefix at position 0 means that the message starts with it.
        EXPECT_EQ(error.rfind("Base64 text: ", 0), 0u) << error;
    }
    EXPECT_FALSE(base64_decode("Zg=").has_value());  // no error text wanted: still refuses
}

// One input with both expected forms: ascii has one '?' and utf8 one replacement character for
// each malformed piece, while a valid non-ASCII character becomes '?' only in ascii.
struct TextCase {
    const char* name;
    std::string input;
    std::string ascii;
    std::string utf8;
};

TEST(TextBytes, AsciiReplacesEachNonAsciiCharacterAndUtf8KeepsValidText) {
    // U+FFFD in its three UTF-8 bytes.
    const std::string replacement = "\xEF\xBF\xBD";
    // Some literals are split before "b" or "e" because these are hex digits, which the preceding
    // \x escape would swallow. A sequence cut short counts as one piece, but in the surrogate,
    // overlong and too-large forms the second byte is already not allowed, so each byte is
    // replaced by itself.
    const std::vector<TextCase> cases = {
        {"plain ASCII with controls", std::string("a\tb\n\x7f\0z", 7), std::string("a\tb\n\x7f\0z", 7),
         std::string("a\tb\n\x7f\0z", 7)},
        {"two-byte letters",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr??e",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"three-byte letters", "\xE6\x97\xA5\xE6\x9C\xAC", "??", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"four-byte emoji is one character",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a?b", "a" + replacement + "b"},
        {"invalid lead bytes", "\xC0\xAF\xFF", "???", replacement + replacement + replacement},
        {"truncated sequence at the end", "ok\xE6\x97", "ok?", "ok" + replacement},
        {"truncated sequence before ASCII",
         "\xE6\x97"
         "x",
         "?x", replacement + "x"},
        {"surrogate encoded in UTF-8", "\xED\xA0\x80", "???", replacement + replacement + replacement},
        {"overlong three-byte form", "\xE0\x80\xAF", "???", replacement + replacement + replacement},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????", replacement + replacement + replacement + replacement},
        {"largest code point", "\xF4\x8F\xBF\xBF", "?", "\xF4\x8F\xBF\xBF"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(as_text(ascii_bytes(c.input)), c.ascii) << c.name;
        EXPECT_EQ(as_text(utf8_bytes(c.input)), c.utf8) << c.name;
        // Valid text passes through unchanged and invalid text cannot, so comparing the input with
        // its expected UTF-8 form gives the right answer without another column.
        EXPECT_EQ(is_valid_utf8(c.input), c.input == c.utf8) << c.name;
    }
}

}  // namespace
}  // namespace fr::crypto
