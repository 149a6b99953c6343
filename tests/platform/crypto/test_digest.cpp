// HMAC-SHA256 against RFC 4231, MD5 against RFC 1321, and the constant-time comparison.

#include "platform/crypto/digest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fr::crypto {
namespace {

// Checks the digest functions against published test vectors, and the hex writer and the text
// comparison against small hand-made cases. The helpers build the byte inputs: a repeated value,
// the characters of a text, or a run of rising values. Raw MACs and digests go through hex_lower
// before they are compared, so a mismatch prints readable text, and a fault in that writer would
// show in the HMAC and SHA-256 tests as well.
Bytes repeat(std::uint8_t value, std::size_t count) {
    return Bytes(count, value);
}

// Copies just the characters, with no terminating zero, since an extra byte would change the
// digest.
Bytes text_bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes counting_key(std::uint8_t first, std::uint8_t last) {
    Bytes out;
    // The counter is wider than a byte so that the loop also ends for last = 0xff, where a byte
    // would wrap to 0 and never pass the limit. 0x01 to 0x19 gives 25 bytes.
    for (unsigned v = first; v <= last; ++v) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

struct HmacCase {
    const char* name;
    Bytes key;
    Bytes data;
    std::string expected_hex;  // full MAC, or its leading 128 bits for the truncation case
};

TEST(Hmac, MatchesRfc4231Vectors) {
    // The 131-byte keys exceed SHA-256's 64-byte block, so HMAC hashes them first; the shorter
    // keys are padded with zeros instead.
    const std::vector<HmacCase> cases = {
        {"1", repeat(0x0b, 20), text_bytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2", text_bytes("Jefe"), text_bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", repeat(0xaa, 20), repeat(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", counting_key(0x01, 0x19), repeat(0xcd, 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"5 (truncated to 128 bits)", repeat(0x0c, 20), text_bytes("Test With Truncation"),
         "a3b6167473100ee06e0c796c2955552b"},
        {"6", repeat(0xaa, 131), text_bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7", repeat(0xaa, 131),
         text_bytes("This is a test using a larger than block-size key and a larger than block-size data. "
                    "The key needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const HmacCase& c : cases) {
        const Bytes mac = hmac_sha256(c.key, c.data);
        // Checked on its own because the next line compares only a prefix: in the truncated case
        // 32 hex digits, or 16 of the 32 bytes.
        ASSERT_EQ(mac.size(), 32u) << "test case " << c.name;
        EXPECT_EQ(hex_lower(mac).substr(0, c.expected_hex.size()), c.expected_hex) << "test case " << c.name;
    }
}

TEST(Hmac, StringOverloadAndEmptyInputs) {
    // Same key and data as case 2 above, so the text and byte overloads must agree.
    EXPECT_EQ(
        hex_lower(hmac_sha256(std::string_view("Jefe"), std::string_view("what do ya want for nothing?"))),
        "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // HMAC-SHA256 with an empty key over empty data (openssl dgst -sha256 -hmac '' < /dev/null).
    EXPECT_EQ(hex_lower(hmac_sha256(std::string_view(), std::string_view())),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(Md5, MatchesRfc1321Vectors) {
    // The lengths matter: 62 characters leave no room in the first 64-byte block for MD5's marker
    // byte and 8-byte length, so padding spills into a second one, and 80 characters fill more
    // than one block by themselves.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(md5_hex(input), expected) << "MD5(\"" << input << "\")";
        // Runs the same input through the byte overload, which must give the same digest as the
        // text one.
        EXPECT_EQ(md5_hex(as_bytes(input)), expected) << "MD5 of bytes of \"" << input << "\"";
    }
}

TEST(Sha256, KnownDigest) {
    // FIPS 180-2 example "abc".
    EXPECT_EQ(hex_lower(sha256(as_bytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(HexLower, TwoLowercaseDigitsPerByte) {
    EXPECT_EQ(hex_lower(Bytes{}), "");
    // 0x00 and 0x0f would lose digits if leading zeros were dropped, and 0x0f next to 0xa0 shows
    // that the high half of a byte comes first.
    EXPECT_EQ(hex_lower(Bytes{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
}

TEST(ConstantTimeEqual, ComparesWholeTexts) {
    EXPECT_TRUE(constant_time_equal("", ""));
    EXPECT_TRUE(constant_time_equal("token", "token"));
    EXPECT_FALSE(constant_time_equal("token", "tokeN"));
    EXPECT_FALSE(constant_time_equal("Token", "token"));
    // One text is the beginning of the other, so the lengths have to count too.
    EXPECT_FALSE(constant_time_equal("token", "token2"));
    EXPECT_FALSE(constant_time_equal("", "x"));
}

}  // namespace
}  // namespace fr::crypto
