#pragma once
// HVMediationManager: the mediation main module ("Mediation", version "3.1", colour Mediation).
//
// Wake (InitializeCallbacks), subscribing in this order:
//   1. its Initialize to HVTrackingAutorization::OnInitialized — mediation starts only once the
//      consent flow has finished, whatever its outcome (and never if the consent screen is never
//      answered);
//   2. a handler that logs "Initialization started" to HVMediation::Initialisation;
//   3. InterValidated to OnInterAdRevenuePaidEvent, 4. RewardedValidated to
//      OnRewardedAdRevenuePaidEvent, 5. BannerValidated to OnBannerAdRevenuePaidEvent — each logs
//      "Interstitial / Rewarded / Banner Impression validated". Cross-promotion, medium-rectangle
//      and rewarded-interstitial revenue are not logged.
// Initialize calls HVMediation::Initialize: the log line first, then the ad network module's
// initialisation, then the single InitializeAds handler. OnAwake and OnStart do nothing.

#include "platform/core/type_info.hpp"
#include "services/hv_ad_info.hpp"
#include "services/hv_module_template.hpp"

namespace fr::services {

class HVMediationManager : public HVModuleMain<HVMediationManager> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "Mediation"; }
    Color LogColor() const override;
    void Initialize() override;

    static void describe(TypeInfo<HVMediationManager>&) {}

  protected:
    void InitializeCallbacks() override;
    void OnAwake() override {}
    void OnStart() override {}

  private:
    void LogInitializationStarted();
    void BannerValidated(const std::string& adUnitId, const HVadInfo& adInfo);
    void RewardedValidated(const std::string& adUnitId, const HVadInfo& adInfo);
    void InterValidated(const std::string& adUnitId, const HVadInfo& adInfo);
};

}  // namespace fr::services
