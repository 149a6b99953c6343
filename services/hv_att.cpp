/*
 * Asks the platform's permission prompt and reduces its answer to yes or no for ATTAnswered:
 * authorized is the only status that counts as yes.
 */
#include "services/hv_att.hpp"

#include "platform/core/ref.hpp"
#include "platform/sdk/tracking_permission.hpp"
#include "services/hv_debug_settings.hpp"

namespace fr::services {

Color HVATT::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::ATT);
}

void HVATT::ShowATT() {
    Log("Requesting tracking authorization");
    // If the module is gone when the answer comes, ATTAnswered is not called and the coordinator
    // hears nothing from this request.
    const WeakHandle<HVATT> self(this);
    sdk::tracking_permission(this->world().run()).request([self](sdk::TrackingStatus status) {
        if (HVATT* m = self.get()) {
            m->Log("Tracking authorization : " + std::string(sdk::tracking_status_name(status)));
            m->ATTAnswered(status == sdk::TrackingStatus::authorized);
        }
    });
}

}  // namespace fr::services
