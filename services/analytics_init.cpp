/*
 * Initialises the analytics SDK, on iPhone after the answer to a tracking request and elsewhere
 * directly. start() wraps the four outcome methods as callbacks in a listener and passes it to the
 * SDK, and each of them ends in the same initialize() call.
 */
#include "services/analytics_init.hpp"

#include "platform/core/world.hpp"

#include "platform/core/ref.hpp"
#include "platform/device/device_info.hpp"
#include "platform/sdk/analytics_sdk.hpp"

namespace fr::services {

void Analytics_Init::start() {
    if (device::platform() != device::Platform::iphone) {
        sdk::analytics_sdk(this->world().run()).initialize();
        return;
    }
    // The callbacks may run after start() has returned, so they hold a weak handle instead of this
    // and look the component up when called.
    const WeakHandle<Analytics_Init> self(this);
    // Builds a callback from a member pointer: a denied answer, for example, runs
    // TrackingAuthorizationDenied on the component if it still exists.
    const auto call = [self](void (Analytics_Init::*outcome)()) {
        return [self, outcome] {
            if (Analytics_Init* a = self.get()) (a->*outcome)();
        };
    };
    sdk::AuthorizationListener listener;
    listener.not_determined = call(&Analytics_Init::TrackingAuthorizationNotDetermined);
    listener.restricted = call(&Analytics_Init::TrackingAuthorizationRestricted);
    listener.denied = call(&Analytics_Init::TrackingAuthorizationDenied);
    listener.authorized = call(&Analytics_Init::TrackingAuthorizationAuthorized);
    sdk::analytics_sdk(this->world().run()).request_tracking_authorization(std::move(listener));
}

void Analytics_Init::TrackingAuthorizationNotDetermined() {
    sdk::analytics_sdk(this->world().run()).initialize();
}
void Analytics_Init::TrackingAuthorizationRestricted() {
    sdk::analytics_sdk(this->world().run()).initialize();
}
void Analytics_Init::TrackingAuthorizationDenied() {
    sdk::analytics_sdk(this->world().run()).initialize();
}
void Analytics_Init::TrackingAuthorizationAuthorized() {
    sdk::analytics_sdk(this->world().run()).initialize();
}

}  // namespace fr::services
