#pragma once
// HVAPIHelpers: the tracking service's signing key and the two parts of a request's
// "Authorization" header ("hmac " + GetBitString() + " " + CreateToken(body)).
//
// The key is a setting (ServiceConfig::tracking_key: 16 printable ASCII characters from
// FRUITROLL_TRACKING_KEY or the user's secrets file). On first use its characters are copied into
// Array1 and _secret is made from them; a missing or refused key leaves _secret empty, and the
// tracking client then sends nothing. The key is never logged, traced or returned by anything
// here; only the derived key id and tokens leave this class.
//
//   CreateToken(message): Base64 of HMAC-SHA256(ASCII bytes of the key, ASCII bytes of message),
//                         without its last character ('='): 43 characters.
//   GetBitString():       MD5 of the UTF-8 bytes of the key, 32 lowercase hex digits.
// Main thread only.

#include <array>
#include <string>

namespace fr::services {

class HVAPIHelpers {
  public:
    HVAPIHelpers() = delete;

    static std::string CreateToken(const std::string& message);
    static std::string GetBitString();
    /// A usable key is configured.
    static bool has_key();
    /// Takes the key from the configuration again (tests, tools).
    static void reload_key();

  private:
    static void ensure_loaded();
    static inline std::array<char, 16> Array1{};
    static inline std::string _secret;
    static inline bool loaded_ = false;
};

}  // namespace fr::services
