/*
 * Builds and checks the Authorization value of a tracking request. The builder joins a key id,
 * derived from the key alone, with a token derived from key and body. The checker splits a
 * received value, tests the shape of both parts, then recomputes them through the same functions
 * and compares. No state is kept between calls.
 */
#include "platform/crypto/tracking_signature.hpp"

#include "platform/crypto/digest.hpp"
#include "platform/crypto/encoding.hpp"

#include <algorithm>
#include <cassert>

namespace fr::crypto {

namespace {

// The trailing space belongs to the prefix, so cutting these 5 characters off leaves the key id
// first.
constexpr std::string_view k_scheme = "hmac ";

// True for an empty text, so callers test the length as well.
bool all_of_class(std::string_view text, bool (*pred)(char)) {
    return std::all_of(text.begin(), text.end(), pred);
}

bool is_lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_base64_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string tracking_key_id(std::string_view key) {
    return md5_hex(utf8_bytes(key));
}

std::string tracking_token(std::string_view key, std::string_view body) {
    std::string b64 = base64_encode(hmac_sha256(ascii_bytes(key), ascii_bytes(body)));
    // 32 bytes make ten 3-byte groups plus 2 left over, hence 11 * 4 = 44 characters with a single
    // '='.
    assert(b64.size() == k_tracking_token_length + 1 && b64.back() == '=' &&
           "Base64 of a 32-byte MAC is 44 characters ending in '='");
    b64.pop_back();
    return b64;
}

std::string tracking_authorization(std::string_view key, std::string_view body) {
    std::string header(k_scheme);
    header += tracking_key_id(key);
    header += ' ';
    header += tracking_token(key, body);
    return header;
}

std::string check_tracking_authorization(std::string_view key, std::string_view body,
                                         std::string_view header_value) {
    if (header_value.empty()) return "no Authorization header";
    if (!header_value.starts_with(k_scheme)) return "Authorization header does not start with \"hmac \"";
    const std::string_view rest = header_value.substr(k_scheme.size());
    // Splits at the first space; a further one stays in the token and fails its alphabet test.
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return "Authorization header has no token after the key id";
    const std::string_view key_id = rest.substr(0, space);
    const std::string_view token = rest.substr(space + 1);
    if (key_id.size() != k_tracking_key_id_length || !all_of_class(key_id, is_lower_hex)) {
        return "key id is not 32 lowercase hex digits";
    }
    // A token still carrying its '=' has 44 characters and is refused here.
    if (token.size() != k_tracking_token_length || !all_of_class(token, is_base64_char)) {
        return "token is not 43 Base64 characters (got " + std::to_string(token.size()) + " characters)";
    }
    // The key id is public (the client sends it in clear); naming the one received helps find a
    // client that was given another key.
    if (key_id != tracking_key_id(key))
        return "key id " + std::string(key_id) + " is not the configured key's";
    if (!constant_time_equal(token, tracking_token(key, body))) {
        return "token does not match the body (" + std::to_string(body.size()) + " bytes)";
    }
    // Empty means valid, so every refusal must return some text.
    return {};
}

}  // namespace fr::crypto
