#pragma once
// HVAnalyticsManager: the analytics main module ("Analytics", version "3.1", colour Analytics).
//
// Wake: after the module template's checks it subscribes a handler that logs
// "Initialization started !" to HVAnalytics::Initialisation. Start: Initialize, which raises
// HVAnalytics::Init. Every module of the first scene wakes before any module starts, so all
// analytics child modules are subscribed by then and initialise in the first frame.

#include "platform/core/type_info.hpp"
#include "services/hv_module_template.hpp"

namespace fr::services {

class HVAnalyticsManager : public HVModuleMain<HVAnalyticsManager> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "Analytics"; }
    Color LogColor() const override;
    void Initialize() override;

    static void describe(TypeInfo<HVAnalyticsManager>&) {}

  protected:
    void InitializeCallbacks() override;
    void OnAwake() override {}
    void OnStart() override { Initialize(); }

  private:
    void LogInitializationStarted();
};

}  // namespace fr::services
