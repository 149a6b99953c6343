#include "services/hv_mediation_manager.hpp"

#include "services/hv_debug_settings.hpp"
#include "services/hv_mediation.hpp"
#include "services/hv_tracking_autorization.hpp"

namespace fr::services {

Color HVMediationManager::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::Mediation);
}

void HVMediationManager::InitializeCallbacks() {
    HVTrackingAutorization::OnInitialized().subscribe(*this, &HVMediationManager::Initialize);
    HVMediation::Initialisation().subscribe(*this, &HVMediationManager::LogInitializationStarted);
    HVMediation::OnInterAdRevenuePaidEvent().subscribe(*this, &HVMediationManager::InterValidated);
    HVMediation::OnRewardedAdRevenuePaidEvent().subscribe(*this, &HVMediationManager::RewardedValidated);
    HVMediation::OnBannerAdRevenuePaidEvent().subscribe(*this, &HVMediationManager::BannerValidated);
}

void HVMediationManager::Initialize() {
    HVMediation::Initialize();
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
