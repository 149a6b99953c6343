/*
 * Drives the consent flow by reacting to the coordinator's events: permission first, then the
 * country lookup, then privacy consent, then the final report. Each step ends by making the call
 * that leads to the next one, so the sequence lives in the subscriptions and not in one function.
 * Neither a refusal nor a failed lookup stops the chain; they change the flags and the log.
 */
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
    // Subscribers are called in order, so this handler comes before Initialize to put the start
    // line ahead of the lines the flow itself logs.
    HVTrackingAutorization::Initialisation(this->world().run())
        .subscribe(*this, &HVTrackingAutorizationManager::LogStartInitialization);
    HVTrackingAutorization::Initialisation(this->world().run())
        .subscribe(*this, &HVTrackingAutorizationManager::Initialize);
    HVTrackingAutorization::OnATTInitialized(this->world().run())
        .subscribe(*this, &HVTrackingAutorizationManager::EndATT);
    HVTrackingAutorization::OnGDPRInitialized(this->world().run())
        .subscribe(*this, &HVTrackingAutorizationManager::EndGDPR);
}

void HVTrackingAutorizationManager::OnStart() {
    // Init raises Initialisation before it returns, so InitializeCallbacks must have run by now or
    // the flow would not start.
    HVTrackingAutorization::Init(world().run());
}

void HVTrackingAutorizationManager::LogStartInitialization() {
    Log("Start Initialization");
}

void HVTrackingAutorizationManager::Initialize() {
    Log("Fetching localization...");
    StartATT();
}

void HVTrackingAutorizationManager::StartATT() {
    HVTrackingAutorization::InitializeAtt(this->world().run());
}

void HVTrackingAutorizationManager::EndATT(bool) {
    // The reply can come after this module is gone, so the callback holds a weak handle and checks
    // it instead of capturing this. The permission result is unused because the lookup is made
    // either way.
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
    // The location is stored before consent is requested, so that a GDPRInitialisation handler can
    // already read it. An empty one is stored too, which differs from an absent one: the lookup
    // has ended without a country.
    HVTrackingAutorization::state(this->world().run()).location = location;
    HVTrackingAutorization::InitializeGDPR(this->world().run());
}

void HVTrackingAutorizationManager::EndGDPR(bool) {
    LogResult();
    // Raised after a refusal as well, so OnInitialized means the flow has finished, not that
    // consent was given.
    HVTrackingAutorization::Initialized(this->world().run());
}

void HVTrackingAutorizationManager::LogResult() {
    if (HVTrackingAutorization::HasFullConsent(this->world().run())) {
        Log("Initialization succeded !");
        return;
    }
    LogError("Initialization failed with current status :" + std::string("\n\tATT Consent : ") +
             format_bool(HVTrackingAutorization::state(this->world().run()).isATTCompliant) +
             "\n\tGDPR Consent : " +
             format_bool(HVTrackingAutorization::state(this->world().run()).isGDPRCompliant) +
             "\n\tCCPA Consent : " +
             format_bool(HVTrackingAutorization::state(this->world().run()).isCCPACompliant) +
             "\n\tCOPPA Consent : " +
             format_bool(HVTrackingAutorization::state(this->world().run()).isCOPPACompliant) +
             "\n\tIAB Compliant : " + HVTrackingAutorization::state(this->world().run()).TcfV2String);
}

}  // namespace fr::services
