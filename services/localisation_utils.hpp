#pragma once
// LocalisationUtils: the player's country from an IP-geolocation service, and the rule for which
// players must see the privacy-consent screen.
//
// GetLocalisationCode(world, callback) sends one GET to the configured geolocation address
// (ServiceConfig::geo_url, ending in "/json") through the world's REST client; the callback runs
// later, on the main thread, at the start of a frame:
//   - a 2xx reply whose body is a JSON object: Location{countryCode = its string "countryCode",
//     regionCode = its string "region"} (a member that is missing or not a string reads as "");
//   - anything else (no service configured, refused connection, timeout, an error status, a body
//     that is not a JSON object, a reply over the size limit): the plain error line
//     "An error happened when trying to get country code : <what went wrong>" and an empty
//     Location. The text never holds the service's address.
// An absent callback is skipped.
//
// isGDPRApplied(location): true when countryCode is one of the 28 codes of _countryCodesGdpr (the
// European Union's 27 member states and the United Kingdom), or countryCode is "US" with regionCode
// "CA" (California). Exact, case-sensitive comparisons; an absent or empty location gives false.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/hv_tracking_autorization.hpp"

namespace fr {
class World;
}

namespace fr::services {

class LocalisationUtils {
  public:
    LocalisationUtils() = delete;

    static constexpr std::array<std::string_view, 28> _countryCodesGdpr = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
        "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};

    using Callback = std::function<void(const Location&)>;

    static void GetLocalisationCode(World& world, Callback callback);
    static bool isGDPRApplied(const std::optional<Location>& location);
    static bool isGDPRApplied(const Location& location);

    /// The Location a geolocation reply gives, or nullopt with the reason in `*error`.
    static std::optional<Location> parse_reply(long status, const std::string& body, std::string* error);
};

}  // namespace fr::services
