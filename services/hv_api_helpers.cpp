/*
 * Loads the run's signing key on demand and derives the header parts from it. Readers go through
 * ensure_loaded, so they need no earlier set-up call.
 */
#include "services/hv_api_helpers.hpp"

#include <algorithm>

#include "platform/core/run_context.hpp"
#include "platform/crypto/tracking_signature.hpp"
#include "services/service_config.hpp"

namespace fr::services {

HVAPIHelpers::Key::~Key() {
    Array1.fill('\0');
    std::fill(_secret.begin(), _secret.end(), '\0');
}

HVAPIHelpers::Key& HVAPIHelpers::ensure_loaded(RunContext& run) {
    Key& k = run.slot<Key>();
    if (k.loaded_) return k;
    // Set before the key is checked, so a missing key is remembered too and not looked up again
    // until reload_key.
    k.loaded_ = true;
    k.Array1.fill('\0');
    k._secret.clear();
    const std::string& key = service_config(run).tracking_key;
    // With 15 characters instead of 16, _secret stays empty and has_key gives false.
    if (key.size() != k.Array1.size()) return k;  // missing or refused: the configuration says why
    std::copy(key.begin(), key.end(), k.Array1.begin());
    k._secret.assign(k.Array1.begin(), k.Array1.end());
    return k;
}

std::string HVAPIHelpers::CreateToken(RunContext& run, const std::string& message) {
    return crypto::tracking_token(ensure_loaded(run)._secret, message);
}

std::string HVAPIHelpers::GetBitString(RunContext& run) {
    return crypto::tracking_key_id(ensure_loaded(run)._secret);
}

bool HVAPIHelpers::has_key(RunContext& run) {
    return !ensure_loaded(run)._secret.empty();
}

void HVAPIHelpers::reload_key(RunContext& run) {
    Key& k = run.slot<Key>();
    // Overwritten here because the later clear() need not erase the characters; the flag must then
    // drop, or ensure_loaded would return early.
    std::fill(k._secret.begin(), k._secret.end(), '\0');
    k.loaded_ = false;
    ensure_loaded(run);
}

}  // namespace fr::services
