#include "services/hv_mmp.hpp"

#include "services/hv_debug_settings.hpp"

namespace fr::services {

Multicast<>& HVMMP::Initialisation() {
    static Multicast<> event;
    return event;
}

void HVMMP::Init() {
    Initialisation().raise();
}

void HVMMP::clear() {
    Initialisation().clear();
}

Color HVMMPManager::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::MMP);
}

void HVMMPManager::InitializeCallbacks() {
    HVMMP::Initialisation().subscribe(*this, &HVMMPManager::LogInitializationStarted);
}

void HVMMPManager::LogInitializationStarted() {
    Log("Initialization started");
}

void HVMMPManager::Initialize() {
    HVMMP::Init();
}

}  // namespace fr::services
