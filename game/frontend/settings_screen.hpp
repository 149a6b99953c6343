#pragma once
// Settings_Screen: the settings panel a player opens from the pause dialog or the start screen —
// sound, music and vibration switches with icons and labels, the rating entry, the privacy
// choices and the game's version.
//
// Level data:
//   Panel             the panel's root object (shown by BT_Open, hidden by BT_Close)
//   Settings          the Sound_Music_Vibrate_Manager whose sound and vibration switches (and
//                     their icons) this panel drives, so every settings control agrees
//   R_Music_Img, M_ON_Img, M_Off_Img   the music switch's icon and its two textures
//   Sound_Label, Music_Label, Vibration_Label   "Sound: On" / "Sound: Off" and so on
//   Version_Text      shows "Version " + the application's version
//   Privacy_BTN       the privacy button, shown only where the player's region needs consent
// Preferences written (floats unless noted): sound → "Sound_Volume" (through Settings, which
// also sets the master volume), vibration → "VIBRATION" (through Settings), music →
// "MusicOnOff" (integer, 0 = on) and "Music_Volume" (1 on, 0 off). Music switched off silences
// the background music at once (Sound_Manager::Game_PlaySound_Stop); switched on it starts
// again (Game_PlaySound_Start), and the level set-up honours "MusicOnOff" from then on.
// BT_Privacy reopens the consent screen (the HVGdprConsentScreen module, when present) and
// closes the panel; where consent is not needed the button is hidden and the call does nothing.
// Run-time state: "isOpen", "soundOn", "musicOn", "vibrationOn", "privacyOffered".

#include "game/flow/sound_music_vibrate_manager.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

class Settings_Screen : public Component {
  public:
    Ref<SceneObject> Panel;
    Ref<Sound_Music_Vibrate_Manager> Settings;
    Ref<ui::RawImage> R_Music_Img;
    ui::TextureAsset M_ON_Img, M_Off_Img;
    Ref<ui::TextLabel> Sound_Label, Music_Label, Vibration_Label;
    Ref<ui::TextLabel> Version_Text;
    Ref<SceneObject> Privacy_BTN;

    static void describe(TypeInfo<Settings_Screen>& t);
    void start() override;

    void BT_Open();
    void BT_Close();
    void BT_Sound();
    void BT_Music();
    void BT_Vibration();
    void BT_Privacy();

    bool is_open() const;
    bool sound_on() const;
    bool music_on() const;
    bool vibration_on() const;
    /// Whether the player's region needs the consent screen (so the privacy choice is offered).
    bool privacy_offered() const;

  private:
    void refresh();
};

}  // namespace fr::game
