#pragma once
// HVAPIHelpers: the tracking service's signing key and the two parts of a request's
// "Authorization" header ("hmac " + GetBitString() + " " + CreateToken(body)).
//
// The key is a setting (ServiceConfig::tracking_key: 16 printable ASCII characters from
// FRUITROLL_TRACKING_KEY or the user's secrets file). On first use in a run its characters are
// copied into the run's Array1 and _secret is made from them (both wiped when the run ends); a missing or
// refused key leaves _secret empty, and the tracking client then sends nothing. The key is never logged,
// traced or returned by anything here; only the derived key id and tokens leave this class.
//
//   CreateToken(message): Base64 of HMAC-SHA256(ASCII bytes of the key, ASCII bytes of message),
//                         without its last character ('='): 43 characters.
//   GetBitString():       MD5 of the UTF-8 bytes of the key, 32 lowercase hex digits.
// Main thread only.

#include <array>
#include <string>

namespace fr {
class RunContext;
}

namespace fr::services {

class HVAPIHelpers {
  public:
    HVAPIHelpers() = delete;

    static std::string CreateToken(RunContext& run, const std::string& message);
    static std::string GetBitString(RunContext& run);
    /// A usable key is configured for the run.
    static bool has_key(RunContext& run);
    /// Takes the key from the run's configuration again (tests, tools).
    static void reload_key(RunContext& run);

    /// The run's copy of the signing key (a RunContext slot; wiped when the run ends).
    struct Key {
        ~Key();
        std::array<char, 16> Array1{};
        std::string _secret;
        bool loaded_ = false;
    };

  private:
    static Key& ensure_loaded(RunContext& run);
};

}  // namespace fr::services
