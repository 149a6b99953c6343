/*
 * Drives the consent screen from wake to answer. Waking hides the screen and wires its widgets,
 * ShowGDPR sets showing_, toggle changes recompute the button, and a valid press clears showing_
 * and passes the answer to the base class.
 */
#include "services/hv_gdpr_consent_screen.hpp"

#include "platform/core/ref.hpp"
#include "services/hv_debug_settings.hpp"

namespace fr::services {

Color HVGdprConsentScreen::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::GDPR);
}

void HVGdprConsentScreen::InitializeCallbacks() {
    // The base subscribes Initialize to the consent event here; without this call that event would
    // never lead to ShowGDPR.
    HVGdprAbstract<HVGdprConsentScreen>::InitializeCallbacks();
    if (SceneObject* screen = Screen.get()) screen->set_active(false);
    // The listeners hold a weak handle instead of this, so a widget that fires after the module is
    // gone does nothing.
    const WeakHandle<HVGdprConsentScreen> self(this);
    for (const Ref<ui::Toggle>& t : Toggles) {
        if (ui::Toggle* toggle = t.get()) {
            toggle->on_value_changed.add_listener([self](bool on) {
                if (HVGdprConsentScreen* m = self.get()) m->OnToggleChanged(on);
            });
        }
    }
    if (ui::Button* button = PlayButton.get()) {
        button->on_click_.add_listener([self] {
            if (HVGdprConsentScreen* m = self.get()) m->BT_Play();
        });
    }
    refresh_button();
}

int HVGdprConsentScreen::toggles_on() const {
    int n = 0;
    // Unset entries are skipped and not counted.
    for (const Ref<ui::Toggle>& t : Toggles)
        if (t && t->is_on()) ++n;
    return n;
}

void HVGdprConsentScreen::refresh_button() {
    // The test is for equality: with four toggles on, 4 == 3 is false and the button is disabled
    // again.
    if (ui::Button* button = PlayButton.get()) button->set_interactable(toggles_on() == 3);
}

void HVGdprConsentScreen::ShowGDPR() {
    SceneObject* screen = Screen.get();
    if (!screen) {
        LogError("No consent screen is set (field Screen of " + object().name() +
                 "): the consent flow waits");
        return;
    }
    Log("Showing the consent screen");
    showing_ = true;
    screen->set_active(true);
    refresh_button();
}

void HVGdprConsentScreen::OnToggleChanged(bool) {
    refresh_button();
}

void HVGdprConsentScreen::BT_Play() {
    if (!showing_) return;
    // Counted afresh because BT_Play can also be called without a button press.
    if (toggles_on() != 3) return;
    if (ui::Button* button = PlayButton.get(); button && !button->interactable()) return;
    // Cleared before GDPRAnswered, so a BT_Play call made while the answer is being handled
    // returns at the first check.
    showing_ = false;
    if (SceneObject* screen = Screen.get()) screen->set_active(false);
    GDPRAnswered(true);
}

void HVGdprConsentScreen::describe(TypeInfo<HVGdprConsentScreen>& t) {
    t.field("Screen", &HVGdprConsentScreen::Screen);
    t.field("Toggles", &HVGdprConsentScreen::Toggles);
    t.field("PlayButton", &HVGdprConsentScreen::PlayButton);
    t.call("BT_Play", &HVGdprConsentScreen::BT_Play);
    t.call("OnToggleChanged", &HVGdprConsentScreen::OnToggleChanged);
}

}  // namespace fr::services
