#include "platform/crypto/encoding.hpp"

#include <openssl/evp.h>

#include <cassert>

namespace fr::crypto {

namespace {

// EVP_EncodeBlock/EVP_DecodeBlock take an int length: large inputs go through in chunks whose
// sizes keep the 3-byte / 4-character groups aligned.
constexpr std::size_t k_encode_chunk = 3 * (1u << 20);
constexpr std::size_t k_decode_chunk = 4 * (1u << 20);

// One step of a UTF-8 reader: the length of the sequence that starts at `pos` and whether it
// is one valid code point. An invalid sequence's length is its maximal subpart (at least 1),
// so the reader resumes at the first byte that broke it.
struct Step {
    std::size_t length;
    bool valid;
};

Step utf8_step(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) return {1, true};

    std::size_t need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) lo = 0x90;  // no overlong forms
        if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false};  // stray continuation byte, C0/C1, F5..FF
    }

    std::size_t got = 1;
    while (got < need && pos + got < text.size()) {
        const std::uint8_t b = byte(pos + got);
        const bool in_range = got == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!in_range) break;
        ++got;
    }
    return {got, got == need};
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t n = std::min(k_encode_chunk, data.size() - pos);
        // EVP_EncodeBlock writes a terminating NUL after the 4·⌈n/3⌉ characters.
        std::string chunk((n + 2) / 3 * 4 + 1, '\0');
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(chunk.data()), data.data() + pos,
                                            static_cast<int>(n));
        assert(written >= 0 && static_cast<std::size_t>(written) == chunk.size() - 1 &&
               "EVP_EncodeBlock wrote an unexpected length");
        chunk.resize(static_cast<std::size_t>(std::max(written, 0)));
        out += chunk;
        pos += n;
    }
    return out;
}

std::string base64_encode(std::string_view data) {
    return base64_encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

std::optional<Bytes> base64_decode(std::string_view text, std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<Bytes> {
        if (error) *error = "Base64 text: " + why;
        return std::nullopt;
    };
    if (text.size() % 4 != 0) {
        return fail("length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        if (c == '=') {
            // '=' may only fill the last one or two places of the text.
            if (i + 2 < text.size() || (i + 2 == text.size() && text[i + 1] != '=')) {
                return fail("padding '=' at offset " + std::to_string(i) + " is not at the end");
            }
            ++padding;
        } else if (!alphabet) {
            const auto code = static_cast<unsigned>(static_cast<unsigned char>(c));
            std::string shown =
                (code >= 0x21 && code < 0x7F) ? std::string("'") + c + "'" : "byte " + std::to_string(code);
            return fail(shown + " at offset " + std::to_string(i) + " is not in the standard alphabet");
        }
    }

    Bytes out;
    out.reserve(text.size() / 4 * 3);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t n = std::min(k_decode_chunk, text.size() - pos);
        Bytes chunk(n / 4 * 3);
        const int written = EVP_DecodeBlock(
            chunk.data(), reinterpret_cast<const unsigned char*>(text.data() + pos), static_cast<int>(n));
        if (written < 0 || static_cast<std::size_t>(written) != chunk.size()) {
            return fail("rejected by the decoder at offset " + std::to_string(pos));
        }
        out.insert(out.end(), chunk.begin(), chunk.end());
        pos += n;
    }
    // EVP_DecodeBlock counts padding as zero bytes; drop them.
    out.resize(out.size() - padding);
    return out;
}

Bytes ascii_bytes(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Step s = utf8_step(text, pos);
        out.push_back(s.valid && s.length == 1 ? static_cast<std::uint8_t>(text[pos]) : std::uint8_t{'?'});
        pos += s.length;
    }
    return out;
}

Bytes utf8_bytes(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Step s = utf8_step(text, pos);
        if (s.valid) {
            out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(pos),
                       text.begin() + static_cast<std::ptrdiff_t>(pos + s.length));
        } else {
            out.insert(out.end(), {0xEF, 0xBF, 0xBD});
        }
        pos += s.length;
    }
    return out;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Step s = utf8_step(text, pos);
        if (!s.valid) return false;
        pos += s.length;
    }
    return true;
}

}  // namespace fr::crypto
