// Sound_Manager: one player across scene loads, the music restarted at every set-up, the two
// on/off gates, and which source each operation plays.

#include "flow_test_support.hpp"
#include "tests/game/game_scene_types.hpp"

#include "game/flow/register_flow_types.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/register_audio_types.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/device/register_device_types.hpp"
#include "platform/render/register_render_types.hpp"
#include "platform/ui/register_ui_types.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;
using Kind = audio::AudioRecord::Kind;

namespace {

// Checks the game's sound player through the audio system's records, which list each play, stop
// and volume change in order. The reload test loads the real scene with the registry below, built
// once, and looks at what outlives the load; the others use the small scene from build(). That
// scene needs one frame for its start, which already plays the music, so tests either clear the
// records afterwards or expect that first entry. The gates are set in the store before the scene
// is built.
TypeRegistry& game_registry() {
    static TypeRegistry r = [] {
        TypeRegistry reg;
        register_game_scene_types(reg);  // every type the scene's environments hold
        return reg;
    }();
    return r;
}

}  // namespace

TEST_F(FlowTest, ReloadingTheGameSceneKeepsOneSoundPlayerAndRestartsTheMusic) {
    auto library = std::make_shared<SceneLibrary>(game_registry(), "assets");
    library->set_entries({{"Game", "scenes/Game.json"}});
    world.set_scene_library(library);
    ASSERT_TRUE(world.load_scene_now("Game"));
    Sound_Manager* first = Sound_Manager::instance.get();
    ASSERT_TRUE(first);
    frames(30);
    // Restarting loads the scene again, and the three frames after it give the load and the new
    // set-up time to finish before the players are counted.
    Game_Manager::instance->BT_Restart();
    frames(3);
    EXPECT_EQ(world.find_components<Sound_Manager>().size(), 1u);
    EXPECT_EQ(Sound_Manager::instance.get(), first) << "the first player keeps playing";
    EXPECT_TRUE(first->object().survives_scene_load());
    auto plays = audio().records_of(Kind::play);
    // Other sounds may be among the plays, so the music is picked out by clip name: one play for
    // the first set-up and one for the restart.
    std::vector<audio::AudioRecord> music;
    for (const auto& p : plays)
        if (p.clip_name() == "Playarea_BG") music.push_back(p);
    ASSERT_EQ(music.size(), 2u);
    // The second play names the voice of the first, which shows that the same voice began again
    // and no second one was laid over it.
    EXPECT_EQ(music[1].restarted, music[0].voice) << "played again from its start";
    auto volumes = audio().records_of(Kind::volume);
    // One volume change for each set-up, both to 0.15, so the restart must not leave the music at
    // another level.
    ASSERT_EQ(volumes.size(), 2u);
    for (const auto& v : volumes) EXPECT_FLOAT_EQ(v.value, 0.15f);
    EXPECT_TRUE(first->Playarea_BG->is_playing());
}

TEST_F(FlowTest, EachOperationPlaysItsOwnSourceFromTheStart) {
    build();
    frame();
    // The first frame has already started the music; cleared here, the records hold only the
    // operations in the table.
    clear_records();
    const std::pair<void (Sound_Manager::*)(), const char*> ops[] = {
        {&Sound_Manager::BT_CLICK_Sound, "BT_Sound"},
        {&Sound_Manager::BT_Tap_CLICK_Sound, "BT_Tap_Sound"},
        {&Sound_Manager::BT_Destroy_Animal_Sound, "Animal_Destroy_Sound"},
        {&Sound_Manager::BT_Wrong_TAP_Sound, "Wrong_Tap"},
        {&Sound_Manager::Win_Dialog_Sound, "Win_Dialog"},
        {&Sound_Manager::Fail_Dialog_Sound, "Fail_dialog"},
        {&Sound_Manager::Game_PlaySound_Start, "Playarea_BG"},
    };
    std::vector<std::string> expected;
    Sound_Manager& player = *sm;
    // Calls each operation through its member pointer on the same player. The full list is
    // compared afterwards, so an extra sound or a wrong order fails as well.
    for (const auto& op : ops) {
        (player.*op.first)();
        expected.push_back(std::string("play ") + op.second);
    }
    EXPECT_EQ(sounds(), expected);
    // Stopping the music only sets its volume to 0, so the last record is a volume change and not
    // a stop.
    sm->Game_PlaySound_Stop();
    EXPECT_FLOAT_EQ(audio().records().back().value, 0);
    EXPECT_EQ(audio().records().back().kind, Kind::volume);
    EXPECT_TRUE(sm->Playarea_BG->is_playing()) << "stopped music keeps playing silently";
}

TEST(SoundManagerGates, EffectsFollowSoundOnOffMusicFollowsMusicOnOffClocksFollowNeither) {
    // The two settings and the different sounds expected, in the order they are first heard.
    // Values other than 0 all mean off, which is why 2 and -1 stand beside 1.
    struct Case {
        int sound_off, music_off;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {0,
         0,
         {"play Playarea_BG", "play BT_Sound", "stop Fast_Clock", "stop Clock_Tick", "play Fail_dialog",
          "play Clock_Tick"}},
        {1, 0, {"play Playarea_BG", "stop Fast_Clock", "stop Clock_Tick", "play Clock_Tick"}},
        {0,
         2,
         {"play BT_Sound", "stop Fast_Clock", "stop Clock_Tick", "play Fail_dialog", "play Clock_Tick"}},
        {-1, 1, {"stop Fast_Clock", "stop Clock_Tick", "play Clock_Tick"}},
    };
    for (const Case& c : cases) {
        FlowScene s;
        // For 0 the key is not written at all, so those cases also cover a fresh install, where a
        // missing setting means on.
        if (c.sound_off) s.store.set_int("SoundOnOff", c.sound_off);
        if (c.music_off) s.store.set_int("MusicOnOff", c.music_off);
        s.build();
        s.frame();
        // The order of calls matters: the pause and resume bring the click, the first failure the
        // stopped clocks and the fail sound, and the extra time lets play go on, with 61 frames
        // being just over a second. The second failure repeats sounds already heard.
        s.gm->BT_Tap_ToStart();
        s.gm->BT_Pause();
        s.gm->BT_Resume();
        s.gm->GameOver();
        s.frames(30);
        s.gm->Success_Xtra_Time();
        s.frames(61);
        s.gm->GameOver();
        s.frames(30);
        std::vector<std::string> heard = s.sounds();
        // Keep the first of each line kind only where the table lists one (the resume click and the
        // second stop pair are the same in every case).
        std::vector<std::string> first_of_each;
        // A click, a stop and another click become a click and a stop. The table thus checks which
        // sounds occur and in which order they first appear, not how often.
        for (const auto& h : heard)
            if (std::find(first_of_each.begin(), first_of_each.end(), h) == first_of_each.end())
                first_of_each.push_back(h);
        EXPECT_EQ(first_of_each, c.heard) << "SoundOnOff " << c.sound_off << ", MusicOnOff " << c.music_off;
    }
}

TEST_F(FlowTest, AMissingSourceIsReportedByFieldAndSkipped) {
    build();
    // Taken away after the build, so the player exists with just this one source empty.
    sm->Fail_dialog.reset();
    frame();
    log::LogCapture logs;
    sm->Fail_Dialog_Sound();
    EXPECT_TRUE(logs.contains("Sound_Manager: the audio source \"Fail_dialog\" is not set"));
    // Only the music from the start is recorded: the empty source is passed over and nothing is
    // played in its place.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play Playarea_BG"}));
}
