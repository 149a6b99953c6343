#pragma once
// Store and share addresses for the rate, share and more-games buttons.
//
// The store host is configuration, not code: the settings asset "App/StoreLinks"
// (assets/resources/App/StoreLinks.json, member "store_host"), overridden by the environment
// variable FRUITROLL_STORE_HOST (an empty variable counts as unset). The committed asset names a
// placeholder host; a release build sets the real store there. A host is "https://host[:port]",
// "http://host[:port]" or a bare host (meaning https), optionally followed by a path prefix; no
// query, fragment or user name. A missing or refused host leaves the store buttons inert and is
// logged once, naming the setting.
//
// Addresses (query values percent-encoded, so a company called "Fruit & Co" stays one value):
//   app-details page   <host>/store/apps/details?id=<application identifier>
//   developer page     <host>/store/apps/developer?id=<company name>
//   share text         "Download " + product name + " from " + app-details page + "&hl=en"
// Main thread only.

#include <optional>
#include <string>
#include <string_view>

namespace fr {
class RunContext;
}

namespace fr::game {

/// Percent-encodes a query value: letters, digits and "-._~" stay, every other byte becomes %XX.
std::string percent_encode_query_value(std::string_view value);

/// Checks a store host as described above; the normalised "scheme://host[:port][/path]" (no
/// trailing '/') or nullopt with the reason in `*problem`.
std::optional<std::string> normalise_store_host(std::string_view text, std::string* problem);

struct StoreLinks {
    std::string host;     ///< normalised store host, or empty when missing or refused
    std::string problem;  ///< why host is empty ("" when set)
};

/// The run's store settings, read on first use.
const StoreLinks& store_links(RunContext& run);
/// Replaces the run's settings (tests, tools); nullopt reads the asset and the environment again
/// on next use.
void set_store_links(RunContext& run, std::optional<StoreLinks> links);

std::string app_details_url(std::string_view host, std::string_view identifier);
std::string developer_url(std::string_view host, std::string_view company_name);
std::string share_message(std::string_view product_name, std::string_view host, std::string_view identifier);

}  // namespace fr::game
