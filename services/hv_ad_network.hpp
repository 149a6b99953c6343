#pragma once
// HVAdNetwork: the ad network module ("AdNetwork", version "3.1", colour Mediation), the mediation
// child that drives the outside ad-mediation SDK (platform/sdk stand-in).
//
// When it wakes it subscribes to HVMediation: Initialize to Initialisation, InitializeAds to
// InitializeAds (the hub's single handler), and its show handlers to ShowInter, ShowRV, ShowBan
// and HideBan.
//   Initialize     reads HVAdSettings; hands the SDK its key and starts it. No settings asset or
//                  no valid key: one warning, ads stay off, every show answers "fail".
//   InitializeAds  loads one interstitial, one rewarded ad and the banner of this platform's ad
//                  units (iOS units on iPhone, Android units elsewhere); an empty unit id turns that
//                  format off.
//   ShowInter/RV   shows the loaded ad and answers the caller's callback with "success" or "fail"
//                  and the caller's two arguments; the next ad of that unit is loaded at once.
//   ShowBan/HideBan shows or hides the banner.
// Paid impressions reported by the SDK are raised on the hub's matching revenue event
// (OnBanner/OnInter/OnRewarded/OnMrec/OnRvInter/OnCrosspromoAdRevenuePaidEvent) with an HVadInfo.
// Every request is logged through the module log; the SDK key never is.

#include "platform/core/type_info.hpp"
#include "platform/sdk/ad_mediation_sdk.hpp"
#include "services/hv_mediation.hpp"
#include "services/hv_module_template.hpp"

namespace fr::services {

class HVAdNetwork : public HVModuleChild<HVAdNetwork> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "AdNetwork"; }
    Color LogColor() const override;
    void Initialize() override;
    void InitializeAds();

    static void describe(TypeInfo<HVAdNetwork>&) {}

  protected:
    void InitializeCallbacks() override;

  private:
    void ShowInterstitial(const HVMediation::ShowCallback& callback, const std::string& placement,
                          const std::string& argsString, int argsInt);
    void ShowRewarded(const HVMediation::ShowCallback& callback, const std::string& placement,
                      const std::string& argsString, int argsInt);
    void ShowBanner();
    void HideBanner();
    void show(sdk::AdFormat format, const HVMediation::ShowCallback& callback, const std::string& placement,
              const std::string& argsString, int argsInt);

    std::string interstitial_unit_;
    std::string rewarded_unit_;
    std::string banner_unit_;
    bool started_ = false;
};

}  // namespace fr::services
