#include "services/services_state.hpp"

#include "platform/sdk/ad_mediation_sdk.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/attribution_sdk.hpp"
#include "platform/sdk/social_sdk.hpp"
#include "platform/sdk/tracking_permission.hpp"
#include "services/hv_analytics.hpp"
#include "services/hv_api_helpers.hpp"
#include "services/hv_api_manager.hpp"
#include "services/hv_mediation.hpp"
#include "services/hv_mmp.hpp"
#include "services/hv_tracking_autorization.hpp"
#include "services/service_config.hpp"

namespace fr::services {

void reset_services_state() {
    HVAnalytics::clear();
    HVMediation::clear();
    HVMMP::clear();
    HVTrackingAutorization::reset_all();
    HVAPIManager::reset_static_state();
    reload_service_config();
    HVAPIHelpers::reload_key();
    sdk::analytics_sdk().reset();
    sdk::social_sdk().reset();
    sdk::ad_mediation_sdk().reset();
    sdk::attribution_sdk().reset();
    sdk::tracking_permission().reset();
}

}  // namespace fr::services
