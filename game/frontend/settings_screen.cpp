/*
 * Drives a settings panel whose switch states live in the preferences rather than in the
 * component. Sound and vibration presses are passed to the Settings manager, while the music
 * switch writes its own preferences and tells the sound manager directly. Each switch handler ends
 * in refresh, which redraws the whole panel from the stored values. The privacy entry depends on
 * the location that the tracking service holds for the run.
 */
#include "game/frontend/settings_screen.hpp"

#include "game/flow/sound_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/device/device_info.hpp"
#include "services/hv_gdpr_consent_screen.hpp"
#include "services/hv_tracking_autorization.hpp"
#include "services/localisation_utils.hpp"

namespace fr::game {

namespace {
constexpr const char* k_music_on_off = "MusicOnOff";
constexpr const char* k_music_volume = "Music_Volume";

void set_label(const Ref<ui::TextLabel>& label, const char* name, bool on) {
    if (label) label->text = std::string(name) + (on ? ": On" : ": Off");
}

// The sound manager is reached through a static reference that may be empty; the press is then
// silent but still takes effect.
void click_sound() {
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_CLICK_Sound();
}
}  // namespace

void Settings_Screen::describe(TypeInfo<Settings_Screen>& t) {
    t.field("Panel", &Settings_Screen::Panel)
        .field("Settings", &Settings_Screen::Settings)
        .field("R_Music_Img", &Settings_Screen::R_Music_Img)
        .field("M_ON_Img", &Settings_Screen::M_ON_Img)
        .field("M_Off_Img", &Settings_Screen::M_Off_Img)
        .field("Sound_Label", &Settings_Screen::Sound_Label)
        .field("Music_Label", &Settings_Screen::Music_Label)
        .field("Vibration_Label", &Settings_Screen::Vibration_Label)
        .field("Version_Text", &Settings_Screen::Version_Text)
        .field("Privacy_BTN", &Settings_Screen::Privacy_BTN);
    // These states are worked out on each read from the panel, the preferences and the location,
    // so there is no cached copy to keep in step.
    t.state("isOpen", &Settings_Screen::is_open);
    t.state("soundOn", [](const Settings_Screen& s) { return s.sound_on(); });
    t.state("musicOn", [](const Settings_Screen& s) { return s.music_on(); });
    t.state("vibrationOn", [](const Settings_Screen& s) { return s.vibration_on(); });
    t.state("privacyOffered", [](const Settings_Screen& s) { return s.privacy_offered(); });
    t.call("BT_Open", &Settings_Screen::BT_Open);
    t.call("BT_Close", &Settings_Screen::BT_Close);
    t.call("BT_Sound", &Settings_Screen::BT_Sound);
    t.call("BT_Music", &Settings_Screen::BT_Music);
    t.call("BT_Vibration", &Settings_Screen::BT_Vibration);
    t.call("BT_Privacy", &Settings_Screen::BT_Privacy);
}

void Settings_Screen::start() {
    if (!Panel) log::error("Settings_Screen on '" + object().name() + "': Panel is not set");
    if (!Settings)
        log::error("Settings_Screen on '" + object().name() +
                   "': Settings is not set; sound and vibration cannot switch");
    // Runs even when references are missing, because refresh tests each one by itself and fills in
    // whatever is there.
    refresh();
}

bool Settings_Screen::is_open() const {
    return Panel && Panel->active_self();
}
bool Settings_Screen::sound_on() const {
    return prefs().get_float("Sound_Volume") != 0;
}
bool Settings_Screen::music_on() const {
    // The flag is inverted: only 0 reads as on, and any other number reads as off.
    return prefs().get_int(k_music_on_off) == 0;
}
bool Settings_Screen::vibration_on() const {
    return prefs().get_float("VIBRATION") != 0;
}

// Asked afresh on each call, so a location that changes during the run shows at the next refresh
// or press.
bool Settings_Screen::privacy_offered() const {
    return services::LocalisationUtils::isGDPRApplied(
        services::HVTrackingAutorization::state(world().run()).location);
}

void Settings_Screen::BT_Open() {
    if (Panel) Panel->set_active(true);
    // The preferences may have changed elsewhere while the panel was hidden, so the labels are
    // redrawn on opening.
    refresh();
}

void Settings_Screen::BT_Close() {
    click_sound();
    if (Panel) Panel->set_active(false);
}

void Settings_Screen::BT_Sound() {
    if (Settings) Settings->Sound_Music_ON_Off("SOUND");
    refresh();
}

void Settings_Screen::BT_Vibration() {
    if (Settings) Settings->Sound_Music_ON_Off("VIBRATE");
    refresh();
}

void Settings_Screen::BT_Music() {
    click_sound();
    // The wanted state is worked out before the writes, since music_on reads the flag that the
    // next line changes. With 0 stored, on becomes false and the lines below store 1 and volume 0.
    const bool on = !music_on();
    prefs().set_int(k_music_on_off, on ? 0 : 1);
    prefs().set_float(k_music_volume, on ? 1.0f : 0.0f);
    // The choice is already stored at this point, so it is kept even when no sound manager exists.
    if (Sound_Manager* s = Sound_Manager::instance.get()) {
        if (on)
            s->Game_PlaySound_Start();
        else
            s->Game_PlaySound_Stop();
    }
    refresh();
}

void Settings_Screen::BT_Privacy() {
    // The operation can also be called by its registered name, so hiding the button would not be
    // enough to hold it back.
    if (!privacy_offered()) return;
    click_sound();
    auto* consent = world().find_component<services::HVGdprConsentScreen>(true);
    if (!consent) {
        log::warning("Settings_Screen: there is no consent screen in this run to reopen");
        return;
    }
    // The panel closes only once a consent screen has been found; otherwise the player would lose
    // the panel and get nothing in its place.
    if (Panel) Panel->set_active(false);
    consent->ShowGDPR();
}

void Settings_Screen::refresh() {
    set_label(Sound_Label, "Sound", sound_on());
    set_label(Music_Label, "Music", music_on());
    set_label(Vibration_Label, "Vibration", vibration_on());
    if (R_Music_Img) R_Music_Img->set_texture(music_on() ? M_ON_Img : M_Off_Img);
    if (Version_Text) Version_Text->text = "Version " + device::app_identity(world().run()).version;
    if (Privacy_BTN) Privacy_BTN->set_active(privacy_offered());
}

}  // namespace fr::game
