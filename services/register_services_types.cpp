/*
 * Ties each component class of this layer to the name that stands for it in level data, by filling
 * the registry the caller passes in. It keeps no state of its own.
 */
#include "services/register_services_types.hpp"

#include "platform/core/type_info.hpp"
#include "services/analytics_init.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"
#include "services/hv_ad_network.hpp"
#include "services/hv_analytics_manager.hpp"
#include "services/hv_analytics_sdk_adapter.hpp"
#include "services/hv_api_manager.hpp"
#include "services/hv_att.hpp"
#include "services/hv_attribution.hpp"
#include "services/hv_gdpr_consent_screen.hpp"
#include "services/hv_mediation_manager.hpp"
#include "services/hv_mmp.hpp"
#include "services/hv_tracking_autorization_manager.hpp"
#include "services/social_sdk_init.hpp"

namespace fr::services {

void register_services_types(TypeRegistry& registry) {
    // The name is a separate string, not derived from the class, so renaming a class leaves it
    // unchanged. Keep the strings exactly as they are, unusual spellings and underscores included,
    // because level data that uses the old name would no longer find its type.
    registry.add<HVAnalyticsManager>("HVAnalyticsManager");
    registry.add<HVMediationManager>("HVMediationManager");
    registry.add<HVTrackingAutorizationManager>("HVTrackingAutorizationManager");
    registry.add<HVMMPManager>("HVMMPManager");
    registry.add<HVAPIManager>("HVAPIManager");
    registry.add<HVAnalyticsSdkAdapter>("HVAnalyticsSdkAdapter");
    registry.add<HVAdNetwork>("HVAdNetwork");
    registry.add<HVAttribution>("HVAttribution");
    registry.add<HVATT>("HVATT");
    registry.add<HVGdprConsentScreen>("HVGdprConsentScreen");
    registry.add<Analytics_LVL_Data_sent_Manager>("Analytics_LVL_Data_sent_Manager");
    registry.add<Analytics_Init>("Analytics_Init");
    registry.add<Social_SDK_Init>("Social_SDK_Init");
}

}  // namespace fr::services
