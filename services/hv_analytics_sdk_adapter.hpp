#pragma once
// HVAnalyticsSdkAdapter: the analytics child module ("AnalyticsSDK", version "3.1", colour
// Analytics) that forwards the hub's events to the outside analytics SDK (platform/sdk stand-in).
//
// Initialize asks the SDK to initialise (the SDK tolerates the second request Analytics_Init
// makes). ProgressionEvent becomes an SDK progression event: complete for Complete (2), fail for
// Fail (3), start otherwise, with the level and sub-level, and without a score when the score is
// −1. Design and ad events are forwarded as they are. Each request is logged through the module
// log ("Sending progression event : Complete ; Level_1 ;  ; no score").

#include "platform/core/type_info.hpp"
#include "services/hv_analytics_abstract.hpp"

namespace fr::services {

class HVAnalyticsSdkAdapter : public HVAnalyticsAbstract<HVAnalyticsSdkAdapter> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "AnalyticsSDK"; }
    Color LogColor() const override;

    void Initialize() override;
    void ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                          int score) override;
    void DesignEventSimple(const std::string& eventId, float eventValue) override;
    void DesignEventDictio(const std::string& eventId, const CustomFields* customFields,
                           float eventValue) override;
    void AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                 const std::string& adPlacement) override;

    static void describe(TypeInfo<HVAnalyticsSdkAdapter>&) {}
};

}  // namespace fr::services
