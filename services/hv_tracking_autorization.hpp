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
// State (static, for the whole process): the five flags, the IAB consent string TcfV2String
// (never set in this build) and the lookup's location (absent until it answered). Preference keys
// "isGdrpAnswered" and "hasGdprConsent" (integers; true only when they hold exactly 1) keep the
// answer across runs. Events are ordered subscriber lists (Multicast). ClearConf sets the five
// flags to false and empties the six lists; reset_all also forgets the location and the string
// (a fresh run in the same process: tests, tools). Main thread only.

#include <optional>
#include <string>

#include "platform/core/multicast.hpp"

namespace fr {
class Prefs;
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

    static inline bool isGDPRAlreadyAnswered = false;
    static inline bool isATTCompliant = false;
    static inline bool isGDPRCompliant = false;
    static inline bool isCCPACompliant = false;
    static inline bool isCOPPACompliant = false;
    static inline std::string TcfV2String;
    static inline std::optional<Location> location;

    static Multicast<>& Initialisation();
    static Multicast<>& OnInitialized();
    static Multicast<>& ATTInitialisation();
    static Multicast<bool>& OnATTInitialized();
    static Multicast<>& GDPRInitialisation();
    static Multicast<bool>& OnGDPRInitialized();

    /// Loads the answer stored in `store` (the run's preferences), then raises Initialisation.
    static void Init(const Prefs& store);
    static void InitializeAtt();
    /// isATTCompliant = result; raises OnATTInitialized(result).
    static void AttInitialized(bool result);
    static void InitializeGDPR();
    /// GDPRInitialized(store, result, result, result).
    static void GDPRInitialized(Prefs& store, bool result);
    /// Stores the answer in `store`, sets the three flags, raises OnGDPRInitialized(isGdprCompliant).
    static void GDPRInitialized(Prefs& store, bool isGdprCompliant, bool isCCPACOmpliant,
                                bool iCOPPACompliant);
    static void Initialized();

    /// Tracking, privacy, California and children's-privacy consent all given.
    static bool HasFullConsent();
    /// TcfV2String is not empty.
    static bool isIABCompliant();
    /// The five flags false, the six event lists emptied.
    static void ClearConf();
    /// Stores 0 under both preference keys of `store`.
    static void ResetPlayerPrefs(Prefs& store);
    /// ClearConf, and the location and TcfV2String forgotten.
    static void reset_all();
};

}  // namespace fr::services
