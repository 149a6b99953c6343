#pragma once
// HVAPIManager: the tracking-API client ("APIManager", version "3.1", colour API), an analytics
// child module that posts every analytics event to the publisher's tracking service.
//
// isInit and _idfa belong to the run (state(run), a RunContext slot): each run starts
// uninitialised with no identifier, and warns about missing tracking settings once.
//
// Initialisation (the hub's Initialisation): the first call sets isInit, takes the UTC time t and
// asks the platform for the advertising identifier; when it answers (a later frame) _idfa is set
// and one "ga_user" event with value t is sent — t is the time of initialisation, not of the
// answer. A second call only warns "HVAPIManager already initialized". Events raised before the
// answer are sent with an empty idfa. Until the player's consent is known (a stored yes, or this
// run's consent flow granting it, which it also does where the region needs no consent), every post
// carries the all-zero identifier k_zero_idfa instead of the device's advertising identifier.
//
// Events, each one request (no batching, no retry, no queue):
//   ProgressionEvent  evt = "Start"/"Complete"/"Fail", value = level + subLevel + score
//                     (Complete, Level_12, "", −1 → "Level_12-1")
//   DesignEventSimple evt = eventId, value = eventValue in shortest decimal form ("2.5")
//   DesignEventDictio evt = eventId, value = eventValue + "-" + the map's text form (its type's
//                     name: "2.5-fr::services::CustomFields"; "2.5-" without a map)
//   AdEvent           evt = action + "-" + type ("Show-Interstitial"), value = sdk + "-" + placement
// Before initialisation each only warns "HVAPIManager not initialized : <evt> not sent".
//
// A request (NewEvent): the body is HalvaneTracking{idfa, bundle_id, session_id, os, build,
// metrics: [{evt, value, ts}]} as compact JSON (ts = UTC seconds now; two events in the same
// second carry the same ts); a POST to AnalyticsUrl() with exactly the headers
//   Content-Type: application/json
//   Authorization: hmac <MD5 hex of the key> <43-character token of the body>
//   User-Agent: <device model>
// through the world's REST client. A 2xx reply logs the plain line "API POST" (whatever its body,
// which is never read — a body over the client's limit included); anything else logs
// the plain line "API POST failed : <HTTP status or transfer error>". The reply body is not read.
//
// Configuration: the endpoint is https://<tracking host>/v1/tracking (plain http only for a
// loopback host) and the key comes from the secrets configuration (service_config.hpp). If either
// is missing or refused, one warning at start-up says so and nothing is ever sent; the game plays
// on. The key never appears in a log line. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/type_info.hpp"
#include "platform/net/json.hpp"
#include "services/hv_analytics_abstract.hpp"

namespace fr {
class RunContext;
}

namespace fr::services {

class HVAPIManager : public HVAnalyticsAbstract<HVAPIManager> {
  public:
    /// The client's state in one run: started, the advertising identifier it sends, and whether
    /// the missing-settings warning was given. A RunContext slot, so each run starts afresh.
    struct State {
        bool isInit = false;
        std::string _idfa;
        bool startup_warned = false;
    };
    static State& state(RunContext& run);

    /// The tracking endpoint, or "" when no valid host is configured.
    static std::string AnalyticsUrl(RunContext& run);
    /// The placeholder advertising identifier inside a level editor.
    static constexpr const char* k_editor_idfa = "fruitroll-editor";
    /// Sent in place of the advertising identifier until the player's consent is known.
    static constexpr const char* k_zero_idfa = "00000000-0000-0000-0000-000000000000";
    /// True once the consent flow (or a stored answer) allows sending the advertising identifier.
    bool identifier_allowed() const;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "APIManager"; }
    Color LogColor() const override;

    void Initialize() override;
    void ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                          int score) override;
    void DesignEventSimple(const std::string& eventId, float eventValue) override;
    void DesignEventDictio(const std::string& eventId, const CustomFields* customFields,
                           float eventValue) override;
    void AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                 const std::string& adPlacement) override;

    /// "bundle_id", "user_id", "session_id", "idfa", "os", "build", in this order.
    Json GetUserInfo() const;
    /// Sends one tracking request (nothing when tracking is not configured).
    void NewEvent(const std::string& evt, const std::string& value);

    /// True when a key and an endpoint are configured.
    static bool tracking_configured(RunContext& run);
    /// The UTC clock in whole seconds since 1970; tests install a fixed one (empty: the system's).
    static void set_clock(std::function<std::int64_t()> clock);
    static std::int64_t utc_seconds();

    static void describe(TypeInfo<HVAPIManager>&) {}

  protected:
    void InitializeCallbacks() override;
};

}  // namespace fr::services
