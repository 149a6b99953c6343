#pragma once
// HVATTAbstract<T>: the base of the tracking-permission module (child of the consent flow).
//
// Wake: subscribes to HVTrackingAutorization::ATTInitialisation a handler that logs
// "Start Initializing", then Initialize. Initialize calls Request. Request on iPhone asks the
// platform (ShowATT, supplied by the concrete module, which answers through ATTAnswered); on every
// other platform — this build presents itself as Android — it logs
// "Current platform : Android - No need for ATT" and answers ATTAnswered(true).
// ATTAnswered(result) logs "Initialization Completed !" (true) or the error
// "Initialization Failed !" (false), then AttInitialized(result) of the coordinator.

#include <string>

#include "platform/device/device_info.hpp"
#include "services/hv_module_template.hpp"
#include "services/hv_tracking_autorization.hpp"

namespace fr::services {

template <class T>
class HVATTAbstract : public HVModuleChild<T> {
  public:
    /// Asks the platform for tracking permission; answers with ATTAnswered.
    virtual void ShowATT() = 0;

    void Initialize() override { Request(); }

    void Request() {
        const device::Platform p = device::platform();
        if (p == device::Platform::iphone) {
            ShowATT();
            return;
        }
        this->Log("Current platform : " + std::string(device::platform_name(p)) + " - No need for ATT");
        ATTAnswered(true);
    }

    void ATTAnswered(bool result) {
        if (result) {
            this->Log("Initialization Completed !");
        } else {
            this->LogError("Initialization Failed !");
        }
        HVTrackingAutorization::AttInitialized(this->world().run(), result);
    }

  protected:
    void InitializeCallbacks() override {
        HVTrackingAutorization::ATTInitialisation(this->world().run())
            .subscribe(*this, &HVATTAbstract::LogStartInitializing);
        HVTrackingAutorization::ATTInitialisation(this->world().run())
            .subscribe(*this, &HVATTAbstract::Initialize);
    }

  private:
    void LogStartInitializing() { this->Log("Start Initializing"); }
};

}  // namespace fr::services
