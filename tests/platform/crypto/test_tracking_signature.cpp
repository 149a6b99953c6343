// The tracking Authorization header, checked against values computed independently with the
// OpenSSL command line:
//   printf '%s' "$KEY"  | openssl dgst -md5
//   printf '%s' "$BODY" | openssl dgst -sha256 -hmac "$KEY" -binary | base64

#include "platform/crypto/tracking_signature.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace fr::crypto {
namespace {

// Checks how the tracking Authorization header is made and verified. The header is the word hmac,
// a key id that is the MD5 of the key in hex, and a token that is the Base64 of the body's
// HMAC-SHA256 without its padding. tracking_authorization joins the results of tracking_key_id and
// tracking_token; check_tracking_authorization takes key, body and header and answers with an
// empty text or the reason for refusing. The fixed key and body serve most tests, so their
// expected values hold only for these exact bytes.
constexpr std::string_view k_key = "QA-key-16-chars!";
// The two literals join into one text without a break. A changed space or field order gives
// another token.
constexpr std::string_view k_body =
    R"({"idfa":"","bundle_id":"com.fruitroll.game","session_id":"42","os":"Linux","build":"0.1",)"
    R"("metrics":[{"evt":"Start","value":"Level_3-1","ts":"1700000000"}]})";

TEST(TrackingSignature, MatchesOpensslComputedVector) {
    EXPECT_EQ(tracking_key_id(k_key), "fcc3f6e4a36cd1a79355373623d9c926");
    // openssl printed c8l3QJfAhmSmFweMc51otJuc7WNRgbyaHLiit+vLfG0= ; the token drops the '='.
    EXPECT_EQ(tracking_token(k_key, k_body), "c8l3QJfAhmSmFweMc51otJuc7WNRgbyaHLiit+vLfG0");
    EXPECT_EQ(tracking_authorization(k_key, k_body),
              "hmac fcc3f6e4a36cd1a79355373623d9c926 c8l3QJfAhmSmFweMc51otJuc7WNRgbyaHLiit+vLfG0");
}

TEST(TrackingSignature, SignsTheAsciiFormOfTheBody) {
    // "Düsseldorf 😀" is signed as "D?sseldorf ?": openssl over {"os":"D?sseldorf ?"} gives
    // namybDItRC0jH1uwoRbCTZYYNGu5/9O6reLDmUBPTiQ=
    const std::string body = "{\"os\":\"D\xC3\xBCsseldorf \xF0\x9F\x98\x80\"}";
    EXPECT_EQ(tracking_token(k_key, body), "namybDItRC0jH1uwoRbCTZYYNGu5/9O6reLDmUBPTiQ");
    // The two-byte letter and the four-byte emoji each become a single '?', so both bodies lead to
    // the same signed bytes.
    EXPECT_EQ(tracking_token(k_key, body), tracking_token(k_key, "{\"os\":\"D?sseldorf ?\"}"));
}

// "hmac " + 32 lowercase hex digits + " " + 43 Base64 characters.
bool has_documented_form(const std::string& header) {
    // The space sits at 5 + 32 = 37 and the token fills 38 to 80. The size is tested first, which
    // keeps header[37] in range. A MAC of 32 bytes makes 44 Base64 characters, the last one '=',
    // hence 43.
    if (header.size() != 5 + 32 + 1 + 43 || header.rfind("hmac ", 0) != 0 || header[37] != ' ') return false;
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    const auto b64 = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/';
    };
    return std::all_of(header.begin() + 5, header.begin() + 37, hex) &&
           std::all_of(header.begin() + 38, header.end(), b64);
}

TEST(TrackingSignature, HeaderAlwaysHasTheDocumentedForm) {
    // Shows that the helper can refuse: lengths and token are fine here, but capital 'A' is no
    // lowercase hex digit.
    EXPECT_FALSE(has_documented_form("hmac " + std::string(32, 'A') + " " + std::string(43, 'A')));
    // Key and body may both be empty: the digests have a fixed size, so the header's length does
    // not depend on them.
    for (std::string_view key : {std::string_view(), k_key, std::string_view("0123456789abcdef")}) {
        for (std::string_view body : {std::string_view(), k_body, std::string_view("x")}) {
            const std::string header = tracking_authorization(key, body);
            EXPECT_TRUE(has_documented_form(header)) << header;
        }
    }
}

TEST(TrackingSignature, CheckAcceptsOnlyTheRightHeader) {
    const std::string good = tracking_authorization(k_key, k_body);
    EXPECT_EQ(check_tracking_authorization(k_key, k_body, good), "");

    std::string flipped = good;
    // Picks 'B' if the last character is already 'A', so the token is sure to change. It keeps its
    // length and alphabet and can fail only in the comparison with the body.
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    // Correctly formed and signed, but with another key, so it is the key id that gives it away.
    const std::string other_key_header = tracking_authorization("another-16-chars", k_body);

    struct Case {
        const char* name;
        std::string body;
        std::string header;
        std::string reason;
    };
    // Rows that reuse parts of the good header cut it by position: substr(5) drops "hmac " and
    // substr(38) leaves the token. The last row adds one space to the body, so the reason names
    // one byte more than the fixed body has.
    const std::vector<Case> cases = {
        {"missing", std::string(k_body), "", "no Authorization header"},
        {"other scheme", std::string(k_body), "Bearer abc", "does not start with \"hmac \""},
        {"scheme in capitals", std::string(k_body), "HMAC " + good.substr(5),
         "does not start with \"hmac \""},
        {"no token", std::string(k_body), "hmac fcc3f6e4a36cd1a79355373623d9c926", "no token"},
        {"key id in capitals", std::string(k_body),
         "hmac FCC3F6E4A36CD1A79355373623D9C926 " + good.substr(38), "not 32 lowercase hex digits"},
        {"token with padding kept", std::string(k_body), good + "=", "not 43 Base64 characters (got 44"},
        {"token with extra space", std::string(k_body), good + " ", "not 43 Base64 characters"},
        {"other key", std::string(k_body), other_key_header,
         "key id " + tracking_key_id("another-16-chars") + " is not the configured key's"},
        {"flipped token", std::string(k_body), flipped, "token does not match the body"},
        {"body changed", std::string(k_body) + " ", good,
         "token does not match the body (" + std::to_string(k_body.size() + 1) + " bytes)"},
    };
    for (const Case& c : cases) {
        const std::string reason = check_tracking_authorization(k_key, c.body, c.header);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(reason.find(k_key), std::string::npos) << c.name << " leaked the key";
        // This is the token that would be right for the case's body, not the one sent, so a
        // refusal must not reveal what would have been accepted.
        EXPECT_EQ(reason.find(tracking_token(k_key, c.body)), std::string::npos)
            << c.name << " leaked the token";
    }
}

}  // namespace
}  // namespace fr::crypto
