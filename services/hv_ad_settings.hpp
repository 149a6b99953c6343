#pragma once
// HVAdSettings: the ad mediation settings — the mediation SDK's account key and the six ad unit
// identifiers.
//
// The ad unit identifiers are public and live in the settings asset "Halvane/HVAdSettings"
// (assets/resources/Halvane/HVAdSettings.json), an object with the string members
// iOSInterstitialAdUnitId, iOSRewardedAdUnitId, iOSBannerAdUnitId, androidInterstitialAdUnitId,
// androidRewardedAdUnitId, androidBannerAdUnitId (each optional, default empty = that format off).
// The SDK key is a secret and never sits in the asset: it comes from the service configuration
// (FRUITROLL_AD_SDK_KEY or the user's secrets file; see service_config.hpp) and is empty when
// none is configured. An asset member that is unknown (an "SdkKey" included) or not a string is
// reported with one error naming the file and the member, and ignored.
//
// settings() loads and caches the asset; without the asset it returns nullptr and tries again on
// the next query (one warning per process). reset_cache() forgets the cached object. Main thread.

#include <string>
#include <string_view>

#include "platform/net/json.hpp"

namespace fr::services {

class HVAdSettings {
  public:
    std::string SdkKey;  ///< secret; from the service configuration, never from the asset
    std::string iOSInterstitialAdUnitId;
    std::string iOSRewardedAdUnitId;
    std::string iOSBannerAdUnitId;
    std::string androidInterstitialAdUnitId;
    std::string androidRewardedAdUnitId;
    std::string androidBannerAdUnitId;

    /// The settings, or nullptr when the asset is missing.
    static const HVAdSettings* settings();
    static void reset_cache();
    /// Reads the public members of a settings document; `file` names it in messages.
    static HVAdSettings from_json(const Json& document, std::string_view file);
};

}  // namespace fr::services
