#include "services/hv_analytics.hpp"

namespace fr::services {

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

std::string custom_fields_text(const CustomFields* fields) {
    return fields ? std::string(k_custom_fields_type_name) : std::string();
}

Multicast<>& HVAnalytics::Initialisation() {
    static Multicast<> event;
    return event;
}

HVAnalytics::ProgressionList& HVAnalytics::ProgressionEvent() {
    static ProgressionList event;
    return event;
}

HVAnalytics::DesignSimpleList& HVAnalytics::DesignEventSimple() {
    static DesignSimpleList event;
    return event;
}

HVAnalytics::DesignDictioList& HVAnalytics::DesignEventDictio() {
    static DesignDictioList event;
    return event;
}

HVAnalytics::AdList& HVAnalytics::AdEvent() {
    static AdList event;
    return event;
}

void HVAnalytics::Init() {
    Initialisation().raise();
}

void HVAnalytics::NewProgressionEvent(LevelStatus status, const std::string& level,
                                      const std::string& subLevel, int score) {
    ProgressionEvent().raise(status, level, subLevel, score);
}

void HVAnalytics::NewDesignEvent(const std::string& eventId, float eventValue) {
    DesignEventSimple().raise(eventId, eventValue);
}

void HVAnalytics::NewDesignEvent(const std::string& eventId, const CustomFields* customFields,
                                 float eventValue) {
    DesignEventDictio().raise(eventId, customFields, eventValue);
}

void HVAnalytics::NewAdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                             const std::string& adPlacement) {
    AdEvent().raise(adAction, adType, adSdkName, adPlacement);
}

void HVAnalytics::clear() {
    Initialisation().clear();
    ProgressionEvent().clear();
    DesignEventSimple().clear();
    DesignEventDictio().clear();
    AdEvent().clear();
}

}  // namespace fr::services
