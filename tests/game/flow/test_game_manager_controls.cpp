// Game_Manager's controls and running rules: pause, resume and the back key, restart, quit, the
// camera test button, the extra time and its clock sounds, the target bar and its segments, the
// score effect, the tap selection and the vibration gate.

#include "flow_test_support.hpp"

#include <cmath>

#include "game/flow/tap_selectable.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/ui/selectable.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

/// Stands in for a walker's tap component.
struct Walker : Component, TapSelectable {
    // Starts true so that a call to clear_tap_selection() shows as a change.
    bool IS_SELECT = true;
    void clear_tap_selection() override { IS_SELECT = false; }
};

}  // namespace

// Covers both halves of a pause: the clock stands still while the labels, the score and the
// progress bar go on working.
TEST_F(FlowTest, TheBackKeyPausesOnceAndResumeRunsOnFromWhereItStopped) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    frames(30);
    // Drops the background music and start sounds, so the lists below hold only what the pause
    // causes.
    clear_records();
    world.input().feed_key_down("Escape");
    frame();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_TRUE(gm->Pause_Dialog->active_self());
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play BT_Sound"}));
    const float left = gm->timeValue();
    // The key must be released before it can count as a new press. The second press then meets an
    // open dialog, and the unchanged sound list shows that it neither clicks nor resumes.
    world.input().feed_key_up("Escape");
    frame();
    world.input().feed_key_down("Escape");  // while the dialog is shown: nothing
    frames(120);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play BT_Sound"}));
    EXPECT_FLOAT_EQ(gm->timeValue(), left) << "the clock is frozen while paused";
    EXPECT_EQ(text(gm->TargetScore_TXT), "0/3") << "labels keep updating while paused";
    // A null position is allowed and the point still counts. With a target of 3, one point gives
    // the label "1/3" and a bar filled to a third.
    gm->Target_Score_Increase(nullptr);
    frame();
    EXPECT_EQ(text(gm->TargetScore_TXT), "1/3");
    EXPECT_FLOAT_EQ(gm->LVL_Progress_bar->fill_amount(), 1.0f / 3);
    gm->BT_Resume();
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(gm->Pause_Dialog->active_self());
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1);
    // The clock moves only inside a frame, so one has to be stepped before the time left can drop.
    frame();
    EXPECT_LT(gm->timeValue(), left);
}

// Time is already frozen before the start tap, so a pause there must not let the resume start the
// attempt. After an outcome, neither the key nor the button may open the dialog.
TEST_F(FlowTest, PausingIsRefusedAfterAnOutcomeButAllowedBeforeTheStartTap) {
    build();
    frame();
    gm->BT_Pause();
    EXPECT_TRUE(gm->Pause_Dialog->active_self());
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0);
    gm->BT_Resume();
    EXPECT_FALSE(gm->Pause_Dialog->active_self());
    EXPECT_FLOAT_EQ(world.time().time_scale(), 0) << "frozen until the start tap";
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    // A full second of frames at time scale 0 leaves the clock at its starting 60.
    frames(60);
    EXPECT_FLOAT_EQ(gm->timeValue(), 60);
    // One click comes from the pause and one from the resume; the music started during the set-up.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play Playarea_BG", "play BT_Sound", "play BT_Sound"}));
    gm->BT_Tap_ToStart();
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1);

    // Ends the attempt directly, without waiting 60 s for the clock.
    gm->IS_TimeOVer = true;
    gm->GameOver();
    clear_records();
    world.input().feed_key_down("Escape");
    frame();
    gm->BT_Pause();
    EXPECT_FALSE(gm->Pause_Dialog->active_self());
    EXPECT_FLOAT_EQ(world.time().time_scale(), 1);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(FlowTest, RestartLoadsTheFirstSceneAndTheSurvivingPlayerClicks) {
    build();
    auto library = std::make_shared<SceneLibrary>(TypeRegistry::global(), "assets");
    library->set_entries({{"Loading", "scenes/Loading.json"}, {"Game", "scenes/Game.json"}});
    world.set_scene_library(library);
    frame();
    gm->BT_Restart();
    // No frame is stepped after the restart, so the load stays pending and the built scene, with
    // gm in it, is still there for the quit call below.
    EXPECT_TRUE(world.scene_load_pending());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play Playarea_BG", "play BT_Sound"}));
    gm->BT_QUIT_YES();
    EXPECT_TRUE(world.app().quit_requested);
}

TEST_F(FlowTest, TheCameraTestButtonSwitchesProjection) {
    build();
    frame();
    // build() leaves the camera orthographic, so the first press gives perspective and the second
    // returns to the start.
    gm->BT_CAM_TEST_();
    EXPECT_FALSE(camera->orthographic);
    gm->BT_CAM_TEST_();
    EXPECT_TRUE(camera->orthographic);
}

// Follows one attempt through a time-out, a grant of 15 s through the real button, and a second
// time-out. Every later event is measured in frames from the grant, which pins down the order of
// the clock sounds, the colour and the stars.
TEST_F(FlowTest, ExtraTimeAfterATimeOutRunsTheClockSoundChainAndFailsAgainAtZero) {
    SceneSpec spec;
    // One second keeps the first time-out short. The 30 frames after it pass the 24 that the fail
    // dialog needs to appear.
    spec.level_time = {1};
    build(spec);
    frame();
    gm->BT_Tap_ToStart();
    frames_until([&] { return !gm->IS_GAME_RUNNING; });
    frames(30);
    ASSERT_TRUE(gm->Lvl_Fail_Dialog->active_self());
    clear_records();
    ui::Button* extra = gm->AddMoreTime_BTN->get_component<ui::Button>();
    ASSERT_TRUE(extra->interactable());
    // The grant hangs on the button's click event, so it happens only if the tap reaches an
    // interactable button.
    extra->on_click_.add_listener([this] { gm->BT_WatchVideo_To_ExtraTime(); });

    // The player taps the button: press in one frame, the grant with the release in the next.
    world.input().feed_press({270, 480});
    frame();
    world.input().feed_release();
    frame();
    const std::uint64_t granted = world.time().frame_count();
    // The update leaves 15 − 1/60 s, about 14.98, and the label drops the fraction, hence 14.
    EXPECT_EQ(text(gm->Timer_TXT), "00:14") << "00:15 at the grant, then that frame's update counted";
    EXPECT_EQ(gm->Timer_TXT->color, Game_Manager::k_clock_white);
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(gm->IS_TimeOVer);
    EXPECT_FALSE(gm->IS_FastClock());
    EXPECT_FALSE(gm->Lvl_Fail_Dialog->active_self());
    EXPECT_FALSE(extra->interactable()) << "extra time is taken once per attempt";
    EXPECT_FALSE(gm->IS_GAME_SWIPE_ENABLE) << "steering stays off";
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play BT_Sound"}));

    // One tick a second; at 11 s or less the clock turns red with the fast clock and star 2 goes.
    std::vector<std::uint64_t> ticks;
    // Zero means "not seen yet" for both.
    std::uint64_t red_at = 0, star1_off_at = 0;
    // The attempt should last about 900 frames; the bound of 2000 keeps the loop finite if it
    // never ends.
    while (gm->IS_GAME_RUNNING && world.time().frame_count() < granted + 2000) {
        // Remembering the count before the step limits the scan to records made in this frame, so
        // no tick is listed twice.
        const std::size_t before = audio().records().size();
        frame();
        for (std::size_t i = before; i < audio().records().size(); ++i) {
            const auto& r = audio().records()[i];
            if (r.kind == audio::AudioRecord::Kind::play && r.clip_name() == "Clock_Tick")
                ticks.push_back(r.frame);
            // A later play would overwrite the frame, so the exact comparison below also fails if
            // the fast clock is started a second time.
            if (r.kind == audio::AudioRecord::Kind::play && r.clip_name() == "Fast_Clock") red_at = r.frame;
        }
        // Latches the first frame in which the star is off; later frames leave it alone.
        if (!star1_off_at && !gm->Gameplay_Star[1]->active_self()) star1_off_at = world.time().frame_count();
    }
    // Ticks at 60, 120, … 840 frames make 14. A fifteenth would fall at frame 900, right where the
    // attempt ends, so the count is only a lower bound while each tick's frame is exact.
    ASSERT_GE(ticks.size(), 14u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], granted + 60 * (i + 1)) << "tick " << i;
    // From 15 s down to 11 s is 4 × 60 = 240 frames. The star below follows the same sum: from 15
    // s to 5 s is 600.
    EXPECT_EQ(red_at, granted + 240) << "about 4 s after the grant (11 s left)";
    EXPECT_EQ(gm->Timer_TXT->color, Game_Manager::k_clock_red);
    EXPECT_TRUE(gm->IS_FastClock());
    EXPECT_EQ(lit(gm->Gameplay_Star), "100");
    EXPECT_EQ(star1_off_at, granted + 600) << "at 5 s or less";
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_TRUE(gm->IS_TimeOVer);
    // The clock needs 900 frames to reach zero and one more to fail. The tolerance of one frame
    // allows for rounding when many steps of 1/60 are added up.
    EXPECT_NEAR(static_cast<double>(world.time().frame_count() - granted), 15 * 60 + 1, 1);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Fail 1", "Fail 1"}))
        << "each failure reports";
    // Two seconds are enough for the fail dialog and for two more ticks, so a chain still running
    // would leave Clock_Tick as the last play.
    frames(120);
    EXPECT_TRUE(gm->Lvl_Fail_Dialog->active_self());
    EXPECT_FALSE(extra->interactable());
    const auto plays = audio().records_of(audio::AudioRecord::Kind::play);
    EXPECT_EQ(plays.back().clip_name(), "Fail_dialog") << "the tick chain ended with the attempt";
    EXPECT_EQ(sounds().back(), "play Fail_dialog");
}

// The first tick is due one second after the grant. Half of that passes before the pause, 300
// paused frames add nothing, and the 30 frames after the resume complete the 60.
TEST_F(FlowTest, ThePauseHoldsTheClockSoundChain) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    gm->IS_TimeOVer = true;
    gm->GameOver();
    // Calls the grant directly; the button is not needed for the timing checked here.
    gm->Success_Xtra_Time();
    frames(30);
    gm->BT_Pause();
    clear_records();
    frames(300);
    EXPECT_EQ(play_frame("Clock_Tick"), 0u);
    gm->BT_Resume();
    frames(30);
    EXPECT_NE(play_frame("Clock_Tick"), 0u) << "the wait resumes where it stopped";
}

// The extra time does not bring back lives. With the count still at zero, the next frame fails the
// attempt again, and IS_TimeOVer stays false because the clock was not the cause.
TEST_F(FlowTest, ExtraTimeAfterLosingAllLivesFailsAgainOnTheNextFrame) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    for (int i = 0; i < 5; ++i) gm->Decrease_CheckPoint();
    frame();
    ASSERT_FALSE(gm->IS_GAME_RUNNING);
    gm->Success_Xtra_Time();
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    frame();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(gm->IS_TimeOVer);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Fail 1", "Fail 1"}));
}

TEST_F(FlowTest, TheBarVariantChoosesTheVisibleBarAndItsSegments) {
    build();
    frame();
    // Pairs of the value passed in and the bar expected. Values outside 1 to 5, both above and
    // below, fall back to bar 1.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 1}, {0, 1}, {-3, 1}};
    for (auto [val, variant] : cases) {
        gm->Fruit_Target_Bar_Type(val);
        // Variant 3 gives "00100": one bar shown and the other four hidden.
        std::string expected(5, '0');
        expected[static_cast<std::size_t>(variant - 1)] = '1';
        EXPECT_EQ(lit(gm->target_Bar_Obj), expected) << val;
        ObjectList* fills[] = {&gm->target_bar_Sub_Fill_Obj_1, &gm->target_bar_Sub_Fill_Obj_2,
                               &gm->target_bar_Sub_Fill_Obj_3, &gm->target_bar_Sub_Fill_Obj_4,
                               &gm->target_bar_Sub_Fill_Obj_5};
        // Later points light whatever Target_Score_Fill_Obj holds, so it has to change together
        // with the visible bar.
        EXPECT_EQ(gm->Target_Score_Fill_Obj, *fills[variant - 1]) << val;
        EXPECT_EQ(lit(gm->Target_Score_Fill_Obj), "000") << "the segments themselves are not changed";
    }
}

// The segments run one ahead of the score: one point lights two of the three and two points light
// all of them, although the target is 3.
TEST_F(FlowTest, PointsLightTheSegmentsAheadAndSpawnTheEffectLyingFlat) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    // Chooses a bar other than the first, so the segments checked are those of the chosen bar and
    // not the ones build() wired in.
    gm->Fruit_Target_Bar_Type(3);
    SceneObject& pos = object("Fruit");
    pos.transform().set_position({1, 2, 3});
    clear_records();
    gm->Target_Score_Increase(&pos);
    EXPECT_EQ(lit(gm->Target_Score_Fill_Obj), "110");
    gm->Target_Score_Increase(&pos);
    EXPECT_EQ(lit(gm->Target_Score_Fill_Obj), "111");
    EXPECT_FLOAT_EQ(gm->Current_Score, 2);
    SceneObject* effect = world.find_object("Destroy_Effect(Clone)");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform().position(), (Vec3{1, 2, 3}));
    // Both axes are checked because forward alone would leave the roll around it open. With cosine
    // 0 and sine −1, the turn takes (0, 0, 1) to (0, 1, 0) and (0, 1, 0) to (0, 0, −1).
    const Vec3 forward = effect->transform().forward();
    const Vec3 up = effect->transform().up();
    EXPECT_NEAR(forward.y, 1, 1e-5) << "−90° about x turns forward into up";
    EXPECT_NEAR(up.z, -1, 1e-5) << "and up into back";
    EXPECT_EQ(sounds(), (std::vector<std::string>{"play Animal_Destroy_Sound", "play Animal_Destroy_Sound"}));
    EXPECT_EQ(vibrations(), (std::vector<std::string>{"vibrate", "vibrate"}));
    EXPECT_TRUE(gm->IS_GAME_RUNNING) << "scoring never ends the attempt";
    // This call adds a vibration but no sound, which is why only the first count grows.
    gm->Coin_destroy_Effect_Vibration(&pos);
    EXPECT_EQ(vibrations().size(), 3u);
    EXPECT_EQ(sounds().size(), 2u);
}

// Levels 14 and 15 sit on either side of the limit for effects. The score, the sound, the
// vibration and the removal are the same on all levels tried.
TEST(GameManagerTapSelection, AMatchRemovesThePairWithEffectsUpToLevelFourteen) {
    for (int level : {2, 14, 15}) {
        FlowScene s;
        s.store.set_int("LEVEL_NUMBER", level);
        SceneSpec spec;
        // The stored level is used as an index, so level 15 needs at least 16 environments.
        spec.environments = 16;
        s.build(spec);
        s.frame();
        SceneObject& a = s.object("Walker_A");
        SceneObject& b = s.object("Walker_B");
        a.transform().set_position({-1, 0, 0});
        b.transform().set_position({1, 0, 0});
        s.gm->Tap_Animal = {ObjectRef(&a), ObjectRef(&b)};
        s.clear_records();
        // The pair counts as one match, giving one point, one sound and one vibration, while each
        // walker gets an effect of its own.
        s.gm->Match_Success();
        EXPECT_TRUE(s.gm->Tap_Animal.empty());
        EXPECT_FLOAT_EQ(s.gm->Current_Score, 1);
        // The walkers are only marked here and go away in later frames, so the references a and b
        // may be used up to this point but not after the frames below.
        EXPECT_TRUE(a.destroy_pending() && b.destroy_pending());
        EXPECT_EQ(s.sounds(), (std::vector<std::string>{"play Animal_Destroy_Sound"}));
        EXPECT_EQ(s.vibrations(), (std::vector<std::string>{"vibrate"}));
        int effects = 0;
        // Counted before any frame is stepped, while all effects just spawned are still in the
        // scene.
        s.world.for_each_object(
            [&](const SceneObject& o) { effects += o.name() == "Destroy_Effect(Clone)"; });
        EXPECT_EQ(effects, level <= 14 ? 2 : 0) << "level " << level;
        s.frames(200);
        EXPECT_FALSE(s.world.find_object("Walker_A"));
    }
}

TEST_F(FlowTest, NotMatchDeselectsEveryListedTapComponentAndVibrates) {
    build();
    frame();
    auto& a = object("Walker_A").add_component<Walker>();
    auto& b = object("Walker_B").add_component<Walker>();
    SceneObject& plain = object("No_Tap_Component");
    // The object without a tap component stands between the two walkers, so the loop has to pass
    // over it and still reach the last entry.
    gm->Tap_Animal = {ObjectRef(&a.object()), ObjectRef(&plain), ObjectRef(&b.object())};
    clear_records();
    gm->NOT_Match();
    EXPECT_FALSE(a.IS_SELECT);
    EXPECT_FALSE(b.IS_SELECT);
    EXPECT_TRUE(gm->Tap_Animal.empty());
    EXPECT_EQ(vibrations(), (std::vector<std::string>{"vibrate"}));
    EXPECT_TRUE(sounds().empty());
}

// The stored value must be a float equal to exactly 1. An int 1 under the same key does not count,
// and neither does a missing key.
TEST(GameManagerVibration, OnlyAStoredOneWithTheServicePresentVibrates) {
    struct Case {
        const char* what;
        std::function<void(Prefs&)> store;
        bool haptics;
        int vibrations;
    };
    const Case cases[] = {
        {"on", [](Prefs& p) { p.set_float("VIBRATION", 1); }, true, 1},
        {"off", [](Prefs& p) { p.set_float("VIBRATION", 0); }, true, 0},
        {"0.5 is not exactly 1", [](Prefs& p) { p.set_float("VIBRATION", 0.5f); }, true, 0},
        {"missing reads 0", [](Prefs& p) { p.delete_key("VIBRATION"); }, true, 0},
        {"an int 1 is not the float", [](Prefs& p) { p.set_int("VIBRATION", 1); }, true, 0},
        {"no haptics service", [](Prefs& p) { p.set_float("VIBRATION", 1); }, false, 0},
    };
    for (const Case& c : cases) {
        FlowScene s;
        // Runs after the FlowScene constructor has stored 1, so each case replaces that value, and
        // before build(), so the manager never sees the earlier one.
        c.store(s.store);
        SceneSpec spec;
        spec.haptics = c.haptics;
        s.build(spec);
        s.frame();
        s.gm->Vibrate_Call();
        // The recorder belongs to the world's system, not to the Haptics component, so the list
        // can be read, and is empty, in the case without the service.
        EXPECT_EQ(static_cast<int>(s.vibrations().size()), c.vibrations) << c.what;
    }
}
