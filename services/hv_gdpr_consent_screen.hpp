#pragma once
// HVGdprConsentScreen: the consent-screen module of this build ("GDPR", version "3.1", colour
// GDPR), the privacy-consent child of the consent flow (everything but the screen comes from
// HVGdprAbstract).
//
// Level data:
//   Screen      the screen's root object; hidden by the module when it wakes, shown by ShowGDPR
//   Toggles     the screen's toggles (platform/ui Toggle)
//   PlayButton  the screen's play button (platform/ui Button)
// The play button is interactable only while exactly three of the toggles are on (checked when
// the module wakes, when the screen is shown and whenever a toggle changes). Pressing it hides
// the screen and answers GDPRAnswered(true): the only answer this screen can give is yes. The
// answer is given once per showing: presses or BT_Play calls while the screen is not shown, or
// while the button is not interactable, do nothing. The module listens to the widgets itself;
// level data may also call BT_Play and OnToggleChanged. Without a Screen, ShowGDPR logs an error
// and the flow waits (as for a screen never answered).

#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/selectable.hpp"
#include "services/hv_gdpr_abstract.hpp"

namespace fr::services {

class HVGdprConsentScreen : public HVGdprAbstract<HVGdprConsentScreen> {
  public:
    Ref<SceneObject> Screen;
    std::vector<Ref<ui::Toggle>> Toggles;
    Ref<ui::Button> PlayButton;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "GDPR"; }
    Color LogColor() const override;
    void ShowGDPR() override;

    /// The play button's action (see the manual).
    void BT_Play();
    /// Re-evaluates the play button after a toggle changed.
    void OnToggleChanged(bool isOn);

    /// Toggles switched on now.
    int toggles_on() const;
    /// True while the screen is shown and waiting for the answer.
    bool showing() const { return showing_; }

    static void describe(TypeInfo<HVGdprConsentScreen>& t);

  protected:
    void InitializeCallbacks() override;

  private:
    void refresh_button();
    bool showing_ = false;
};

}  // namespace fr::services
