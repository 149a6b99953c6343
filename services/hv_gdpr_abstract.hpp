#pragma once
// HVGdprAbstract<T>: the base of the privacy-consent module (child of the consent flow).
//
// Wake: subscribes to HVTrackingAutorization::GDPRInitialisation a handler that logs
// "Start Initializing...", then Initialize. Initialize decides:
//   - a stored yes (isGDPRAlreadyAnswered and isGDPRCompliant): logs
//     "GDPR already responded - Accepted : True" and answers GDPRAnswered(true);
//   - the player's location needs consent (LocalisationUtils::isGDPRApplied): ShowGDPR, supplied by
//     the concrete module; the flow waits until it calls GDPRAnswered;
//   - otherwise: logs "No need for GDPR" and answers GDPRAnswered(true).
// GDPRAnswered(result) is GDPRAnswered(result, result, result), which logs
// "Initialization Completed !" (or the error "Initialization Failed !"), calls the coordinator's
// GDPRInitialized (this raises the flow's end: mediation starts), then logs the result lines
// "Result : ", "   - Is GDPR Compliant ? : True", "   - Is COPPA Compliant ? : True",
// "   - Is CCPA Compliant ? : True", "   - IAB Compliance string : " — after mediation started.

#include <string>

#include "platform/core/text_format.hpp"
#include "services/hv_module_template.hpp"
#include "services/hv_tracking_autorization.hpp"
#include "services/localisation_utils.hpp"

namespace fr::services {

template <class T>
class HVGdprAbstract : public HVModuleChild<T> {
  public:
    /// Shows the consent screen; it answers with GDPRAnswered.
    virtual void ShowGDPR() = 0;

    void Initialize() override {
        if (HVTrackingAutorization::state(this->world().run()).isGDPRAlreadyAnswered &&
            HVTrackingAutorization::state(this->world().run()).isGDPRCompliant) {
            this->Log("GDPR already responded - Accepted : " + format_bool(true));
            GDPRAnswered(true);
        } else if (LocalisationUtils::isGDPRApplied(
                       HVTrackingAutorization::state(this->world().run()).location)) {
            ShowGDPR();
        } else {
            this->Log("No need for GDPR");
            GDPRAnswered(true);
        }
    }

    void GDPRAnswered(bool result) { GDPRAnswered(result, result, result); }

    void GDPRAnswered(bool isGDPRCompliant, bool isCCPACompliant, bool isCOPPACompliant) {
        if (isGDPRCompliant) {
            this->Log("Initialization Completed !");
        } else {
            this->LogError("Initialization Failed !");
        }
        HVTrackingAutorization::GDPRInitialized(this->world().run(), isGDPRCompliant, isCCPACompliant,
                                                isCOPPACompliant);
        this->Log("Result : ");
        this->Log("   - Is GDPR Compliant ? : " +
                  format_bool(HVTrackingAutorization::state(this->world().run()).isGDPRCompliant));
        this->Log("   - Is COPPA Compliant ? : " +
                  format_bool(HVTrackingAutorization::state(this->world().run()).isCOPPACompliant));
        this->Log("   - Is CCPA Compliant ? : " +
                  format_bool(HVTrackingAutorization::state(this->world().run()).isCCPACompliant));
        this->Log("   - IAB Compliance string : " +
                  HVTrackingAutorization::state(this->world().run()).TcfV2String);
    }

  protected:
    void InitializeCallbacks() override {
        HVTrackingAutorization::GDPRInitialisation(this->world().run())
            .subscribe(*this, &HVGdprAbstract::LogStartInitializing);
        HVTrackingAutorization::GDPRInitialisation(this->world().run())
            .subscribe(*this, &HVGdprAbstract::Initialize);
    }

  private:
    void LogStartInitializing() { this->Log("Start Initializing..."); }
};

}  // namespace fr::services
