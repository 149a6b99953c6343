#pragma once
// HVMMP and HVMMPManager: the attribution hub and its main module.
//
// HVMMP is a static hub with one event, Initialisation (no arguments), kept per run (every
// operation names its RunContext); Init(run) raises it (nothing happens without subscribers). The attribution
// module (HVAttribution) subscribes its start-up. HVMMPManager ("MMP", version "3.1", colour MMP) subscribes
// a handler that logs "Initialization started" when it wakes and raises Init from its start step, so
// attribution starts in the first frame whatever the consent flow does. Main thread only.

#include "platform/core/multicast.hpp"
#include "platform/core/type_info.hpp"
#include "services/hv_module_template.hpp"

namespace fr {
class RunContext;
}

namespace fr::services {

class HVMMP {
  public:
    HVMMP() = delete;

    static Multicast<>& Initialisation(RunContext& run);
    /// Raises Initialisation.
    static void Init(RunContext& run);
    /// Empties the run's hub.
    static void clear(RunContext& run);
};

class HVMMPManager : public HVModuleMain<HVMMPManager> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "MMP"; }
    Color LogColor() const override;
    void Initialize() override;

    static void describe(TypeInfo<HVMMPManager>&) {}

  protected:
    void InitializeCallbacks() override;
    void OnAwake() override {}
    void OnStart() override { Initialize(); }

  private:
    void LogInitializationStarted();
};

}  // namespace fr::services
