/*
 * Starts the SDK when the component wakes and sends app activations from two places, the SDK's
 * completion and the return to the foreground. Both ask the SDK first whether it is initialised.
 */
#include "services/social_sdk_init.hpp"

#include "platform/core/ref.hpp"
#include "platform/core/world.hpp"
#include "platform/device/device_info.hpp"
#include "platform/sdk/social_sdk.hpp"

namespace fr::services {

void Social_SDK_Init::wake() {
    if (device::platform() == device::Platform::iphone) world().app().target_frame_rate = 60;
    // The callback holds this handle instead of `this`, because the SDK may answer after the
    // component is gone.
    const WeakHandle<Social_SDK_Init> self(this);
    sdk::social_sdk(this->world().run()).init([self] {
        if (Social_SDK_Init* s = self.get()) s->InitCallback();
    });
}

void Social_SDK_Init::InitCallback() {
    if (sdk::social_sdk(this->world().run()).is_initialized())
        sdk::social_sdk(this->world().run()).activate_app();
}

void Social_SDK_Init::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) return;
    if (sdk::social_sdk(this->world().run()).is_initialized())
        sdk::social_sdk(this->world().run()).activate_app();
}

void Social_SDK_Init::describe(TypeInfo<Social_SDK_Init>& t) {
    t.call("OnApplicationPause", &Social_SDK_Init::OnApplicationPause);
}

}  // namespace fr::services
