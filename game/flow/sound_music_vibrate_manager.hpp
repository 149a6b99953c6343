#pragma once
// Sound_Music_Vibrate_Manager: the settings control — a sound toggle and a vibration toggle whose
// choices persist in the preference store, with their icons.
//
// Before the first frame it writes the defaults once ("Sound_Volume", "VIBRATION" and
// "Music_Volume" = 1 as floats, then "S_M_V_DEFAULT_ValueSET" = 100) and applies the settings:
// master volume 0 when "Sound_Volume" is 0, else 0.5; the sound icon R_sound_Img shows S_Off_Img
// or S_ON_Img, the vibration icon R_Vibrate_Img V_Off_Img when "VIBRATION" is 0, else V_ON_Img.
// The two toggle buttons call Sound_Music_ON_Off with "SOUND" or "VIBRATE"; switching vibration on
// plays the haptics success pattern (when "VIBRATION" is exactly 1 and the service is present).
// The master volume stays in force across scene loads (it belongs to the World).
// Both icon widgets are required level data; a missing one is reported and skipped.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/image.hpp"

namespace fr::game {

class Sound_Music_Vibrate_Manager : public Component {
  public:
    static constexpr float k_sound_on_master_volume = 0.5f;
    static constexpr int k_defaults_written = 100;

    Ref<ui::RawImage> R_sound_Img;
    Ref<ui::RawImage> R_Vibrate_Img;
    ui::TextureAsset S_ON_Img, S_Off_Img;
    ui::TextureAsset V_ON_Img, V_Off_Img;

    static void describe(TypeInfo<Sound_Music_Vibrate_Manager>& t);

    /// A toggle button: `str` is "SOUND" or "VIBRATE" (anything else changes no setting).
    void Sound_Music_ON_Off(std::string str);

    void start() override;

  private:
    void CheckSound_Music();
    void Vibrate_Call();
};

}  // namespace fr::game
