/*
 * Finds the player's country with one web request and decides from it whether the consent rule
 * applies. Failures of every kind handled here go through fail, which logs the reason and still
 * calls back with an empty Location, so a caller waiting for the answer can carry on. Parsing is
 * kept apart from the request, so it can be run on any status and body.
 */
#include "services/localisation_utils.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/net/json.hpp"
#include "platform/net/net_system.hpp"
#include "services/service_config.hpp"

namespace fr::services {
namespace {

void fail(const LocalisationUtils::Callback& callback, const std::string& why) {
    log::error("An error happened when trying to get country code : " + why);
    if (callback) callback(Location{});
}

}  // namespace

std::optional<Location> LocalisationUtils::parse_reply(long status, const std::string& body,
                                                       std::string* error) {
    if (status < 200 || status >= 300) {
        if (error) *error = "the service answered HTTP " + std::to_string(status);
        return std::nullopt;
    }
    JsonRead parsed = parse_json_text(body, "the reply");
    if (!parsed) {
        if (error) *error = parsed.error;
        return std::nullopt;
    }
    if (!parsed.value.is_object()) {
        if (error) *error = "the reply is not a JSON object";
        return std::nullopt;
    }
    Location l;
    // A missing member is not an error: a 200 reply holding just countryCode "FR" gives {"FR",
    // ""}, and an empty object gives two empty strings.
    l.countryCode = json_string_member(parsed.value, "countryCode").value_or("");
    l.regionCode = json_string_member(parsed.value, "region").value_or("");
    return l;
}

void LocalisationUtils::GetLocalisationCode(World& world, Callback callback) {
    const ServiceConfig& config = service_config(world.run());
    // Without an address no request is made, and the callback runs before this function returns.
    if (config.geo_url.empty()) {
        fail(callback, config.geo_url_problem);
        return;
    }
    // The lambda holds its own copy of the callback, because the caller's may be gone when the
    // response arrives.
    net::NetSystem::of(world).client().get(
        config.geo_url, {{"Accept", "application/json"}}, [callback](const net::Response& response) {
            if (!response.completed()) {
                fail(callback, response.error);
                return;
            }
            std::string why;
            auto location = parse_reply(response.status, response.body, &why);
            if (!location) {
                fail(callback, why);
                return;
            }
            if (callback) callback(*location);
        });
}

bool LocalisationUtils::isGDPRApplied(const Location& location) {
    if (std::find(_countryCodesGdpr.begin(), _countryCodesGdpr.end(), location.countryCode) !=
        _countryCodesGdpr.end())
        return true;
    // For the US the region decides: "US" with "CA" gives true, "US" with "NY" gives false.
    return location.countryCode == "US" && location.regionCode == "CA";
}

bool LocalisationUtils::isGDPRApplied(const std::optional<Location>& location) {
    return location && isGDPRApplied(*location);
}

}  // namespace fr::services
