#pragma once
// HVAttribution: the attribution child module ("Attribution", version "3.1", colour MMP).
// When it wakes it subscribes its Initialize to HVMMP::Initialisation; Initialize starts the
// outside attribution SDK (platform/sdk stand-in) with the application identifier and logs it.

#include "platform/core/type_info.hpp"
#include "services/hv_module_template.hpp"

namespace fr::services {

class HVAttribution : public HVModuleChild<HVAttribution> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "Attribution"; }
    Color LogColor() const override;
    void Initialize() override;

    static void describe(TypeInfo<HVAttribution>&) {}

  protected:
    void InitializeCallbacks() override;
};

}  // namespace fr::services
