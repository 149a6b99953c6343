// Game_Manager's outcomes: the time-out, lives, the finish below and above target, the fail and
// win sequences frame by frame, the saved progress, and "one outcome per attempt".

#include "flow_test_support.hpp"

#include "game/flow/player_static_switch.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

/// Stands in for the rolling body on MainPlayer_Obj.
struct StaticBody : Component, PlayerStaticSwitch {
    // A count rather than a flag, so that a second call within one attempt would show.
    int calls = 0;
    void SetPlayerStatic() override { ++calls; }
};

// Must match the step used by FlowScene::frame(), since it bounds how late a wait may end.
constexpr double k_frame = 1.0 / 60;

}  // namespace

// Walks through a time-out frame by frame: the clock reaches zero, the next frame fails the
// attempt, the sound follows 12 frames later and the dialog 12 after that.
TEST_F(FlowTest, TheClockShowsZeroForOneFrameThenFailsWithTheSoundAndDialogAfterTheirWaits) {
    SceneSpec spec;
    spec.level_time = {2};
    build(spec);
    auto& body = object("Ball").add_component<StaticBody>();
    gm->MainPlayer_Obj = ObjectRef(&body.object());
    frame();
    gm->BT_Tap_ToStart();
    clear_records();

    // Keeps the last reading above zero, so the test can tell that the clock ran down to 0 and did
    // not start there.
    float before = gm->timeValue();
    int n = frames_until([&] {
        bool reached = gm->timeValue() <= 0;
        if (!reached) before = gm->timeValue();
        return reached;
    });
    // Two seconds are about 120 frames. The check also catches the −1 that frames_until() returns
    // when its limit runs out.
    ASSERT_GT(n, 100);
    EXPECT_GT(before, 0);
    EXPECT_EQ(text(gm->Timer_TXT), "00:00");
    EXPECT_TRUE(gm->IS_GAME_RUNNING) << "the frame that reaches 0 only shows 00:00";
    EXPECT_FALSE(gm->IS_TimeOVer);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1"}));

    frame();  // the next running frame fails the attempt
    const std::uint64_t failed = world.time().frame_count();
    const double t_fail = world.time().time_precise();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(gm->IS_GAME_SWIPE_ENABLE);
    EXPECT_TRUE(gm->IS_TimeOVer);
    EXPECT_FLOAT_EQ(gm->timeValue(), 0);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Fail 1"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"stop Fast_Clock", "stop Clock_Tick"}));

    // 0.2 s is 12 frames, so after 11 the sound must still be missing and the next frame has to
    // play it.
    frames(11);
    EXPECT_EQ(play_frame("Fail_dialog"), 0u) << "not before 0.2 s";
    frame();
    ASSERT_EQ(play_frame("Fail_dialog"), failed + 12);
    const auto fail_sound = audio().records_of(audio::AudioRecord::Kind::play).back();
    // A wait ends in the first frame at or past its time, so it may be late by less than one frame
    // but never early. The 1e-6 covers rounding.
    EXPECT_GE(fail_sound.time - t_fail, 0.2 - 1e-6);
    EXPECT_LT(fail_sound.time - t_fail, 0.2 + k_frame);
    EXPECT_FALSE(gm->Lvl_Fail_Dialog->active_self());
    EXPECT_TRUE(vibrations().empty());
    EXPECT_EQ(body.calls, 0);

    // Counted from the sound, not from the failure: 12 + 12 = 24 frames, or 0.4 s in all. The
    // vibration and the call on the body come in that same frame.
    frames(11);
    EXPECT_FALSE(gm->Lvl_Fail_Dialog->active_self()) << "not before 0.4 s";
    frame();
    EXPECT_TRUE(gm->Lvl_Fail_Dialog->active_self());
    EXPECT_EQ(vibrations(), (std::vector<std::string>{"vibrate"}));
    EXPECT_EQ(haptics().records()[0].frame, failed + 24);
    EXPECT_EQ(body.calls, 1) << "the rolling body is made static with the dialog";
    EXPECT_EQ(store.get_int("LEVEL_NUMBER"), 0) << "a failure saves nothing";
    EXPECT_EQ(store.get_int("_DISPLAY_LEVEL_NUMBER"), 0);
}

// Each path ends the attempt in its own way, and then every other ending is tried on top. The
// reports, sounds and vibrations must come out the same for all four, with only IS_TimeOVer
// telling them apart.
TEST(GameManagerOutcomes, EachFailurePathReportsOnceAndASecondOutcomeDoesNothing) {
    struct Path {
        const char* what;
        std::function<void(FlowScene&)> fail;
        bool time_over;
    };
    const Path paths[] = {
        {"the clock", [](FlowScene& s) { s.frames_until([&] { return !s.gm->IS_GAME_RUNNING; }); }, true},
        {"lives",
         [](FlowScene& s) {
             for (int i = 0; i < 5; ++i) s.gm->Decrease_CheckPoint();
             // Losing the last life only lowers the count; the failure is noticed in the next
             // frame, so one is stepped here.
             s.frame();
         },
         false},
        {"a hazard",
         [](FlowScene& s) {
             s.gm->IS_TimeOVer = true;
             s.gm->GameOver();
         },
         true},
        {"the finish below target", [](FlowScene& s) { s.gm->LVL_Complete(); }, false},
    };
    for (const Path& p : paths) {
        FlowScene s;
        SceneSpec spec;
        // Half a second lets the clock path end after about 30 frames. The other paths end within
        // a frame, long before the clock could.
        spec.level_time = {0.5f};
        s.build(spec);
        s.frame();
        s.gm->BT_Tap_ToStart();
        p.fail(s);
        EXPECT_FALSE(s.gm->IS_GAME_RUNNING) << p.what;
        EXPECT_EQ(s.gm->IS_TimeOVer, p.time_over) << p.what;
        // Everything that could end the attempt again:
        s.gm->GameOver();
        s.gm->LVL_Complete();
        // Three points reach the target of 3, so the LVL_Complete() that follows would be a win if
        // the attempt were still open.
        for (int i = 0; i < 3; ++i) s.gm->Target_Score_Increase(nullptr);
        s.gm->LVL_Complete();
        // 1.5 s is longer than both the fail sequence (0.4 s) and the win sequence (0.6 s), so a
        // second sequence would have shown up by now.
        s.frames(90);
        EXPECT_EQ(s.reporter.reports, (std::vector<std::string>{"Start 1", "Fail 1"})) << p.what;
        EXPECT_EQ(s.sounds(),
                  (std::vector<std::string>{"play Playarea_BG", "stop Fast_Clock", "stop Clock_Tick",
                                            "play Animal_Destroy_Sound", "play Animal_Destroy_Sound",
                                            "play Animal_Destroy_Sound", "play Fail_dialog"}))
            << p.what << ": points still score after the outcome; the fail sequence runs once";
        EXPECT_EQ(s.vibrations(), (std::vector<std::string>{"vibrate", "vibrate", "vibrate", "vibrate"}))
            << p.what << ": three for the points, one for the fail dialog";
        EXPECT_TRUE(s.gm->Lvl_Fail_Dialog->active_self()) << p.what;
        EXPECT_FALSE(s.gm->LVL_Compl_Dialog->active_self()) << p.what;
    }
}

// Icons go dark from the end of the list, so the number still lit equals the lives left: five less
// four leaves "10000".
TEST_F(FlowTest, LivesDimOneIconEachAndTheNextFrameFails) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    EXPECT_EQ(gm->Check_Point_Life, 5);
    gm->Decrease_CheckPoint();
    EXPECT_EQ(lit(gm->Check_Point_Obj), "11110");
    for (int i = 0; i < 3; ++i) gm->Decrease_CheckPoint();
    EXPECT_EQ(lit(gm->Check_Point_Obj), "10000");
    frame();
    EXPECT_TRUE(gm->IS_GAME_RUNNING);
    gm->Decrease_CheckPoint();
    EXPECT_EQ(lit(gm->Check_Point_Obj), "00000");
    EXPECT_TRUE(gm->IS_GAME_RUNNING) << "the failure comes from the next frame";
    // Set to true beforehand so that the false checked below must have been written by the failure
    // itself.
    gm->IS_TimeOVer = true;
    frame();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(gm->IS_TimeOVer);
    gm->Decrease_CheckPoint();  // no lower bound
    // The sixth loss takes the count from 0 to −1. It comes after the outcome, and the report list
    // shows that it adds no second failure.
    EXPECT_EQ(gm->Check_Point_Life, -1);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Fail 1"}));
}

// Two points against a target of 3 turn the finish into a failure. Unlike the loss of all lives,
// this path leaves IS_TimeOVer as it was, so the true set here survives.
TEST_F(FlowTest, TheFinishBelowTargetFailsWithoutTouchingTimeOver) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    gm->Target_Score_Increase(nullptr);
    gm->Target_Score_Increase(nullptr);
    gm->IS_TimeOVer = true;
    gm->LVL_Complete();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_TRUE(gm->IS_TimeOVer);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Fail 1"}));
    // One second is past both sequences, so a win sound would have played by now if one were
    // coming.
    frames(60);
    EXPECT_EQ(play_frame("Win_Dialog"), 0u);
    EXPECT_TRUE(gm->Lvl_Fail_Dialog->active_self());
}

TEST_F(FlowTest, TheWinShowsItsEffectAfterATenthAndTheDialogAndProgressAfterSixTenths) {
    build();
    auto& body = object("Ball").add_component<StaticBody>();
    gm->MainPlayer_Obj = ObjectRef(&body.object());
    frame();
    gm->BT_Tap_ToStart();
    for (int i = 0; i < 3; ++i) gm->Target_Score_Increase(nullptr);
    // Lets the attempt run on with the target met; reaching it does not win by itself, only
    // LVL_Complete() does.
    frames(30);
    clear_records();
    const std::uint64_t at = world.time().frame_count();
    gm->LVL_Complete();
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_FALSE(gm->IS_GAME_SWIPE_ENABLE);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Complete 1"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"stop Fast_Clock", "stop Clock_Tick"}));

    // The effect and its sound are due after 0.1 s, which is 6 frames.
    frames(5);
    EXPECT_FALSE(gm->Win_Particle_Obj->active_self());
    frame();
    EXPECT_TRUE(gm->Win_Particle_Obj->active_self());
    EXPECT_EQ(play_frame("Win_Dialog"), at + 6);
    // 5 + 1 + 29 = 35 frames, one short of the 0.6 s at which the dialog appears. The missing key
    // shows that progress is saved with the dialog and not at the finish.
    frames(29);
    EXPECT_FALSE(gm->LVL_Compl_Dialog->active_self());
    EXPECT_FALSE(store.has_key("LEVEL_NUMBER"));
    frame();
    EXPECT_TRUE(gm->LVL_Compl_Dialog->active_self());
    EXPECT_EQ(vibrations(), (std::vector<std::string>{"vibrate"}));
    EXPECT_EQ(haptics().records()[0].frame, at + 36);
    EXPECT_EQ(store.get_int("LEVEL_NUMBER"), 1);
    EXPECT_EQ(store.get_int("_DISPLAY_LEVEL_NUMBER"), 1);
    EXPECT_FALSE(gm->Lvl_Fail_Dialog->active_self());
    EXPECT_EQ(body.calls, 0) << "a win does not make the body static from here";
    // Two more seconds would reveal a sequence that runs twice, as a third report or a stored
    // level of 2.
    frames(120);
    EXPECT_EQ(reporter.reports.size(), 2u);
    EXPECT_EQ(store.get_int("LEVEL_NUMBER"), 1) << "progress advances once";
}

// The scene is left at frame 30, after the win effect at 6 but before the save at 36.
TEST_F(FlowTest, LeavingTheSceneBeforeTheProgressIsSavedStoresNothing) {
    build();
    frame();
    gm->BT_Tap_ToStart();
    for (int i = 0; i < 3; ++i) gm->Target_Score_Increase(nullptr);
    gm->LVL_Complete();
    frames(30);
    // Removing the manager's object ends the waits it had running, so the save never happens, and
    // the static instance reference becomes empty.
    world.destroy(gm->object());
    frames(60);
    EXPECT_FALSE(store.has_key("LEVEL_NUMBER"));
    EXPECT_FALSE(store.has_key("_DISPLAY_LEVEL_NUMBER"));
    EXPECT_FALSE(Game_Manager::instance);
}

// The next index is level + 1 while that names an environment, and otherwise 6 modulo the number
// of environments. With 10 environments, level 8 goes to 9 and level 9 to 6; with 4, level 3 goes
// to 6 % 4 = 2.
TEST(GameManagerOutcomes, TheSavedLevelIndexAdvancesAndCyclesBackToSix) {
    struct Case {
        int environments, level, stored;
    };
    // A list too short for index 6 wraps inside itself: every stored index names an environment.
    const Case cases[] = {{10, 0, 1},   {10, 4, 5}, {10, 8, 9}, {10, 9, 6}, {7, 6, 6}, {12, 11, 6},
                          {12, 10, 11}, {3, 2, 0},  {4, 3, 2},  {6, 5, 0},  {1, 0, 0}};
    for (const Case& c : cases) {
        FlowScene s;
        s.store.set_int("LEVEL_NUMBER", c.level);
        // The displayed number is stored apart from the index and does not cycle: it goes from 41
        // to 42 in every case. Reports use the stored value plus one, so both say 42.
        s.store.set_int("_DISPLAY_LEVEL_NUMBER", 41);
        SceneSpec spec;
        spec.environments = c.environments;
        spec.target = 1;
        s.build(spec);
        s.frame();
        s.gm->BT_Tap_ToStart();
        s.gm->Target_Score_Increase(nullptr);
        s.gm->LVL_Complete();
        // The save comes 36 frames after the win, so 40 are enough.
        s.frames(40);
        EXPECT_EQ(s.store.get_int("LEVEL_NUMBER"), c.stored)
            << c.environments << " environments, level " << c.level;
        EXPECT_EQ(s.store.get_int("_DISPLAY_LEVEL_NUMBER"), 42);
        EXPECT_EQ(s.reporter.reports, (std::vector<std::string>{"Start 42", "Complete 42"}));
    }
}
