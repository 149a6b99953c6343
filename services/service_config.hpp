#pragma once
// fr::services::ServiceConfig: the account settings of the publisher layer that are not public.
//
// Where they come from, later sources winning member by member:
//   1. the user's secrets file: $XDG_CONFIG_HOME/fruitroll/secrets.json (else
//      $HOME/.config/fruitroll/secrets.json), a JSON object with any of the string members
//      "tracking_key", "tracking_host", "geo_url", "ad_sdk_key";
//   2. the environment: FRUITROLL_TRACKING_KEY, FRUITROLL_TRACKING_HOST, FRUITROLL_GEO_URL,
//      FRUITROLL_AD_SDK_KEY (an empty variable counts as unset).
// Public settings (ad unit ids, debug colours) live in the settings assets instead.
//
// Secrets: the tracking key and the ad SDK key are never logged, traced or written anywhere; the
// messages below name the setting, never its value. A secrets file readable by other users gets a
// warning.
//
// Addresses. The tracking host is a base address: "https://track.example.com", a bare host
// ("track.example.com", meaning https) or, for the QA dev server only, plain http on a loopback
// host ("http://127.0.0.1:8787"); no path, query or user name. The tracking endpoint is that base
// followed by "/v1/tracking". The geolocation address follows the same scheme rule and may hold a
// path and a query; "/json" is appended to its path unless the path already ends with it.
// A setting that is missing or refused leaves its feature off; problems() lists each one in words
// (logged once by the feature that needs it, at start-up).
// Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/rest_client.hpp"

namespace fr {
class RunContext;
}

namespace fr::services {

struct ServiceConfig {
    std::string tracking_key;  ///< secret: 16 printable ASCII characters, or empty
    std::string ad_sdk_key;    ///< secret: 86 characters of letters, digits, '-', '_', or empty
    /// "https://host[:port]/v1/tracking", or empty when the host is missing or refused.
    std::string tracking_endpoint;
    /// The geolocation GET address ending in "/json" (plus any query), or empty.
    std::string geo_url;

    std::string tracking_key_problem;   ///< why tracking_key is empty ("" when set)
    std::string tracking_host_problem;  ///< why tracking_endpoint is empty
    std::string geo_url_problem;        ///< why geo_url is empty
    std::string ad_sdk_key_problem;     ///< why ad_sdk_key is empty
};

/// The run's configuration, read on first use in the run (each run reads it afresh).
const ServiceConfig& service_config(RunContext& run);
/// Reads the file and the environment again for the run (tests, tools that change them mid-run).
void reload_service_config(RunContext& run);

/// The secrets file this user's configuration is read from (it need not exist).
std::filesystem::path secrets_file_path();

/// True for "localhost", any 127.x.x.x address and "::1" / "[::1]".
bool is_loopback_host(std::string_view host);

/// Checks a base address as the manual describes. On success returns the normalised
/// "scheme://host[:port]" + path + query (path without a trailing '/'); otherwise nullopt with
/// the reason in `*problem`. `allow_path` permits a path and a query.
std::optional<std::string> normalise_service_address(std::string_view text, bool allow_path,
                                                     std::string* problem);

/// The address without its query and fragment (what trace lines may show).
using net::address_without_query;

}  // namespace fr::services
