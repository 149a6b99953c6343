#pragma once
// fr::crypto tracking signature: the "Authorization" header of a tracking request.
//
// The tracking service authenticates each POSTed JSON document with
//
//     Authorization: hmac <key id> <token>
//
//   key id = MD5 of the UTF-8 bytes of the signing key, 32 lowercase hex digits;
//   token  = Base64 of HMAC-SHA256(ASCII bytes of the key, ASCII bytes of the body), without its
//            last character (a 32-byte MAC always ends in one '=' of padding): 43 characters.
//
// ASCII bytes turn every non-ASCII character into '?' (encoding.hpp), so two bodies that differ
// only in non-ASCII characters carry the same token: the signature does not protect those
// characters. The client (which builds the header) and the dev server (which checks it) both use
// these functions, so they cannot drift apart. The key is a secret: nothing here logs or keeps it.
// Guarantees: pure functions, any thread, never throw.

#include <string>
#include <string_view>

namespace fr::crypto {

/// Length of a key id: 32 hex digits.
inline constexpr std::size_t k_tracking_key_id_length = 32;
/// Length of a token: 44 Base64 characters of a 32-byte MAC minus the trailing '='.
inline constexpr std::size_t k_tracking_token_length = 43;

/// The key id that names `key` to the service (MD5 hex of its UTF-8 bytes).
std::string tracking_key_id(std::string_view key);

/// The 43-character token of `body` under `key` (see the header manual).
std::string tracking_token(std::string_view key, std::string_view body);

/// The whole header value: "hmac " + key id + " " + token.
std::string tracking_authorization(std::string_view key, std::string_view body);

/// Checks an Authorization header value against `key` and `body`. Returns an empty text when it
/// is valid, otherwise one line saying why it is not (never containing the key, the expected key
/// id or the expected token). The token is compared in constant time.
std::string check_tracking_authorization(std::string_view key, std::string_view body,
                                         std::string_view header_value);

}  // namespace fr::crypto
