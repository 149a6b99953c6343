/*
 * Starts the attribution SDK when HVMMP raises Initialisation; nothing here starts it earlier.
 */
#include "services/hv_attribution.hpp"

#include "platform/device/device_info.hpp"
#include "platform/sdk/attribution_sdk.hpp"
#include "services/hv_debug_settings.hpp"
#include "services/hv_mmp.hpp"

namespace fr::services {

Color HVAttribution::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::MMP);
}

void HVAttribution::InitializeCallbacks() {
    // Initialize doubles as the event handler, so each time the event is raised the SDK is asked
    // to initialise again.
    HVMMP::Initialisation(this->world().run()).subscribe(*this, &HVAttribution::Initialize);
}

void HVAttribution::Initialize() {
    const std::string& app = device::app_identity(world().run()).identifier;
    Log("Initializing the attribution SDK for " + app);
    sdk::attribution_sdk(this->world().run()).initialize(app);
}

}  // namespace fr::services
