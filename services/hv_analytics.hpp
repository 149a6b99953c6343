#pragma once
// HVAnalytics: the publisher SDK's static analytics hub.
//
// Five events, each an ordered subscriber list (Multicast): Initialisation, ProgressionEvent,
// DesignEventSimple, DesignEventDictio, AdEvent. Main code raises them through Init,
// NewProgressionEvent, NewDesignEvent (two forms) and NewAdEvent; analytics child modules
// (HVAnalyticsAbstract) subscribe to them when they wake. Raising an event with no subscribers does
// nothing; a raise calls the list as it stood when it began. The lists belong to the run: every
// operation names its RunContext, whose slot holds them, so each run starts with empty lists and
// a later run never reaches an earlier run's modules; clear(run) empties a run's lists.
//
// Values: LevelStatus Start 1, Complete 2, Fail 3; AdAction Clicked 1 … Undefined 7; AdType
// Banner 1 … Undefined 7 (32-bit). A score of −1 means no score is attached. Custom fields of a
// design event are a map from text to any JSON value; a design event may come without one
// (nullptr). Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/multicast.hpp"
#include "platform/net/json.hpp"

namespace fr {
class RunContext;
}

namespace fr::services {

enum class LevelStatus : std::int32_t { Start = 1, Complete = 2, Fail = 3 };

enum class AdAction : std::int32_t {
    Clicked = 1,
    FailedShow = 2,
    Loaded = 3,
    Request = 4,
    RewardReceived = 5,
    Show = 6,
    Undefined = 7,
};

enum class AdType : std::int32_t {
    Banner = 1,
    Interstitial = 2,
    OfferWall = 3,
    Playable = 4,
    RewardedVideo = 5,
    Video = 6,
    Undefined = 7,
};

/// The enumeration's name ("Complete", "Show", "Interstitial"); a value without a name prints as
/// its number.
std::string enum_name(LevelStatus value);
std::string enum_name(AdAction value);
std::string enum_name(AdType value);

/// A design event's custom fields: names to any JSON value.
using CustomFields = std::map<std::string, Json>;

/// The text form of a custom-field map: the name of its type, not its entries (as the tracking
/// service has always received it); empty when the map is absent.
std::string custom_fields_text(const CustomFields* fields);
inline constexpr std::string_view k_custom_fields_type_name = "fr::services::CustomFields";

class HVAnalytics {
  public:
    HVAnalytics() = delete;

    using ProgressionList = Multicast<LevelStatus, const std::string&, const std::string&, int>;
    using DesignSimpleList = Multicast<const std::string&, float>;
    using DesignDictioList = Multicast<const std::string&, const CustomFields*, float>;
    using AdList = Multicast<AdAction, AdType, const std::string&, const std::string&>;

    static Multicast<>& Initialisation(RunContext& run);
    /// (status, level, subLevel, score)
    static ProgressionList& ProgressionEvent(RunContext& run);
    /// (eventId, eventValue)
    static DesignSimpleList& DesignEventSimple(RunContext& run);
    /// (eventId, customFields or nullptr, eventValue)
    static DesignDictioList& DesignEventDictio(RunContext& run);
    /// (adAction, adType, adSdkName, adPlacement)
    static AdList& AdEvent(RunContext& run);

    static void Init(RunContext& run);
    static void NewProgressionEvent(RunContext& run, LevelStatus status, const std::string& level,
                                    const std::string& subLevel, int score);
    static void NewDesignEvent(RunContext& run, const std::string& eventId, float eventValue);
    static void NewDesignEvent(RunContext& run, const std::string& eventId, const CustomFields* customFields,
                               float eventValue);
    static void NewAdEvent(RunContext& run, AdAction adAction, AdType adType, const std::string& adSdkName,
                           const std::string& adPlacement);

    /// Empties all five lists.
    static void clear(RunContext& run);
};

}  // namespace fr::services
