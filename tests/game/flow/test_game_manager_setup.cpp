// Game_Manager before the first frame and at the start tap: what the saved level index chooses,
// the labels, the clock's first text, the start tap and the tutorial hint.

#include "flow_test_support.hpp"

#include "platform/core/log.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

// The tests put saved values and level data in place, build a scene and step one frame, because
// Game_Manager's set-up runs in that first frame and not while the scene is built. Order therefore
// matters: saved numbers and edited lists have to be ready before the frame, and labels and flags
// are read after it. The two table tests make a new FlowScene for each row, so nothing carries
// over between rows. The others use the FlowTest fixture, and several go on to the start tap, the
// pause or the fail sequence.
TEST(GameManagerSetup, TheLevelIndexChoosesEnvironmentCameraSizeSpawnSetClockMovesAndTarget) {
    struct Case {
        int level;
        float camera_size;
        int spawn_set;  // 0: Spawn_POS keeps its level data
        const char* clock;
    };
    // Index 4 takes the last of the five clock entries, 15 s, and shows "00:15"; index 5 finds no
    // entry and falls back to 60 s, "01:00". The spawn set does not simply follow the index: 2 and
    // 4 share set 3, and 3 and 7 share set 4.
    const Case cases[] = {
        {0, 5, 1, "00:11"},      {1, 5, 2, "00:12"},     {2, 6.63f, 3, "00:13"}, {3, 6.63f, 4, "00:14"},
        {4, 6.63f, 3, "00:15"},  {5, 6.63f, 5, "01:00"}, {6, 6.63f, 6, "01:00"}, {7, 7, 4, "01:00"},
        {8, 7.5f, 6, "01:00"},   {9, 7.5f, 7, "01:00"},  {10, 7.5f, 8, "01:00"}, {11, 7.5f, 9, "01:00"},
        {12, 7.5f, 10, "01:00"}, {13, 7.5f, 0, "01:00"},
    };
    for (const Case& c : cases) {
        FlowScene s;
        s.store.set_int("LEVEL_NUMBER", c.level);
        SceneSpec spec;
        spec.environments = 14;
        spec.level_time = {11, 12, 13, 14, 15};  // five entries: 60 s beyond them
        s.build(spec);
        // Every entry gets a different target, so reading a neighbouring entry would show: index 6
        // must give 7. The list is filled after the build but before the frame in which set-up
        // reads it.
        for (int k = 0; k < 14; ++k)
            s.gm->Target_Score[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
        s.frame();
        const std::string at = "level index " + std::to_string(c.level);
        EXPECT_EQ(s.gm->Current_LVL(), c.level) << at;
        EXPECT_FLOAT_EQ(s.camera->orthographic_size, c.camera_size) << at;
        for (int k = 0; k < 14; ++k)
            EXPECT_EQ(s.envs[static_cast<std::size_t>(k)]->active_self(), k == c.level)
                << at << ", environment " << k;
        if (c.spawn_set > 0) {
            EXPECT_EQ(s.gm->Spawn_POS, s.sets[c.spawn_set]) << at;
        } else {
            // The size is asserted first because the next line indexes element 0.
            ASSERT_EQ(s.gm->Spawn_POS.size(), 1u);
            EXPECT_EQ(s.gm->Spawn_POS[0]->name(), "Spawn_From_Level_Data") << at;
        }
        EXPECT_EQ(s.text(s.gm->Timer_TXT), c.clock) << at;
        EXPECT_EQ(s.gm->Current_MOVE_COUNT, 10 + c.level) << at;
        EXPECT_EQ(s.text(s.gm->Current_MOVES_TXT), std::to_string(10 + c.level)) << at;
        EXPECT_FLOAT_EQ(s.gm->Target_Score_Count, static_cast<float>(c.level + 1)) << at;
    }
}

TEST(GameManagerSetup, TheClockTextHasTwoDigitsEachAndUnboundedMinutes) {
    // Seconds are cut off, not rounded, so 59.999 stays "00:59". Minutes are not wrapped into
    // hours: 6000 / 60 gives "100:00". A negative time shows as zero.
    const std::pair<float, const char*> cases[] = {
        {75.4f, "01:15"},   {9.99f, "00:09"},   {600, "10:00"}, {6000, "100:00"}, {60, "01:00"},
        {59.999f, "00:59"}, {3599.5f, "59:59"}, {0, "00:00"},   {-5, "00:00"},    {0.5f, "00:00"},
    };
    for (auto [seconds, shown] : cases) {
        FlowScene s;
        SceneSpec spec;
        spec.level_time = {seconds};
        s.build(spec);
        s.frame();
        EXPECT_EQ(s.text(s.gm->Timer_TXT), shown) << seconds << " s";
    }
}

TEST_F(FlowTest, AFreshInstallShowsLevelOneAndTheHintFromTheStartTap) {
    build();
    frame();
    EXPECT_EQ(text(gm->LVL_NO_TXT), "Level 1");
    EXPECT_EQ(text(gm->Cur_LVL_TXT), "1");
    EXPECT_EQ(text(gm->NXT_LVL_TXT), "2");
    EXPECT_FLOAT_EQ(camera->orthographic_size, 5);
    EXPECT_FALSE(gm->Tutorial_Hint_Object->active_self()) << "the hint waits for the start tap";
    gm->BT_Tap_ToStart();
    EXPECT_TRUE(gm->Tutorial_Hint_Object->active_self());
    // It goes once the score reaches the target (3).
    for (int i = 0; i < 3; ++i) gm->Target_Score_Increase(nullptr);
    EXPECT_FALSE(gm->Tutorial_Hint_Object->active_self());
}

TEST_F(FlowTest, AfterTheFirstWonLevelTheLabelsCountOnAndNoHintShows) {
    // The stored display number counts from zero: 4 gives "Level 5", a next label of 6, and a
    // start report that also carries 5.
    store.set_int("_DISPLAY_LEVEL_NUMBER", 4);
    store.set_int("LEVEL_NUMBER", 4);
    build();
    frame();
    EXPECT_EQ(text(gm->LVL_NO_TXT), "Level 5");
    EXPECT_EQ(text(gm->Cur_LVL_TXT), "5");
    EXPECT_EQ(text(gm->NXT_LVL_TXT), "6");
    gm->BT_Tap_ToStart();
    EXPECT_FALSE(gm->Tutorial_Hint_Object->active_self());
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 5"}));
}

TEST_F(FlowTest, SetUpAsksForSixtyFramesAStayingScreenTheMusicAndTheLevelsSky) {
    store.set_int("LEVEL_NUMBER", 2);
    build();
    // Still -1 after the build, which shows that the 60 comes from set-up in the first frame.
    EXPECT_EQ(world.app().target_frame_rate, -1);
    frame();
    EXPECT_EQ(world.app().target_frame_rate, 60);
    EXPECT_TRUE(world.app().keep_screen_awake);
    EXPECT_EQ(world.active_scene().sky_material, "materials/Sky_Night.json");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play Playarea_BG"}));
    auto volumes = audio().records_of(audio::AudioRecord::Kind::volume);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_FLOAT_EQ(volumes[0].value, 0.15f) << "the music plays at 0.15";
    EXPECT_EQ(lit(gm->Check_Point_Obj), "11111");
    EXPECT_TRUE(gm->TapToStart_Can->active_self());
    EXPECT_FALSE(gm->Win_Particle_Obj->active_self());
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    // Swiping is already enabled before the tap, while the running and tap flags are still off.
    EXPECT_TRUE(gm->IS_GAME_SWIPE_ENABLE);
    EXPECT_FALSE(gm->IS_TAP_START_);
}

TEST_F(FlowTest, ALevelBeyondTheSkyListKeepsTheScenesSky) {
    store.set_int("LEVEL_NUMBER", 5);
    build();
    frame();
    EXPECT_EQ(world.active_scene().sky_material, "materials/Scene_Sky.json");
}

TEST_F(FlowTest, TheClockWaitsForTheStartTapEvenWhenTheSceneArrivesPaused) {
    world.set_time_scale(0);  // the previous scene was left paused
    build();
    frames(120);
    EXPECT_EQ(text(gm->Timer_TXT), "01:00");
    EXPECT_FLOAT_EQ(gm->timeValue(), 60);
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0) << "set-up does not touch the time scale";
    gm->BT_Tap_ToStart();
    // The tap itself sets the time scale back to 1; with the inherited 0 the clock would stay at
    // 60 after the start.
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1);
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(gm->TapToStart_Can->active_self());
    // 61 frames of 1/60 s leave about 58.98 s, which is cut to 58. After exactly 60 frames the
    // value would sit on the edge of 59, where float rounding could decide the text.
    frames(61);
    EXPECT_EQ(text(gm->Timer_TXT), "00:58");
}

TEST_F(FlowTest, EveryStartTapRepeatsEverythingAndReportsAgain) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    frames(10);
    gm->BT_Pause();
    // A start tap during a pause also resumes: it restores the time scale and the running flag,
    // and sends a second start report for the same level.
    gm->BT_Tap_ToStart();
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Start 1"}));
}

TEST_F(FlowTest, MissingRequiredLevelDataIsReportedByNameAndSkipped) {
    store.set_int("LEVEL_NUMBER", 3);
    build();
    // The gaps are made between build and first frame, so set-up is what meets them. Two entries
    // remain, so index 3 is out of range.
    gm->Target_Score.resize(2);
    gm->Pause_Dialog.reset();
    gm->Current_MOVES_TXT.reset();
    log::LogCapture logs;
    frame();
    EXPECT_TRUE(logs.contains(
        "Game_Manager on 'GameManager': Target_Score has no entry for level index 3 (it holds 2)"));
    EXPECT_TRUE(logs.contains("Game_Manager on 'GameManager': Current_MOVES_TXT is not set"));
    EXPECT_TRUE(logs.contains("Game_Manager on 'GameManager': Pause_Dialog is not set"));
    EXPECT_FLOAT_EQ(gm->Target_Score_Count, 5) << "without an entry the construction default stays";
    // The back key still pauses without the dialog.
    gm->BT_Tap_ToStart();
    world.input().feed_key_down("Escape");
    frame();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0);
}

TEST_F(FlowTest, WithoutSoundPlayerHapticsOrCameraTheAttemptStillPlaysThrough) {
    SceneSpec spec;
    spec.sound_player = false;
    spec.haptics = false;
    spec.camera = false;
    // The 0.5 s clock runs out after about 30 frames and the fail dialog follows 0.4 s, or 24
    // frames, later. That makes about 54, inside the 60 frames stepped below.
    spec.level_time = {0.5f};
    build(spec);
    log::LogCapture logs;
    frame();
    gm->BT_Tap_ToStart();
    frames(60);
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_TRUE(gm->Lvl_Fail_Dialog->active_self());
    // Only error lines fail the test; lower levels may be logged for the absent parts.
    for (const auto& l : logs.lines()) EXPECT_NE(l.level, log::Level::error) << l.text;
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Fail 1"}));
}
