// Sound_Music_Vibrate_Manager: defaults written once, the master volume and icons, the two
// toggles and the feedback vibration.

#include "flow_test_support.hpp"

#include "game/flow/sound_music_vibrate_manager.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/ui/image.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

// Runs a settings panel built by hand against a preference store and checks three results of each
// action: the stored values, the master volume with the two icons, and the recorded clicks and
// vibrations. control() wires a new panel, and the frame stepped after it lets the component write
// missing defaults and apply the stored choices. The tests then call its toggle method with a
// button id or ask Game_Manager for a vibration. Stored values have to be set before that frame to
// count as choices from an earlier run.
class SettingsTest : public FlowTest {
  protected:
    SettingsTest() { store.delete_key("VIBRATION"); }  // a fresh install
    // Each call makes a new panel with its own two icons, and the world keeps the earlier ones.
    // The images are set here, before a frame runs, so that the start finds them; a second call
    // plays the part of a later start on the same store.
    Sound_Music_Vibrate_Manager& control() {
        SceneObject& panel = object("Settings_Panel");
        auto& c = panel.add_component<Sound_Music_Vibrate_Manager>();
        c.R_sound_Img = Ref<ui::RawImage>(&object("Sound_Icon", true, &panel).add_component<ui::RawImage>());
        c.R_Vibrate_Img =
            Ref<ui::RawImage>(&object("Vibrate_Icon", true, &panel).add_component<ui::RawImage>());
        c.S_ON_Img = {"textures/ui/Sound_On.png"};
        c.S_Off_Img = {"textures/ui/Sound_Off.png"};
        c.V_ON_Img = {"textures/ui/Vibrate_On.png"};
        c.V_Off_Img = {"textures/ui/Vibrate_Off.png"};
        return c;
    }
    float master() { return world.system<audio::AudioSystem>().master_volume(); }
    static std::string icon(const Ref<ui::RawImage>& r) { return r->texture().path; }
};

}  // namespace

TEST_F(SettingsTest, BeforeAnySettingsControlEffectsAndMusicPlayAndVibrationIsOff) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    gm->BT_Pause();
    // The VIBRATION key is missing here, which has to count as off. Only the settings control's
    // defaults switch vibration on.
    gm->Vibrate_Call();
    // The start tap and the pause together give a single click, after the music.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play Playarea_BG", "play BT_Sound"}));
    EXPECT_TRUE(vibrations().empty());
    EXPECT_FLOAT_EQ(master(), 1) << "the platform's full volume";
}

TEST_F(SettingsTest, TheFirstStartWritesTheDefaultsOnceAndLaterStartsKeepTheChoices) {
    build();
    auto& c = control();
    frame();
    EXPECT_FLOAT_EQ(store.get_float("Sound_Volume"), 1);
    EXPECT_FLOAT_EQ(store.get_float("VIBRATION"), 1);
    EXPECT_FLOAT_EQ(store.get_float("Music_Volume"), 1);
    // Marks the defaults as written. While it holds 100, the second control below leaves the
    // stored zeros alone.
    EXPECT_EQ(store.get_int("S_M_V_DEFAULT_ValueSET"), 100);
    // Sound_Volume holds on or off, not loudness: a stored 1 becomes a master volume of 0.5.
    EXPECT_FLOAT_EQ(master(), 0.5f);
    EXPECT_EQ(icon(c.R_sound_Img), "textures/ui/Sound_On.png");
    EXPECT_EQ(icon(c.R_Vibrate_Img), "textures/ui/Vibrate_On.png");
    EXPECT_TRUE(vibrations().empty()) << "writing the defaults does not vibrate";

    store.set_float("Sound_Volume", 0);
    store.set_float("VIBRATION", 0);
    auto& again = control();
    frame();
    EXPECT_FLOAT_EQ(store.get_float("Sound_Volume"), 0);
    EXPECT_FLOAT_EQ(store.get_float("VIBRATION"), 0);
    EXPECT_FLOAT_EQ(master(), 0);
    EXPECT_EQ(icon(again.R_sound_Img), "textures/ui/Sound_Off.png");
    EXPECT_EQ(icon(again.R_Vibrate_Img), "textures/ui/Vibrate_Off.png");
}

TEST_F(SettingsTest, TheSoundToggleSwitchesTheMasterVolumeBetweenZeroAndHalf) {
    build();
    auto& c = control();
    frame();
    // The start has already set the master volume; without this the count of two master records
    // below would be wrong.
    clear_records();
    c.Sound_Music_ON_Off("SOUND");
    EXPECT_FLOAT_EQ(store.get_float("Sound_Volume"), 0);
    EXPECT_FLOAT_EQ(master(), 0);
    EXPECT_EQ(icon(c.R_sound_Img), "textures/ui/Sound_Off.png");
    c.Sound_Music_ON_Off("SOUND");
    EXPECT_FLOAT_EQ(store.get_float("Sound_Volume"), 1);
    EXPECT_FLOAT_EQ(master(), 0.5f) << "on again means half volume, not full";
    EXPECT_EQ(icon(c.R_sound_Img), "textures/ui/Sound_On.png");
    // The click is played on the way to off as well, since the toggle silences through the master
    // volume and does not hold the sound back.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play BT_Sound", "play BT_Sound"}));
    auto masters = audio().records_of(audio::AudioRecord::Kind::master);
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_FLOAT_EQ(masters[0].value, 0);
    EXPECT_FLOAT_EQ(masters[1].value, 0.5f);
}

TEST_F(SettingsTest, SwitchingVibrationOnPlaysTheSuccessPatternOnce) {
    build();
    auto& c = control();
    frame();
    c.Sound_Music_ON_Off("VIBRATE");  // 1 → 0
    EXPECT_FLOAT_EQ(store.get_float("VIBRATION"), 0);
    EXPECT_EQ(icon(c.R_Vibrate_Img), "textures/ui/Vibrate_Off.png");
    EXPECT_TRUE(vibrations().empty());
    c.Sound_Music_ON_Off("VIBRATE");  // 0 → 1
    EXPECT_FLOAT_EQ(store.get_float("VIBRATION"), 1);
    EXPECT_EQ(icon(c.R_Vibrate_Img), "textures/ui/Vibrate_On.png");
    // One entry after both toggles: switching off adds nothing, and only the step from 0 to 1
    // vibrates.
    EXPECT_EQ(vibrations(), (std::vector<std::string>{"success"}));
}

TEST_F(SettingsTest, HalfAVibrationShowsOnButNeverVibrates) {
    // The marker is set beforehand so that the start does not overwrite the 0.5 with the default
    // of 1.
    store.set_int("S_M_V_DEFAULT_ValueSET", 100);
    store.set_float("Sound_Volume", 1);
    store.set_float("VIBRATION", 0.5f);
    build();
    auto& c = control();
    frame();
    // Two rules meet at 0.5: the icon shows on for this value although it is not 1, while
    // Vibrate_Call stays still.
    EXPECT_EQ(icon(c.R_Vibrate_Img), "textures/ui/Vibrate_On.png");
    gm->Vibrate_Call();
    EXPECT_TRUE(vibrations().empty());
    c.Sound_Music_ON_Off("VIBRATE");  // not 0, so it goes to 0, silently
    EXPECT_FLOAT_EQ(store.get_float("VIBRATION"), 0);
    EXPECT_TRUE(vibrations().empty());
}

TEST_F(SettingsTest, AnotherButtonIdChangesNothingButStillClicks) {
    build();
    auto& c = control();
    frame();
    clear_records();
    c.Sound_Music_ON_Off("MUSIC");
    // Ids are matched by exact case, so "sound" is as unknown as "MUSIC" and both values keep
    // their default of 1.
    c.Sound_Music_ON_Off("sound");
    EXPECT_FLOAT_EQ(store.get_float("Sound_Volume"), 1);
    EXPECT_FLOAT_EQ(store.get_float("VIBRATION"), 1);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play BT_Sound", "play BT_Sound"}));
    EXPECT_TRUE(vibrations().empty());
}
