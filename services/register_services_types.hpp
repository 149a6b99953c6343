#pragma once
// Registers the publisher layer's component types with the level-data registry:
//   main modules   HVAnalyticsManager, HVMediationManager, HVTrackingAutorizationManager, HVMMPManager
//   child modules  HVAPIManager, HVAnalyticsSdkAdapter, HVAdNetwork, HVAttribution, HVATT,
//                  HVGdprConsentScreen
//   game side      Analytics_LVL_Data_sent_Manager, Analytics_Init, Social_SDK_Init
// Each under its class name. Call once per registry.

namespace fr {
class TypeRegistry;
}

namespace fr::services {
void register_services_types(TypeRegistry& registry);
}
