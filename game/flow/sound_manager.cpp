/*
 * Plays the game's effects and background music through audio sources wired in by level data, each
 * gated by a stored setting. wake() settles which copy fills the static instance, through which
 * other components reach the player. The effect methods differ only in the source they hand to
 * play_effect(), which reads the setting and then lets required_source() resolve the reference or
 * log the field's name. The two music methods work on Playarea_BG directly, because the music has
 * its own setting and volume.
 */
#include "game/flow/sound_manager.hpp"

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"

namespace fr::game {

Ref<Sound_Manager> Sound_Manager::instance;

void Sound_Manager::describe(TypeInfo<Sound_Manager>& t) {
    t.field("Playarea_BG", &Sound_Manager::Playarea_BG);
    t.field("BT_Sound", &Sound_Manager::BT_Sound);
    t.field("BT_Tap_Sound", &Sound_Manager::BT_Tap_Sound);
    t.field("Animal_Destroy_Sound", &Sound_Manager::Animal_Destroy_Sound);
    t.field("Clock_Tick", &Sound_Manager::Clock_Tick);
    t.field("Fast_Clock", &Sound_Manager::Fast_Clock);
    t.field("Win_Dialog", &Sound_Manager::Win_Dialog);
    t.field("Fail_dialog", &Sound_Manager::Fail_dialog);
    t.field("Wrong_Tap", &Sound_Manager::Wrong_Tap);
    t.call("Game_PlaySound_Start", &Sound_Manager::Game_PlaySound_Start);
    t.call("Game_PlaySound_Stop", &Sound_Manager::Game_PlaySound_Stop);
    t.call("BT_CLICK_Sound", &Sound_Manager::BT_CLICK_Sound);
    t.call("BT_Tap_CLICK_Sound", &Sound_Manager::BT_Tap_CLICK_Sound);
    t.call("BT_Destroy_Animal_Sound", &Sound_Manager::BT_Destroy_Animal_Sound);
    t.call("BT_Wrong_TAP_Sound", &Sound_Manager::BT_Wrong_TAP_Sound);
    t.call("Win_Dialog_Sound", &Sound_Manager::Win_Dialog_Sound);
    t.call("Fail_Dialog_Sound", &Sound_Manager::Fail_Dialog_Sound);
}

// A later copy destroys its whole object, other components on it included. The second test keeps
// the holder from destroying itself if it is woken again. Once the holder is gone the Ref tests
// empty, so the next copy to wake takes over.
void Sound_Manager::wake() {
    if (!instance) {
        instance = Ref<Sound_Manager>(this);
        world().dont_destroy_on_load(object());
    } else if (instance.get() != this) {
        world().destroy(object());
    }
}

audio::AudioSource* required_source(const SourceRef& source, const char* field) {
    if (audio::AudioSource* s = source.get()) return s;
    log::error(std::string("Sound_Manager: the audio source \"") + field + "\" is not set");
    return nullptr;
}

void Sound_Manager::play_effect(const SourceRef& source, const char* field) {
    // Read on every call, so a changed setting counts from the next sound on. While it is
    // non-zero, a missing source is not reported either.
    if (prefs().get_int("SoundOnOff") != 0) return;
    if (audio::AudioSource* s = required_source(source, field)) s->play();
}

void Sound_Manager::Game_PlaySound_Start() {
    if (prefs().get_int("MusicOnOff") != 0) return;
    if (audio::AudioSource* s = required_source(Playarea_BG, "Playarea_BG")) {
        s->play();
        // Game_PlaySound_Stop() leaves the volume at 0, so without this line restarted music would
        // stay unheard.
        s->set_volume(k_music_volume);
    }
}

void Sound_Manager::Game_PlaySound_Stop() {
    // Not gated by "MusicOnOff": music that is already playing can be muted whatever the setting
    // says now.
    if (audio::AudioSource* s = required_source(Playarea_BG, "Playarea_BG")) s->set_volume(0);
}

void Sound_Manager::BT_CLICK_Sound() {
    play_effect(BT_Sound, "BT_Sound");
}
void Sound_Manager::BT_Tap_CLICK_Sound() {
    play_effect(BT_Tap_Sound, "BT_Tap_Sound");
}
void Sound_Manager::BT_Destroy_Animal_Sound() {
    play_effect(Animal_Destroy_Sound, "Animal_Destroy_Sound");
}
void Sound_Manager::BT_Wrong_TAP_Sound() {
    play_effect(Wrong_Tap, "Wrong_Tap");
}
void Sound_Manager::Win_Dialog_Sound() {
    play_effect(Win_Dialog, "Win_Dialog");
}
void Sound_Manager::Fail_Dialog_Sound() {
    play_effect(Fail_dialog, "Fail_dialog");
}

}  // namespace fr::game
