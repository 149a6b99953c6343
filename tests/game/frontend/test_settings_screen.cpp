// The settings panel: its switches write the sound, music and vibration preferences (in the real
// preference file) and show them; the privacy choice appears only where consent is needed.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/frontend/settings_screen.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/device/device_info.hpp"
#include "services/hv_gdpr_consent_screen.hpp"
#include "services/hv_tracking_autorization.hpp"

using namespace fr;
using namespace fr::game;

namespace {

// Builds the settings panel by hand, with the switches, labels and icons it refers to, on a
// preference directory of its own. The raw pointers are borrowed from the world, which holds the
// objects. The store comes before the run context and the context before the world, as each is
// built from the one before.
class SettingsScreenTest : public ::testing::Test {
  protected:
    SettingsScreenTest()
        : dir(std::filesystem::temp_directory_path() /
              ("fr_settings_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          store((std::filesystem::remove_all(dir), Prefs::open(dir))),
          current(store) {
        device::set_app_identity(current, device::AppIdentity{"a.b.c", "2.3", "Foo", "Foo Co"});
        auto& holder = world.create_object("Settings");
        auto& icons = world.create_object("Icons");
        auto& smv = holder.add_component<Sound_Music_Vibrate_Manager>();
        smv.R_sound_Img = Ref<ui::RawImage>(icons.add_component<ui::RawImage>());
        // Both references share one image because these tests look at neither icon. The music icon
        // below has its own image, since its texture is checked.
        smv.R_Vibrate_Img = smv.R_sound_Img;
        smv.S_ON_Img = {"textures/ui/Sound_On.png"};
        smv.S_Off_Img = {"textures/ui/Sound_Off.png"};
        panel = &world.create_object("Panel");
        // The panel starts hidden so that BT_Open has something visible to change.
        panel->set_active(false);
        screen = &holder.add_component<Settings_Screen>();
        screen->Panel = Ref<SceneObject>(*panel);
        screen->Settings = Ref<Sound_Music_Vibrate_Manager>(smv);
        // Each label sits on an object of its own, and the returned reference is what the screen
        // writes its text through.
        auto label = [&](const char* name) {
            return Ref<ui::TextLabel>(world.create_object(name).add_component<ui::TextLabel>());
        };
        screen->Sound_Label = label("Sound");
        screen->Music_Label = label("Music");
        screen->Vibration_Label = label("Vibration");
        screen->Version_Text = label("Version");
        music_icon = &world.create_object("Music Icon").add_component<ui::RawImage>();
        screen->R_Music_Img = Ref<ui::RawImage>(*music_icon);
        screen->M_ON_Img = {"textures/ui/Music_On.png"};
        screen->M_Off_Img = {"textures/ui/Music_Off.png"};
        privacy = &world.create_object("Privacy");
        screen->Privacy_BTN = Ref<SceneObject>(*privacy);
        // The first frame runs after all the references are set, so anything the components do on
        // it finds them filled.
        world.step_frame(1.0f / 60);
    }
    ~SettingsScreenTest() override { std::filesystem::remove_all(dir); }
    // One joined string lets a single comparison show both the switch that changed and the two
    // that must not have.
    std::string labels() {
        return screen->Sound_Label->text + " | " + screen->Music_Label->text + " | " +
               screen->Vibration_Label->text;
    }

    std::filesystem::path dir;
    Prefs store;
    RunContext current;
    World world{current};
    SceneObject* panel = nullptr;
    SceneObject* privacy = nullptr;
    Settings_Screen* screen = nullptr;
    ui::RawImage* music_icon = nullptr;
};

}  // namespace

TEST_F(SettingsScreenTest, SwitchesWriteThePreferencesAndShowThem) {
    screen->BT_Open();
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(labels(), "Sound: On | Music: On | Vibration: On") << "the defaults of a fresh install";
    EXPECT_EQ(screen->Version_Text->text, "Version 2.3");

    // A row holds the full state after its press, so it also catches a switch that disturbs
    // another. Each switch goes off once and on once, which brings the last row back to the
    // defaults.
    struct Step {
        void (Settings_Screen::*press)();
        float sound_volume, music_volume, vibration;
        // This runs opposite to the volume: 0 means music on and 1 means music off. In the second
        // row the music volume is 0 and this value is 1.
        int music_on_off;
        const char* labels;
    } steps[] = {
        {&Settings_Screen::BT_Sound, 0, 1, 1, 0, "Sound: Off | Music: On | Vibration: On"},
        {&Settings_Screen::BT_Music, 0, 0, 1, 1, "Sound: Off | Music: Off | Vibration: On"},
        {&Settings_Screen::BT_Vibration, 0, 0, 0, 1, "Sound: Off | Music: Off | Vibration: Off"},
        {&Settings_Screen::BT_Sound, 1, 0, 0, 1, "Sound: On | Music: Off | Vibration: Off"},
        {&Settings_Screen::BT_Music, 1, 1, 0, 0, "Sound: On | Music: On | Vibration: Off"},
        {&Settings_Screen::BT_Vibration, 1, 1, 1, 0, "Sound: On | Music: On | Vibration: On"},
    };
    // Pressed through a local reference: GCC 12's -fsanitize=vptr misreads a member-function
    // call made straight through the fixture's pointer member and stops the run.
    Settings_Screen& pressed = *screen;
    for (const auto& s : steps) {
        (pressed.*s.press)();
        world.step_frame(1.0f / 60);          // the frame's end writes the store
        const Prefs file = Prefs::open(dir);  // what the next run reads
        EXPECT_FLOAT_EQ(file.get_float("Sound_Volume"), s.sound_volume) << s.labels;
        EXPECT_FLOAT_EQ(file.get_float("Music_Volume"), s.music_volume) << s.labels;
        EXPECT_FLOAT_EQ(file.get_float("VIBRATION"), s.vibration) << s.labels;
        EXPECT_EQ(file.get_int("MusicOnOff"), s.music_on_off) << s.labels;
        EXPECT_EQ(labels(), s.labels);
        // The icon follows the same inverted value, so 0 picks the On texture.
        EXPECT_EQ(music_icon->texture().path,
                  s.music_on_off == 0 ? "textures/ui/Music_On.png" : "textures/ui/Music_Off.png");
        // Sound on gives a master volume of 0.5, not 1, even though the stored Sound_Volume is 1.
        // The music switch has no part in it: the fourth row has music off and still expects 0.5.
        EXPECT_FLOAT_EQ(world.system<audio::AudioSystem>().master_volume(),
                        s.sound_volume == 0 ? 0.0f : 0.5f);
    }
    screen->BT_Close();
    EXPECT_FALSE(panel->active_self());
}

TEST_F(SettingsScreenTest, ThePrivacyChoiceReopensTheConsentScreenOnlyWhereItIsNeeded) {
    auto& module = world.create_object("Consent").add_component<services::HVGdprConsentScreen>();
    auto& consent_screen = world.create_object("Consent Screen");
    consent_screen.set_active(false);
    // The module shows this object when asked, so its active state tells whether the consent
    // screen was opened.
    module.Screen = Ref<SceneObject>(consent_screen);

    // The two cases are no known location and a location in the US. Neither needs consent, so an
    // unknown place is treated like one without the rule.
    for (auto where : {std::optional<services::Location>{}, std::optional(services::Location{"US", "NY"})}) {
        // The location belongs to the run's state and is set before the panel opens, because
        // BT_Open is where the button is shown or hidden.
        services::HVTrackingAutorization::state(current).location = where;
        screen->BT_Open();
        EXPECT_FALSE(privacy->active_self());
        // The method is called directly although its button is hidden, to show that it checks the
        // need for consent itself and does not rely on the button.
        screen->BT_Privacy();
        EXPECT_FALSE(consent_screen.active_self()) << "no consent screen where none is needed";
    }

    services::HVTrackingAutorization::state(current).location = services::Location{"DE", "BE"};
    // Opening again re-evaluates the location: the button hidden a moment ago now appears for DE.
    screen->BT_Open();
    EXPECT_TRUE(privacy->active_self());
    screen->BT_Privacy();
    EXPECT_TRUE(consent_screen.active_self());
    EXPECT_TRUE(module.showing());
    // Pressing the choice does two things, showing the consent screen and closing the panel, so
    // the two do not overlap.
    EXPECT_FALSE(panel->active_self()) << "the panel makes way for the consent screen";
}
