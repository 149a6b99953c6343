#pragma once
// HVTrackingAutorizationManager: the consent flow's main module ("TrackingAuthorization",
// version "3.1", colour TrackingAuthorization).
//
// Wake: subscribes to HVTrackingAutorization's Initialisation a handler that logs
// "Start Initialization", then Initialize; to OnATTInitialized EndATT; to OnGDPRInitialized
// EndGDPR. Start: HVTrackingAutorization::Init, which starts the flow:
//   Initialize       logs "Fetching localization...", StartATT (raises ATTInitialisation)
//   EndATT           starts the country lookup (LocalisationUtils) with InitWithLocalisation
//   InitWithLocalisation logs "Couldn't retrieve localisation code !" (empty country) or
//                    "Localisation found : {DE ; BY}", stores the location, InitializeGDPR
//   EndGDPR          LogResult, then Initialized (raises OnInitialized: mediation starts)
//   LogResult        "Initialization succeded !" with full consent, else one error line
//                    "Initialization failed with current status :\n\tATT Consent : False…".
// A lookup answer that arrives after this module was destroyed is ignored.

#include "platform/core/type_info.hpp"
#include "services/hv_module_template.hpp"
#include "services/hv_tracking_autorization.hpp"

namespace fr::services {

class HVTrackingAutorizationManager : public HVModuleMain<HVTrackingAutorizationManager> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "TrackingAuthorization"; }
    Color LogColor() const override;
    void Initialize() override;

    static void describe(TypeInfo<HVTrackingAutorizationManager>&) {}

  protected:
    void InitializeCallbacks() override;
    void OnAwake() override {}
    void OnStart() override;

  private:
    void LogStartInitialization();
    void StartATT();
    void EndATT(bool result);
    void InitWithLocalisation(const Location& location);
    void EndGDPR(bool result);
    void LogResult();
};

}  // namespace fr::services
