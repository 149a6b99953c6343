#include "services/hv_tracking_autorization_manager.hpp"

#include "platform/core/ref.hpp"
#include "platform/core/text_format.hpp"
#include "services/hv_debug_settings.hpp"
#include "services/localisation_utils.hpp"

namespace fr::services {

Color HVTrackingAutorizationManager::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::TrackingAuthorization);
}

void HVTrackingAutorizationManager::InitializeCallbacks() {
    HVTrackingAutorization::Initialisation().subscribe(
        *this, &HVTrackingAutorizationManager::LogStartInitialization);
    HVTrackingAutorization::Initialisation().subscribe(*this, &HVTrackingAutorizationManager::Initialize);
    HVTrackingAutorization::OnATTInitialized().subscribe(*this, &HVTrackingAutorizationManager::EndATT);
    HVTrackingAutorization::OnGDPRInitialized().subscribe(*this, &HVTrackingAutorizationManager::EndGDPR);
}

void HVTrackingAutorizationManager::OnStart() {
    HVTrackingAutorization::Init(prefs());
}

void HVTrackingAutorizationManager::LogStartInitialization() {
    Log("Start Initialization");
}

void HVTrackingAutorizationManager::Initialize() {
    Log("Fetching localization...");
    StartATT();
}

void HVTrackingAutorizationManager::StartATT() {
    HVTrackingAutorization::InitializeAtt();
}

void HVTrackingAutorizationManager::EndATT(bool) {
    const WeakHandle<HVTrackingAutorizationManager> self(this);
    LocalisationUtils::GetLocalisationCode(world(), [self](const Location& location) {
        if (HVTrackingAutorizationManager* m = self.get()) m->InitWithLocalisation(location);
    });
}

void HVTrackingAutorizationManager::InitWithLocalisation(const Location& location) {
    if (location.countryCode.empty()) {
        Log("Couldn't retrieve localisation code !");
    } else {
        Log("Localisation found : {" + location.countryCode + " ; " + location.regionCode + "}");
    }
    HVTrackingAutorization::location = location;
    HVTrackingAutorization::InitializeGDPR();
}

void HVTrackingAutorizationManager::EndGDPR(bool) {
    LogResult();
    HVTrackingAutorization::Initialized();
}

void HVTrackingAutorizationManager::LogResult() {
    if (HVTrackingAutorization::HasFullConsent()) {
        Log("Initialization succeded !");
        return;
    }
    LogError("Initialization failed with current status :" + std::string("\n\tATT Consent : ") +
             format_bool(HVTrackingAutorization::isATTCompliant) +
             "\n\tGDPR Consent : " + format_bool(HVTrackingAutorization::isGDPRCompliant) +
             "\n\tCCPA Consent : " + format_bool(HVTrackingAutorization::isCCPACompliant) +
             "\n\tCOPPA Consent : " + format_bool(HVTrackingAutorization::isCOPPACompliant) +
             "\n\tIAB Compliant : " + HVTrackingAutorization::TcfV2String);
}

}  // namespace fr::services
