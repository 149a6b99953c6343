#pragma once
// fr::crypto digests: HMAC-SHA256, MD5 and a constant-time comparison.
//
// What: thin, allocation-light wrappers over OpenSSL's libcrypto (which stays inside digest.cpp).
// Inputs are byte spans or strings taken as raw bytes (no text conversion happens here; see
// encoding.hpp for ASCII/UTF-8 bytes of a text). Results are plain values the caller owns.
// Guarantees: pure functions of their input, safe to call from any thread, never throw. A failure
// inside OpenSSL (which does not happen for these algorithms with the default provider) is a
// programmer-level fault: it asserts and returns an empty result.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fr::crypto {

using Bytes = std::vector<std::uint8_t>;

/// Bytes of a string, as stored (no conversion).
std::span<const std::uint8_t> as_bytes(std::string_view text);

/// HMAC-SHA256 of `data` under `key`: always 32 bytes (RFC 2104, FIPS 180-4).
Bytes hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
Bytes hmac_sha256(std::string_view key, std::string_view data);

/// SHA-256 digest: 32 bytes.
Bytes sha256(std::span<const std::uint8_t> data);

/// MD5 digest (RFC 1321) as 32 lowercase hexadecimal digits. MD5 is broken as a security
/// hash; it is here only because the tracking service names keys by it.
std::string md5_hex(std::span<const std::uint8_t> data);
std::string md5_hex(std::string_view data);

/// Lowercase hexadecimal text of bytes, two digits per byte, no separators.
std::string hex_lower(std::span<const std::uint8_t> data);

/// True when both texts are equal; for equal lengths the time taken does not depend on where
/// they differ (use it to compare signatures).
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace fr::crypto
