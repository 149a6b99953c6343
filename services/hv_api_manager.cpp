/*
 * Turns analytics events into signed HTTP posts. The event methods check isInit, reduce their
 * arguments to one name and one value, and hand both to NewEvent, which collects the user info,
 * serialises the body, signs it and posts it. Initialize must run first, since it opens that gate
 * and obtains the advertising identifier. The gate and the identifier live in the run's State
 * rather than in the module, so they are shared by whatever code asks for the same run's state.
 */
#include "services/hv_api_manager.hpp"

#include "services/hv_tracking_autorization.hpp"

#include <chrono>

#include "platform/core/log.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/text_format.hpp"
#include "platform/device/advertising_id.hpp"
#include "platform/device/device_info.hpp"
#include "platform/net/net_system.hpp"
#include "services/halvane_tracking.hpp"
#include "services/hv_api_helpers.hpp"
#include "services/hv_debug_settings.hpp"
#include "services/hv_tracking_autorization.hpp"
#include "services/service_config.hpp"

namespace fr::services {
namespace {

// The clock is one per process, not per run: an installed clock stays in force across runs until
// set_clock receives an empty function, which brings the system clock back.
std::function<std::int64_t()>& clock_slot() {
    static std::function<std::int64_t()> clock;
    return clock;
}

}  // namespace

std::string HVAPIManager::AnalyticsUrl(RunContext& run) {
    return service_config(run).tracking_endpoint;
}

Color HVAPIManager::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::API);
}

bool HVAPIManager::tracking_configured(RunContext& run) {
    return HVAPIHelpers::has_key(run) && !AnalyticsUrl(run).empty();
}

void HVAPIManager::set_clock(std::function<std::int64_t()> clock) {
    clock_slot() = std::move(clock);
}

std::int64_t HVAPIManager::utc_seconds() {
    if (clock_slot()) return clock_slot()();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HVAPIManager::State& HVAPIManager::state(RunContext& run) {
    return run.slot<State>();
}

void HVAPIManager::InitializeCallbacks() {
    HVAnalyticsAbstract<HVAPIManager>::InitializeCallbacks();
    // The one start-up warning about missing tracking settings: plain, so it shows whatever the
    // SDK's debug settings say. It names the settings, never their values.
    State& s = state(world().run());
    // The flag sits in the run's State, so a second module waking in the same run does not repeat
    // the warning.
    if (!s.startup_warned && !tracking_configured(world().run())) {
        s.startup_warned = true;
        const ServiceConfig& c = service_config(world().run());
        std::string why = c.tracking_key_problem;
        // The separator appears only when both settings have a problem: "A" and "B" give "A; B",
        // while a host problem alone gives just "B".
        if (!c.tracking_host_problem.empty()) why += (why.empty() ? "" : "; ") + c.tracking_host_problem;
        log::warning("Tracking is off, no event will be sent: " + why);
    }
}

void HVAPIManager::Initialize() {
    State& s = state(world().run());
    if (s.isInit) {
        LogWarning("HVAPIManager already initialized");
        return;
    }
    // Set before the identifier is requested, not when it arrives: events raised during the wait
    // then pass the isInit checks, and a second Initialize is turned away instead of asking twice.
    s.isInit = true;
    const std::string t = std::to_string(utc_seconds());
    if (device::is_editor()) {
        s._idfa = k_editor_idfa;
        NewEvent("ga_user", t);
        return;
    }
    // The answer may come after this module is gone, hence the weak handle. The identifier is
    // stored in the run's State either way, but "ga_user" is sent only if the module still exists.
    // The run itself is captured as a plain pointer, so it must still exist when the answer comes.
    const WeakHandle<HVAPIManager> self(this);
    device::request_advertising_id(
        world(), [self, t, run = &world().run()](const std::string& identifier, bool, const std::string&) {
            state(*run)._idfa = identifier;
            if (HVAPIManager* m = self.get()) m->NewEvent("ga_user", t);
        });
}

void HVAPIManager::ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                    int score) {
    const std::string evt = enum_name(status);
    if (!state(world().run()).isInit) {
        LogWarning("HVAPIManager not initialized : " + evt + " not sent");
        return;
    }
    // The parts are joined without separators: "Level_1", "2" and 30 give "Level_1230". A score of
    // −1 is written out here, unlike in the SDK adapter, which drops it.
    NewEvent(evt, level + subLevel + std::to_string(score));
}

void HVAPIManager::DesignEventSimple(const std::string& eventId, float eventValue) {
    if (!state(world().run()).isInit) {
        LogWarning("HVAPIManager not initialized : " + eventId + " not sent");
        return;
    }
    NewEvent(eventId, format_number(eventValue));
}

void HVAPIManager::DesignEventDictio(const std::string& eventId, const CustomFields* customFields,
                                     float eventValue) {
    if (!state(world().run()).isInit) {
        LogWarning("HVAPIManager not initialized : " + eventId + " not sent");
        return;
    }
    NewEvent(eventId, format_number(eventValue) + "-" + custom_fields_text(customFields));
}

void HVAPIManager::AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                           const std::string& adPlacement) {
    const std::string evt = enum_name(adAction) + "-" + enum_name(adType);
    if (!state(world().run()).isInit) {
        LogWarning("HVAPIManager not initialized : " + evt + " not sent");
        return;
    }
    NewEvent(evt, adSdkName + "-" + adPlacement);
}

bool HVAPIManager::identifier_allowed() const {
    // The editor's placeholder names no person; a device's identifier waits for the player's consent
    // (stored from an earlier run, or given by this run's flow, which also grants it where the
    // player's region needs no consent).
    return device::is_editor() || HVTrackingAutorization::state(world().run()).isGDPRCompliant;
}

Json HVAPIManager::GetUserInfo() const {
    const device::AppIdentity& app = device::app_identity(world().run());
    const device::AnalyticsSession& session = device::analytics_session(world().run());
    Json info = Json::object();
    info["bundle_id"] = app.identifier;
    info["user_id"] = session.user_id;
    info["session_id"] = std::to_string(session.session_id);
    // Consent is checked each time the info is built, while _idfa keeps the real identifier
    // throughout. Events sent before consent carry the zeros, and later ones carry the identifier
    // without a new request to the platform.
    info["idfa"] = identifier_allowed() ? state(world().run())._idfa : std::string(k_zero_idfa);
    info["os"] = device::operating_system();
    info["build"] = app.version;
    return info;
}

void HVAPIManager::NewEvent(const std::string& evt, const std::string& value) {
    // The event methods and "ga_user" all end here, so this one check stops every post. It also
    // keeps CreateToken from signing with an empty key.
    if (!tracking_configured(world().run())) return;  // warned once at start-up
    const Json info = GetUserInfo();
    // The keys read below must match those written by GetUserInfo, so rename them together. Its
    // user_id is not copied into the body.
    HalvaneTracking body;
    body.idfa = info.at("idfa").get<std::string>();
    body.bundle_id = info.at("bundle_id").get<std::string>();
    body.session_id = info.at("session_id").get<std::string>();
    body.os = info.at("os").get<std::string>();
    body.build = info.at("build").get<std::string>();
    body.metrics.push_back(Metrics{evt, value, std::to_string(utc_seconds())});

    // Serialised once: the token covers exactly this text, so the same string must be posted
    // unchanged, and it may be moved away only after the token is made.
    std::string json = to_json_text(to_json_record(body));
    const std::string token = HVAPIHelpers::CreateToken(world().run(), json);
    const std::string keyId = HVAPIHelpers::GetBitString(world().run());
    net::Headers headers = {{"Content-Type", "application/json"},
                            {"Authorization", "hmac " + keyId + " " + token},
                            {"User-Agent", device::device_model()}};
    // The callback captures nothing, so it does not depend on this module still existing when the
    // reply comes. status_ok() is tested before completed(), so a 2xx reply counts as delivered
    // whatever completed() says.
    net::NetSystem::of(world()).client().post(
        AnalyticsUrl(world().run()), std::move(headers), std::move(json), [](const net::Response& response) {
            // The reply body is never read: a 2xx status means
            // the service took the event, however long the body.
            if (response.status_ok()) {
                log::info("API POST");
            } else if (response.completed()) {
                log::info("API POST failed : HTTP " + std::to_string(response.status));
            } else {
                log::info("API POST failed : " + response.error);
            }
        });
}

}  // namespace fr::services
