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
// settings(run) loads the asset from the run's resources and keeps it for the run; without the
// asset it returns nullptr and tries again on the next query (one warning per run). A new run
// reads the asset afresh. Main thread.

#include <string>
#include <string_view>

#include "platform/net/json.hpp"

namespace fr {
class RunContext;
}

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

    /// The run's settings (loaded from its resources on first use), or nullptr when the asset is
    /// missing (reported once per run).
    static const HVAdSettings* settings(RunContext& run);
    /// Reads the public members of a settings document; `file` names it in messages.
    static HVAdSettings from_json(const Json& document, std::string_view file);
};

}  // namespace fr::services
