#pragma once
// Sound_Manager: the one player of the game's sound effects and background music; it survives
// scene loads.
//
// When woken: the first Sound_Manager becomes `instance` and its root object is kept across scene
// loads; a later copy (the one in a reloaded game scene) destroys its own object, so the first
// one keeps playing. Callers test `instance` for presence and skip their sound when it is absent.
//
// Every effect operation plays its source from the start only while the stored integer
// "SoundOnOff" is 0 (also when missing); the music only while "MusicOnOff" is 0. Nothing in the
// game writes those two keys. The master volume of the settings control (Sound_Music_Vibrate_
// Manager) silences everything on top of that, the clock sources included. Clock_Tick and
// Fast_Clock are played and stopped directly by Game_Manager, without the gate.
//
// The sources are level data and required while the sound player is present; a missing one is
// logged as an error naming the field and its sound is skipped. Put them on the sound player's
// object or its children: only that object tree survives a scene load.

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

using SourceRef = Ref<audio::AudioSource>;

class Sound_Manager : public Component {
  public:
    static constexpr float k_music_volume = 0.15f;

    /// The surviving sound player (absent when none was made, or once destroyed).
    static Ref<Sound_Manager> instance;

    SourceRef Playarea_BG;
    SourceRef BT_Sound;
    SourceRef BT_Tap_Sound;
    SourceRef Animal_Destroy_Sound;
    SourceRef Clock_Tick;
    SourceRef Fast_Clock;
    SourceRef Win_Dialog;
    SourceRef Fail_dialog;
    SourceRef Wrong_Tap;

    static void describe(TypeInfo<Sound_Manager>& t);

    /// The music from its start at volume 0.15 (gate "MusicOnOff").
    void Game_PlaySound_Start();
    /// The music's volume to 0; it keeps playing silently.
    void Game_PlaySound_Stop();
    void BT_CLICK_Sound();
    void BT_Tap_CLICK_Sound();
    void BT_Destroy_Animal_Sound();
    void BT_Wrong_TAP_Sound();
    void Win_Dialog_Sound();
    void Fail_Dialog_Sound();

    void wake() override;

  private:
    /// Plays `source` from its start when "SoundOnOff" is 0.
    void play_effect(const SourceRef& source, const char* field);
};

/// The source of a Sound_Manager field, or nullptr with an error naming the field.
audio::AudioSource* required_source(const SourceRef& source, const char* field);

}  // namespace fr::game
