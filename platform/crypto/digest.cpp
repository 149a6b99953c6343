#include "platform/crypto/digest.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cassert>

namespace fr::crypto {

namespace {

// Runs one EVP digest over `data`; empty on an OpenSSL failure.
Bytes evp_digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
    unsigned int written = 0;
    const bool ok = EVP_Digest(data.data(), data.size(), out.data(), &written, md, nullptr) == 1;
    assert(ok && "EVP_Digest failed for a built-in digest");
    if (!ok) return {};
    out.resize(written);
    return out;
}

}  // namespace

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Bytes hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Bytes out(32);
    unsigned int written = 0;
    // HMAC() with a null key pointer would be refused even for an empty key: pass a valid
    // pointer to zero bytes instead (an empty key is legal in HMAC).
    static const std::uint8_t k_empty = 0;
    const void* key_ptr = key.empty() ? static_cast<const void*>(&k_empty) : key.data();
    const std::uint8_t* data_ptr = data.empty() ? &k_empty : data.data();
    const unsigned char* result = HMAC(EVP_sha256(), key_ptr, static_cast<int>(key.size()), data_ptr,
                                       data.size(), out.data(), &written);
    assert(result != nullptr && written == 32 && "HMAC-SHA256 failed");
    if (result == nullptr || written != 32) return {};
    return out;
}

Bytes hmac_sha256(std::string_view key, std::string_view data) {
    return hmac_sha256(as_bytes(key), as_bytes(data));
}

Bytes sha256(std::span<const std::uint8_t> data) {
    return evp_digest(EVP_sha256(), data);
}

std::string md5_hex(std::span<const std::uint8_t> data) {
    return hex_lower(evp_digest(EVP_md5(), data));
}

std::string md5_hex(std::string_view data) {
    return md5_hex(as_bytes(data));
}

std::string hex_lower(std::span<const std::uint8_t> data) {
    static constexpr char k_digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out.push_back(k_digits[b >> 4]);
        out.push_back(k_digits[b & 0x0f]);
    }
    return out;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // The length of a signature is public (it is fixed by the scheme), so an early exit on a
    // length mismatch leaks nothing worth hiding.
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace fr::crypto
