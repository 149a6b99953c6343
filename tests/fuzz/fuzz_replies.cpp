// Fuzzes what the game and the QA server read from the network: the geolocation reply (any status
// and body give a location or a failed lookup) and the tracking document the dev server checks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/json_reader.hpp"
#include "services/localisation_utils.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/devserver/tracking_document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fr::fuzz::quiet_log();
    const std::string body(fr::fuzz::text(data, size));
    const long status = size > 0 ? 100 + data[0] % 500 : 200;  // any status the service might answer
    std::string error;
    (void)fr::services::LocalisationUtils::parse_reply(200, body, &error);
    (void)fr::services::LocalisationUtils::parse_reply(status, body, &error);
    const fr::JsonRead doc = fr::parse_json_text(body, "tracking document");
    if (doc.ok()) {
        (void)fr::devserver::check_tracking_document(doc.value);
        (void)fr::json_duplicate_member(body);
    }
    return 0;
}
