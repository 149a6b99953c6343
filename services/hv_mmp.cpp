/*
 * Starts attribution through a per-run event: the manager's Initialize calls Init, which raises
 * Initialisation, and the manager's own log handler is among the subscribers.
 */
#include "services/hv_mmp.hpp"

#include "services/run_event.hpp"

#include "services/hv_debug_settings.hpp"

namespace fr::services {

Multicast<>& HVMMP::Initialisation(RunContext& run) {
    struct Tag;
    return run_event<Tag, Multicast<>>(run);
}

void HVMMP::Init(RunContext& run) {
    Initialisation(run).raise();
}

void HVMMP::clear(RunContext& run) {
    Initialisation(run).clear();
}

Color HVMMPManager::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::MMP);
}

void HVMMPManager::InitializeCallbacks() {
    // Subscribed at wake, before the start step raises the event; a later subscription would miss
    // it.
    HVMMP::Initialisation(world().run()).subscribe(*this, &HVMMPManager::LogInitializationStarted);
}

void HVMMPManager::LogInitializationStarted() {
    Log("Initialization started");
}

void HVMMPManager::Initialize() {
    HVMMP::Init(world().run());
}

}  // namespace fr::services
