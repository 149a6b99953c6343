#pragma once
// fr::crypto text encodings: Base64 (RFC 4648, standard alphabet, with padding) and the byte
// forms of a text (ASCII, UTF-8).
//
// Texts in the engine are UTF-8 std::strings. `ascii_bytes` and `utf8_bytes` read them code point
// by code point, the way a text encoder would after decoding them:
//   - ascii_bytes: ASCII code points (U+0000..U+007F) are kept, every other code point becomes one
//     '?' (0x3F) — "Grüße" gives "Gr??e", an emoji gives one "?".
//   - utf8_bytes: valid UTF-8 is copied unchanged.
//   - in both, a byte sequence that is not valid UTF-8 counts as one replaced character per
//     maximal invalid subpart (the Unicode "substitution of maximal subparts" rule): '?' in ASCII,
//     U+FFFD (EF BF BD) in UTF-8.
// Guarantees: pure functions, any thread, never throw. Base64 decoding is strict and says why it
// refused a text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fr::crypto {

using Bytes = std::vector<std::uint8_t>;

/// Base64 text of bytes: standard alphabet (A–Z a–z 0–9 + /), '=' padding to a multiple of 4.
std::string base64_encode(std::span<const std::uint8_t> data);
std::string base64_encode(std::string_view data);

/// Decodes padded standard Base64. Refuses (nullopt, reason in `*error` when given) a length
/// that is not a multiple of 4, a character outside the alphabet (whitespace included), or '='
/// anywhere but the last one or two places.
std::optional<Bytes> base64_decode(std::string_view text, std::string* error = nullptr);

/// ASCII bytes of a UTF-8 text; non-ASCII characters become '?' (see the header manual).
Bytes ascii_bytes(std::string_view text);

/// UTF-8 bytes of a text: a copy, with invalid sequences replaced by U+FFFD.
Bytes utf8_bytes(std::string_view text);

/// True when the text is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace fr::crypto
