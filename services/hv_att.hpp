#pragma once
// HVATT: the tracking-permission module of the consent flow ("ATT", version "3.1", colour ATT).
// Everything but ShowATT comes from HVATTAbstract; ShowATT (iPhone only) asks the platform's
// tracking-permission prompt (platform/sdk stand-in) and answers ATTAnswered(authorised). An
// answer that arrives after the module was destroyed is ignored.

#include "platform/core/type_info.hpp"
#include "services/hv_att_abstract.hpp"

namespace fr::services {

class HVATT : public HVATTAbstract<HVATT> {
  public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "ATT"; }
    Color LogColor() const override;
    void ShowATT() override;

    static void describe(TypeInfo<HVATT>&) {}
};

}  // namespace fr::services
