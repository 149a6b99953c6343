/*
 * Translates the hub's events into calls on the run's analytics SDK, which is looked up again for
 * each call, so the adapter keeps no state of its own. Each request is logged before it is
 * forwarded. Progression events are also converted on the way, because the SDK has its own status
 * type and takes an optional score.
 */
#include "services/hv_analytics_sdk_adapter.hpp"

#include <optional>

#include "platform/sdk/analytics_sdk.hpp"
#include "services/hv_debug_settings.hpp"

namespace fr::services {

Color HVAnalyticsSdkAdapter::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::Analytics);
}

void HVAnalyticsSdkAdapter::Initialize() {
    Log("Initializing the analytics SDK");
    sdk::analytics_sdk(this->world().run()).initialize();
}

void HVAnalyticsSdkAdapter::ProgressionEvent(LevelStatus status, const std::string& level,
                                             const std::string& subLevel, int score) {
    // The choice rests on the numeric values of LevelStatus, so renumbering that enum would
    // silently change what is reported: 2 gives complete, 3 gives fail, and any other number falls
    // through to start.
    const sdk::ProgressionStatus s = static_cast<int>(status) == 2   ? sdk::ProgressionStatus::complete
                                     : static_cast<int>(status) == 3 ? sdk::ProgressionStatus::fail
                                                                     : sdk::ProgressionStatus::start;
    // Only −1 stands for "no score"; 0 and other negative numbers go out as real scores.
    const std::optional<int> sdk_score = score == -1 ? std::nullopt : std::optional<int>(score);
    Log(std::string("Sending progression event : ") + sdk::progression_status_name(s) + " ; " + level +
        " ; " + subLevel + " ; " + (sdk_score ? std::to_string(*sdk_score) : std::string("no score")));
    sdk::analytics_sdk(this->world().run()).add_progression_event(s, level, subLevel, sdk_score);
}

void HVAnalyticsSdkAdapter::DesignEventSimple(const std::string& eventId, float eventValue) {
    Log("Sending design event : " + eventId);
    sdk::analytics_sdk(this->world().run()).add_design_event(eventId, eventValue, false);
}

void HVAnalyticsSdkAdapter::DesignEventDictio(const std::string& eventId, const CustomFields* customFields,
                                              float eventValue) {
    Log("Sending design event : " + eventId);
    // Only the presence of a map is passed on, as a flag: a map without entries still gives true,
    // null gives false.
    sdk::analytics_sdk(this->world().run()).add_design_event(eventId, eventValue, customFields != nullptr);
}

void HVAnalyticsSdkAdapter::AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                                    const std::string& adPlacement) {
    Log("Sending ad event : " + enum_name(adAction) + " ; " + enum_name(adType));
    sdk::analytics_sdk(this->world().run())
        .add_ad_event(enum_name(adAction), enum_name(adType), adSdkName, adPlacement);
}

}  // namespace fr::services
