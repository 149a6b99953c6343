/*
 * Links the end of the consent flow to the start of advertising and logs what the hub reports.
 * Waking only subscribes; when OnInitialized is raised, Initialize starts the hub, whose first
 * event comes back here as LogInitializationStarted. Revenue events reach the validation handlers,
 * which ignore the ad details and write a log line.
 */
#include "services/hv_mediation_manager.hpp"

#include "services/hv_debug_settings.hpp"
#include "services/hv_mediation.hpp"
#include "services/hv_tracking_autorization.hpp"

namespace fr::services {

Color HVMediationManager::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::Mediation);
}

void HVMediationManager::InitializeCallbacks() {
    HVTrackingAutorization::OnInitialized(this->world().run())
        .subscribe(*this, &HVMediationManager::Initialize);
    // Logging hangs on the hub's event and not on Initialize, so the line also appears when other
    // code starts the hub.
    HVMediation::Initialisation(this->world().run())
        .subscribe(*this, &HVMediationManager::LogInitializationStarted);
    HVMediation::OnInterAdRevenuePaidEvent(this->world().run())
        .subscribe(*this, &HVMediationManager::InterValidated);
    HVMediation::OnRewardedAdRevenuePaidEvent(this->world().run())
        .subscribe(*this, &HVMediationManager::RewardedValidated);
    HVMediation::OnBannerAdRevenuePaidEvent(this->world().run())
        .subscribe(*this, &HVMediationManager::BannerValidated);
}

void HVMediationManager::Initialize() {
    HVMediation::Initialize(this->world().run());
}

void HVMediationManager::LogInitializationStarted() {
    Log("Initialization started");
}

void HVMediationManager::BannerValidated(const std::string&, const HVadInfo&) {
    Log("Banner Impression validated");
}

void HVMediationManager::RewardedValidated(const std::string&, const HVadInfo&) {
    Log("Rewarded Impression validated");
}

void HVMediationManager::InterValidated(const std::string&, const HVadInfo&) {
    Log("Interstitial Impression validated");
}

}  // namespace fr::services
