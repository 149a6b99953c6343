#pragma once
// HVTrackingAutorization: the static coordinator of the consent flow (tracking permission,
// country lookup, privacy consent), and Location, the country lookup's result.
//
// The flow, driven by HVTrackingAutorizationManager and served by the tracking-permission module
// (HVATTAbstract) and the consent-screen module (HVGdprAbstract):
//   Init → Initialisation → manager Initialize → InitializeAtt → ATTInitialisation → permission
//   module → AttInitialized(result) → OnATTInitialized → manager starts the country lookup →
//   InitializeGDPR → GDPRInitialisation → consent module (stored yes / no screen needed / the
//   screen) → GDPRInitialized(g, c, p) → OnGDPRInitialized → manager logs the result and calls
//   Initialized → OnInitialized (mediation starts).
//
// State (one per run, state(run)): the five flags, the IAB consent string TcfV2String (never set
// in this build) and the lookup's location (absent until it answered); like the six event lists,
// it belongs to the run (a RunContext slot), so a second run starts with none of the first's. Preference keys
// "isGdrpAnswered" and "hasGdprConsent" (integers; true only when they hold exactly 1) keep the
// answer across runs. Events are ordered subscriber lists (Multicast). ClearConf sets the five
// flags to false and empties the six lists; reset_all also forgets the location and the string.
// Every operation names its run. Main thread only.

#include <optional>
#include <string>

#include "platform/core/multicast.hpp"

namespace fr {
class RunContext;
}

namespace fr::services {

struct Location {
    std::string countryCode;
    std::string regionCode;
};

class HVTrackingAutorization {
  public:
    HVTrackingAutorization() = delete;

    static constexpr const char* k_answered_key = "isGdrpAnswered";
    static constexpr const char* k_consent_key = "hasGdprConsent";

    /// The coordinator's state in one run.
    struct State {
        bool isGDPRAlreadyAnswered = false;
        bool isATTCompliant = false;
        bool isGDPRCompliant = false;
        bool isCCPACompliant = false;
        bool isCOPPACompliant = false;
        std::string TcfV2String;
        std::optional<Location> location;
    };
    static State& state(RunContext& run);

    static Multicast<>& Initialisation(RunContext& run);
    static Multicast<>& OnInitialized(RunContext& run);
    static Multicast<>& ATTInitialisation(RunContext& run);
    static Multicast<bool>& OnATTInitialized(RunContext& run);
    static Multicast<>& GDPRInitialisation(RunContext& run);
    static Multicast<bool>& OnGDPRInitialized(RunContext& run);

    /// Loads the answer stored in the run's preferences, then raises Initialisation.
    static void Init(RunContext& run);
    static void InitializeAtt(RunContext& run);
    /// isATTCompliant = result; raises OnATTInitialized(result).
    static void AttInitialized(RunContext& run, bool result);
    static void InitializeGDPR(RunContext& run);
    /// GDPRInitialized(run, result, result, result).
    static void GDPRInitialized(RunContext& run, bool result);
    /// Stores the answer in the run's preferences, sets the three flags, raises
    /// OnGDPRInitialized(isGdprCompliant).
    static void GDPRInitialized(RunContext& run, bool isGdprCompliant, bool isCCPACOmpliant,
                                bool iCOPPACompliant);
    static void Initialized(RunContext& run);

    /// Tracking, privacy, California and children's-privacy consent all given.
    static bool HasFullConsent(RunContext& run);
    /// TcfV2String is not empty.
    static bool isIABCompliant(RunContext& run);
    /// The five flags false, the six event lists emptied.
    static void ClearConf(RunContext& run);
    /// Stores 0 under both preference keys of the run's preferences.
    static void ResetPlayerPrefs(RunContext& run);
    /// ClearConf, and the location and TcfV2String forgotten.
    static void reset_all(RunContext& run);
};

}  // namespace fr::services
