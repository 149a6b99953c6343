#pragma once
// Analytics_Init: starts the outside analytics SDK when its scene starts (start hook, before the
// first frame).
//
// On iPhone it first asks the analytics SDK for tracking authorisation with itself as the
// listener; whichever of the four outcomes comes back (not determined, restricted, denied,
// authorised), it then initialises the SDK — the outcome itself is not looked at. On every other
// platform (this build presents itself as Android) it initialises the SDK at once. The analytics
// adapter module asks for initialisation as well; the SDK tolerates the second request.
// An answer that arrives after this component was destroyed is ignored.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::services {

class Analytics_Init : public Component {
  public:
    void start() override;

    // The four outcome callbacks of the tracking-authorisation listener.
    void TrackingAuthorizationNotDetermined();
    void TrackingAuthorizationRestricted();
    void TrackingAuthorizationDenied();
    void TrackingAuthorizationAuthorized();

    static void describe(TypeInfo<Analytics_Init>&) {}
};

}  // namespace fr::services
