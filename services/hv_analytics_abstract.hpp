#pragma once
// HVAnalyticsAbstract<T>: the base of every analytics child module (the analytics-SDK adapter,
// the tracking-API client).
//
// When the module wakes (InitializeCallbacks, called by the module template) it subscribes to
// the hub HVAnalytics, in this order:
//   Initialisation:    a handler that logs "Initialization started", then Initialize
//   ProgressionEvent:  LogProgression, then ProgressionEvent
//   DesignEventSimple: LogDesign, then DesignEventSimple
//   DesignEventDictio: LogDesignDictio, then DesignEventDictio
//   AdEvent:           AdEvent only (ad events are not logged here)
// so for every event the module-log line comes before the module's own handling. Log texts
// (through the module log, so only with SDK logging on):
//   "Progression Event triggered : { Start ; Level_1 ;  ; -1}"
//   "Design Event triggered : {tap ; 2.5}"
//   "Design Event triggered : {tap ; fr::services::CustomFields ; 2.5}" (the map's text form is
//   its type's name; empty when the map is absent)
// Subscriptions are held weakly: a destroyed module is skipped. Main thread only.

#include <string>

#include "platform/core/text_format.hpp"
#include "services/hv_analytics.hpp"
#include "services/hv_module_template.hpp"

namespace fr::services {

template <class T>
class HVAnalyticsAbstract : public HVModuleChild<T> {
  public:
    virtual void ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                  int score) = 0;
    virtual void DesignEventSimple(const std::string& eventId, float eventValue) = 0;
    virtual void DesignEventDictio(const std::string& eventId, const CustomFields* customFields,
                                   float eventValue) = 0;
    virtual void AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                         const std::string& adPlacement) = 0;

  protected:
    void InitializeCallbacks() override {
        HVAnalytics::Initialisation(this->world().run())
            .subscribe(*this, &HVAnalyticsAbstract::LogInitializationStarted);
        HVAnalytics::Initialisation(this->world().run()).subscribe(*this, &HVAnalyticsAbstract::Initialize);
        HVAnalytics::ProgressionEvent(this->world().run())
            .subscribe(*this, &HVAnalyticsAbstract::LogProgression);
        HVAnalytics::ProgressionEvent(this->world().run())
            .subscribe(*this, &HVAnalyticsAbstract::ProgressionEvent);
        HVAnalytics::DesignEventSimple(this->world().run()).subscribe(*this, &HVAnalyticsAbstract::LogDesign);
        HVAnalytics::DesignEventSimple(this->world().run())
            .subscribe(*this, &HVAnalyticsAbstract::DesignEventSimple);
        HVAnalytics::DesignEventDictio(this->world().run())
            .subscribe(*this, &HVAnalyticsAbstract::LogDesignDictio);
        HVAnalytics::DesignEventDictio(this->world().run())
            .subscribe(*this, &HVAnalyticsAbstract::DesignEventDictio);
        HVAnalytics::AdEvent(this->world().run()).subscribe(*this, &HVAnalyticsAbstract::AdEvent);
    }

  private:
    void LogInitializationStarted() { this->Log("Initialization started"); }

    void LogProgression(LevelStatus status, const std::string& level, const std::string& subLevel,
                        int score) {
        this->Log("Progression Event triggered : { " + enum_name(status) + " ; " + level + " ; " + subLevel +
                  " ; " + std::to_string(score) + "}");
    }

    void LogDesign(const std::string& eventId, float eventValue) {
        this->Log("Design Event triggered : {" + eventId + " ; " + format_number(eventValue) + "}");
    }

    void LogDesignDictio(const std::string& eventId, const CustomFields* customFields, float eventValue) {
        this->Log("Design Event triggered : {" + eventId + " ; " + custom_fields_text(customFields) + " ; " +
                  format_number(eventValue) + "}");
    }
};

}  // namespace fr::services
