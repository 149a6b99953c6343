/*
 * Relays analytics calls to subscriber lists held per run. Each New… function raises exactly one
 * list with its arguments unchanged, and the accessors give modules the same list to subscribe to.
 * Nothing is queued here, so modules must subscribe before the event they want to receive. The
 * text helpers turn enum values and custom fields into strings for logs and requests.
 */
#include "services/hv_analytics.hpp"

#include "services/run_event.hpp"

namespace fr::services {

// A value outside the enumerators passes the switch and prints as its number: 9 gives "9". The
// other two overloads work the same way.
std::string enum_name(LevelStatus value) {
    switch (value) {
        case LevelStatus::Start:
            return "Start";
        case LevelStatus::Complete:
            return "Complete";
        case LevelStatus::Fail:
            return "Fail";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string enum_name(AdAction value) {
    switch (value) {
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::Loaded:
            return "Loaded";
        case AdAction::Request:
            return "Request";
        case AdAction::RewardReceived:
            return "RewardReceived";
        case AdAction::Show:
            return "Show";
        case AdAction::Undefined:
            return "Undefined";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string enum_name(AdType value) {
    switch (value) {
        case AdType::Banner:
            return "Banner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::OfferWall:
            return "OfferWall";
        case AdType::Playable:
            return "Playable";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Video:
            return "Video";
        case AdType::Undefined:
            return "Undefined";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

// Only the pointer is tested, so an empty map and a full one give the same text.
std::string custom_fields_text(const CustomFields* fields) {
    return fields ? std::string(k_custom_fields_type_name) : std::string();
}

// Each accessor declares its own local Tag, a distinct type, so run_event is instantiated
// separately for each event even if two list types were equal. A new event needs its own accessor
// and Tag.
Multicast<>& HVAnalytics::Initialisation(RunContext& run) {
    struct Tag;
    return run_event<Tag, Multicast<>>(run);
}

HVAnalytics::ProgressionList& HVAnalytics::ProgressionEvent(RunContext& run) {
    struct Tag;
    return run_event<Tag, ProgressionList>(run);
}

HVAnalytics::DesignSimpleList& HVAnalytics::DesignEventSimple(RunContext& run) {
    struct Tag;
    return run_event<Tag, DesignSimpleList>(run);
}

HVAnalytics::DesignDictioList& HVAnalytics::DesignEventDictio(RunContext& run) {
    struct Tag;
    return run_event<Tag, DesignDictioList>(run);
}

HVAnalytics::AdList& HVAnalytics::AdEvent(RunContext& run) {
    struct Tag;
    return run_event<Tag, AdList>(run);
}

void HVAnalytics::Init(RunContext& run) {
    Initialisation(run).raise();
}

// The strings travel by reference, so a subscriber that needs them after its handler returns must
// copy them.
void HVAnalytics::NewProgressionEvent(RunContext& run, LevelStatus status, const std::string& level,
                                      const std::string& subLevel, int score) {
    ProgressionEvent(run).raise(status, level, subLevel, score);
}

void HVAnalytics::NewDesignEvent(RunContext& run, const std::string& eventId, float eventValue) {
    DesignEventSimple(run).raise(eventId, eventValue);
}

// The argument list alone picks the event: (id, 2.5f) raises DesignEventSimple, while (id,
// nullptr, 2.5f) raises DesignEventDictio without fields. Neither form raises both, so a module
// that wants every design event subscribes to both lists.
void HVAnalytics::NewDesignEvent(RunContext& run, const std::string& eventId,
                                 const CustomFields* customFields, float eventValue) {
    DesignEventDictio(run).raise(eventId, customFields, eventValue);
}

void HVAnalytics::NewAdEvent(RunContext& run, AdAction adAction, AdType adType, const std::string& adSdkName,
                             const std::string& adPlacement) {
    AdEvent(run).raise(adAction, adType, adSdkName, adPlacement);
}

// Every list must be named here; one left out would keep its subscribers after a clear.
void HVAnalytics::clear(RunContext& run) {
    Initialisation(run).clear();
    ProgressionEvent(run).clear();
    DesignEventSimple(run).clear();
    DesignEventDictio(run).clear();
    AdEvent(run).clear();
}

}  // namespace fr::services
