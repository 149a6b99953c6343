#include "services/hv_api_helpers.hpp"

#include <algorithm>

#include "platform/crypto/tracking_signature.hpp"
#include "services/service_config.hpp"

namespace fr::services {

void HVAPIHelpers::ensure_loaded() {
    if (loaded_) return;
    loaded_ = true;
    Array1.fill('\0');
    _secret.clear();
    const std::string& key = service_config().tracking_key;
    if (key.size() != Array1.size()) return;  // missing or refused: the configuration says why
    std::copy(key.begin(), key.end(), Array1.begin());
    _secret.assign(Array1.begin(), Array1.end());
}

std::string HVAPIHelpers::CreateToken(const std::string& message) {
    ensure_loaded();
    return crypto::tracking_token(_secret, message);
}

std::string HVAPIHelpers::GetBitString() {
    ensure_loaded();
    return crypto::tracking_key_id(_secret);
}

bool HVAPIHelpers::has_key() {
    ensure_loaded();
    return !_secret.empty();
}

void HVAPIHelpers::reload_key() {
    std::fill(_secret.begin(), _secret.end(), '\0');
    loaded_ = false;
    ensure_loaded();
}

}  // namespace fr::services
