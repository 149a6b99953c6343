/*
 * Carries the consent flow from step to step as events. The request calls just raise an event for
 * a subscriber to act on, while the result calls first store the answer in the run's State and
 * then raise the completion event, so a handler that reads the state sees the new flags. State and
 * event lists are both fetched from the run on each call, and nothing is kept in static variables.
 * Handlers must be subscribed before the event they wait for is raised.
 */
#include "services/hv_tracking_autorization.hpp"

#include "platform/core/prefs.hpp"
#include "platform/core/run_context.hpp"
#include "services/run_event.hpp"

namespace fr::services {

HVTrackingAutorization::State& HVTrackingAutorization::state(RunContext& run) {
    return run.slot<State>();
}

Multicast<>& HVTrackingAutorization::Initialisation(RunContext& run) {
    // A struct declared inside a function is a type of its own, so each accessor gets a separate
    // slot even though several share the list type Multicast<>. One common tag would merge those
    // lists into one.
    struct Tag;
    return run_event<Tag, Multicast<>>(run);
}
Multicast<>& HVTrackingAutorization::OnInitialized(RunContext& run) {
    struct Tag;
    return run_event<Tag, Multicast<>>(run);
}
Multicast<>& HVTrackingAutorization::ATTInitialisation(RunContext& run) {
    struct Tag;
    return run_event<Tag, Multicast<>>(run);
}
Multicast<bool>& HVTrackingAutorization::OnATTInitialized(RunContext& run) {
    struct Tag;
    return run_event<Tag, Multicast<bool>>(run);
}
Multicast<>& HVTrackingAutorization::GDPRInitialisation(RunContext& run) {
    struct Tag;
    return run_event<Tag, Multicast<>>(run);
}
Multicast<bool>& HVTrackingAutorization::OnGDPRInitialized(RunContext& run) {
    struct Tag;
    return run_event<Tag, Multicast<bool>>(run);
}

void HVTrackingAutorization::Init(RunContext& run) {
    State& s = state(run);
    // Just the privacy answer is restored here. The ATT, CCPA and COPPA flags have no preference
    // key, so in a new run they stay false until a result call sets them.
    s.isGDPRAlreadyAnswered = run.prefs().get_int(k_answered_key) == 1;
    s.isGDPRCompliant = run.prefs().get_int(k_consent_key) == 1;
    Initialisation(run).raise();
}

void HVTrackingAutorization::InitializeAtt(RunContext& run) {
    ATTInitialisation(run).raise();
}

void HVTrackingAutorization::AttInitialized(RunContext& run, bool result) {
    state(run).isATTCompliant = result;
    OnATTInitialized(run).raise(result);
}

void HVTrackingAutorization::InitializeGDPR(RunContext& run) {
    GDPRInitialisation(run).raise();
}

void HVTrackingAutorization::GDPRInitialized(RunContext& run, bool result) {
    GDPRInitialized(run, result, result, result);
}

void HVTrackingAutorization::GDPRInitialized(RunContext& run, bool isGdprCompliant, bool isCCPACOmpliant,
                                             bool iCOPPACompliant) {
    // A refusal counts as an answer too: it stores 1 and 0, and the next Init then reads already
    // answered, not compliant.
    run.prefs().set_int(k_answered_key, 1);
    run.prefs().set_int(k_consent_key, isGdprCompliant ? 1 : 0);
    State& s = state(run);
    s.isGDPRCompliant = isGdprCompliant;
    s.isCCPACompliant = isCCPACOmpliant;
    s.isCOPPACompliant = iCOPPACompliant;
    // The event carries the GDPR value alone; a handler that needs the other two flags reads them
    // from the state, which is why they are set first.
    OnGDPRInitialized(run).raise(isGdprCompliant);
}

void HVTrackingAutorization::Initialized(RunContext& run) {
    OnInitialized(run).raise();
}

bool HVTrackingAutorization::HasFullConsent(RunContext& run) {
    const State& s = state(run);
    return s.isATTCompliant && s.isGDPRCompliant && s.isCCPACompliant && s.isCOPPACompliant;
}

bool HVTrackingAutorization::isIABCompliant(RunContext& run) {
    return !state(run).TcfV2String.empty();
}

void HVTrackingAutorization::ClearConf(RunContext& run) {
    State& s = state(run);
    s.isGDPRAlreadyAnswered = false;
    s.isATTCompliant = false;
    s.isGDPRCompliant = false;
    s.isCCPACompliant = false;
    s.isCOPPACompliant = false;
    // Emptying the lists drops the modules' subscriptions as well, so they must subscribe again
    // before another Init can drive the flow.
    Initialisation(run).clear();
    OnInitialized(run).clear();
    ATTInitialisation(run).clear();
    OnATTInitialized(run).clear();
    GDPRInitialisation(run).clear();
    OnGDPRInitialized(run).clear();
}

void HVTrackingAutorization::ResetPlayerPrefs(RunContext& run) {
    // The flags in memory keep their values until the next Init or ClearConf.
    run.prefs().set_int(k_answered_key, 0);
    run.prefs().set_int(k_consent_key, 0);
}

void HVTrackingAutorization::reset_all(RunContext& run) {
    ClearConf(run);
    State& s = state(run);
    s.location.reset();
    s.TcfV2String.clear();
}

}  // namespace fr::services
