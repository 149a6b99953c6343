/*
 * Links the analytics main module to the run's HVAnalytics events: InitializeCallbacks attaches
 * the log handler to Initialisation, and Initialize raises Init, so the handler has to be
 * subscribed before that.
 */
#include "services/hv_analytics_manager.hpp"

#include "services/hv_analytics.hpp"
#include "services/hv_debug_settings.hpp"

namespace fr::services {

Color HVAnalyticsManager::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::Analytics);
}

void HVAnalyticsManager::InitializeCallbacks() {
    HVAnalytics::Initialisation(this->world().run())
        .subscribe(*this, &HVAnalyticsManager::LogInitializationStarted);
}

void HVAnalyticsManager::LogInitializationStarted() {
    Log("Initialization started !");
}

void HVAnalyticsManager::Initialize() {
    HVAnalytics::Init(this->world().run());
}

}  // namespace fr::services
