#pragma once
// Social_SDK_Init: starts the outside social-network SDK and reports app activations.
//
// When created (wake): on iPhone it asks for 60 frames per second; then it initialises the SDK
// with a completion callback. Completion: if the SDK reports itself initialised, it sends the
// activate-app event. OnApplicationPause(false) — the app returning to the foreground — sends the
// activate-app event again if the SDK reports itself initialised (so a return before the SDK
// finished initialising sends nothing); OnApplicationPause(true) does nothing.
// The application's pause notifications (World::set_application_paused, which the window raises
// when it is minimised or sent to the background and when it comes back) reach OnApplicationPause;
// level data may call it too. A completion after this component was destroyed is ignored.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::services {

class Social_SDK_Init : public Component {
  public:
    void wake() override;
    /// The application-pause notification: true when going to the background.
    void OnApplicationPause(bool pauseStatus);
    void on_application_pause(bool paused) override { OnApplicationPause(paused); }

    static void describe(TypeInfo<Social_SDK_Init>& t);

  private:
    void InitCallback();
};

}  // namespace fr::services
