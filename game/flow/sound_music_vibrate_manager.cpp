/*
 * Keeps the sound and vibration choices in the preference store and brings the audio system and
 * the two icons in line with them. start() fills in the defaults once, then applies what is
 * stored. A toggle press changes only the stored value and leaves the rest to CheckSound_Music(),
 * which reads the store afresh, so the icons and the master volume follow from one place. No copy
 * of the settings is held in the component.
 */
#include "game/flow/sound_music_vibrate_manager.hpp"

#include "game/flow/sound_manager.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/device/haptics.hpp"

namespace fr::game {

void Sound_Music_Vibrate_Manager::describe(TypeInfo<Sound_Music_Vibrate_Manager>& t) {
    t.field("R_sound_Img", &Sound_Music_Vibrate_Manager::R_sound_Img);
    t.field("R_Vibrate_Img", &Sound_Music_Vibrate_Manager::R_Vibrate_Img);
    t.field("S_ON_Img", &Sound_Music_Vibrate_Manager::S_ON_Img);
    t.field("S_Off_Img", &Sound_Music_Vibrate_Manager::S_Off_Img);
    t.field("V_ON_Img", &Sound_Music_Vibrate_Manager::V_ON_Img);
    t.field("V_Off_Img", &Sound_Music_Vibrate_Manager::V_Off_Img);
    t.call("Sound_Music_ON_Off", &Sound_Music_Vibrate_Manager::Sound_Music_ON_Off);
}

void Sound_Music_Vibrate_Manager::start() {
    Prefs& p = prefs();
    // The marker, not the values, decides whether defaults are written: a stored 0 is a valid
    // choice of "off" and must not be turned back to 1 at the next start.
    if (p.get_int("S_M_V_DEFAULT_ValueSET") == 0) {
        p.set_float("Sound_Volume", 1);
        p.set_float("VIBRATION", 1);
        p.set_float("Music_Volume", 1);
        p.set_int("S_M_V_DEFAULT_ValueSET", k_defaults_written);
    }
    CheckSound_Music();
}

namespace {
void show_icon(const Ref<ui::RawImage>& image, const char* field, const ui::TextureAsset& texture) {
    if (ui::RawImage* r = image.get())
        r->set_texture(texture);
    else
        log::error(std::string("Sound_Music_Vibrate_Manager: the icon \"") + field + "\" is not set");
}
}  // namespace

void Sound_Music_Vibrate_Manager::CheckSound_Music() {
    auto& audio = world().system<audio::AudioSystem>();
    // Only exactly 0 counts as off; any other stored value gives the same fixed master volume, so
    // this is a switch and not a level.
    if (prefs().get_float("Sound_Volume") == 0) {
        audio.set_master_volume(0);
        show_icon(R_sound_Img, "R_sound_Img", S_Off_Img);
    } else {
        audio.set_master_volume(k_sound_on_master_volume);
        show_icon(R_sound_Img, "R_sound_Img", S_ON_Img);
    }
    if (prefs().get_float("VIBRATION") == 0)
        show_icon(R_Vibrate_Img, "R_Vibrate_Img", V_Off_Img);
    else
        show_icon(R_Vibrate_Img, "R_Vibrate_Img", V_ON_Img);
}

void Sound_Music_Vibrate_Manager::Sound_Music_ON_Off(std::string str) {
    // The click starts before the setting changes; the new master volume is applied at the end of
    // this same call.
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_CLICK_Sound();
    Prefs& p = prefs();
    if (str == "SOUND") p.set_float("Sound_Volume", p.get_float("Sound_Volume") == 0 ? 1.0f : 0.0f);
    if (str == "VIBRATE") {
        if (p.get_float("VIBRATION") == 0) {
            // Must be stored before Vibrate_Call(), which reads the setting again and would
            // otherwise return without the confirming pulse.
            p.set_float("VIBRATION", 1);
            Vibrate_Call();
        } else {
            p.set_float("VIBRATION", 0);
        }
    }
    CheckSound_Music();
}

void Sound_Music_Vibrate_Manager::Vibrate_Call() {
    if (prefs().get_float("VIBRATION") != 1.0f) return;
    if (device::Haptics* h = device::Haptics::instance().get()) h->success();
}

}  // namespace fr::game
