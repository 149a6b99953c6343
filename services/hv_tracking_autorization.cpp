#include "services/hv_tracking_autorization.hpp"

#include "platform/core/prefs.hpp"

namespace fr::services {

Multicast<>& HVTrackingAutorization::Initialisation() {
    static Multicast<> event;
    return event;
}
Multicast<>& HVTrackingAutorization::OnInitialized() {
    static Multicast<> event;
    return event;
}
Multicast<>& HVTrackingAutorization::ATTInitialisation() {
    static Multicast<> event;
    return event;
}
Multicast<bool>& HVTrackingAutorization::OnATTInitialized() {
    static Multicast<bool> event;
    return event;
}
Multicast<>& HVTrackingAutorization::GDPRInitialisation() {
    static Multicast<> event;
    return event;
}
Multicast<bool>& HVTrackingAutorization::OnGDPRInitialized() {
    static Multicast<bool> event;
    return event;
}

void HVTrackingAutorization::Init(const Prefs& store) {
    isGDPRAlreadyAnswered = store.get_int(k_answered_key) == 1;
    isGDPRCompliant = store.get_int(k_consent_key) == 1;
    Initialisation().raise();
}

void HVTrackingAutorization::InitializeAtt() {
    ATTInitialisation().raise();
}

void HVTrackingAutorization::AttInitialized(bool result) {
    isATTCompliant = result;
    OnATTInitialized().raise(result);
}

void HVTrackingAutorization::InitializeGDPR() {
    GDPRInitialisation().raise();
}

void HVTrackingAutorization::GDPRInitialized(Prefs& store, bool result) {
    GDPRInitialized(store, result, result, result);
}

void HVTrackingAutorization::GDPRInitialized(Prefs& store, bool isGdprCompliant, bool isCCPACOmpliant,
                                             bool iCOPPACompliant) {
    store.set_int(k_answered_key, 1);
    store.set_int(k_consent_key, isGdprCompliant ? 1 : 0);
    isGDPRCompliant = isGdprCompliant;
    isCCPACompliant = isCCPACOmpliant;
    isCOPPACompliant = iCOPPACompliant;
    OnGDPRInitialized().raise(isGdprCompliant);
}

void HVTrackingAutorization::Initialized() {
    OnInitialized().raise();
}

bool HVTrackingAutorization::HasFullConsent() {
    return isATTCompliant && isGDPRCompliant && isCCPACompliant && isCOPPACompliant;
}

bool HVTrackingAutorization::isIABCompliant() {
    return !TcfV2String.empty();
}

void HVTrackingAutorization::ClearConf() {
    isGDPRAlreadyAnswered = false;
    isATTCompliant = false;
    isGDPRCompliant = false;
    isCCPACompliant = false;
    isCOPPACompliant = false;
    Initialisation().clear();
    OnInitialized().clear();
    ATTInitialisation().clear();
    OnATTInitialized().clear();
    GDPRInitialisation().clear();
    OnGDPRInitialized().clear();
}

void HVTrackingAutorization::ResetPlayerPrefs(Prefs& store) {
    store.set_int(k_answered_key, 0);
    store.set_int(k_consent_key, 0);
}

void HVTrackingAutorization::reset_all() {
    ClearConf();
    location.reset();
    TcfV2String.clear();
}

}  // namespace fr::services
