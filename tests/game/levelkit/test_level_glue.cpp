// The level-design glue with a real Game_Manager: the score watch wins a running attempt in the
// frame its target is reached (never before the start tap, while paused or twice), and the
// departure counter raises once when the last expected departure comes; the start event raises once
// in the level's first frame, and not again when its object comes back.

#include <gtest/gtest.h>

#include "game/levelkit/level_glue.hpp"
#include "platform/core/log.hpp"
#include "tests/game/flow/flow_test_support.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

/// A flow scene (target 2) whose watch calls LVL_Complete, as a walker level wires it.
class WatchScene : public FlowScene {
  public:
    // Builds the scene with a target of 2, hooks the listener up and runs one frame, so a test
    // starts with set-up done and the start tap still to come. The listener captures `this`, so a
    // scene must stay at the address where it was built; copying or moving one would leave the
    // listener counting on the old object.
    WatchScene() {
        SceneSpec spec;
        spec.target = 2;
        build(spec);
        watch = &object("Level_Glue").add_component<TargetScoreEvent>();
        watch->on_target_reached.add_listener([this] {
            ++raises;
            gm->LVL_Complete();
        });
        frame();  // set-up
    }
    TargetScoreEvent* watch = nullptr;
    int raises = 0;
};

// Joins the test base and the scene, so test bodies use gm, watch and raises directly. GoogleTest
// makes a new fixture object for each test, so raises starts at 0 every time.
class ScoreWatchTest : public ::testing::Test, public WatchScene {};

// Picks the error lines out of a capture and copies their text, so the result does not depend on
// the capture's own storage.
std::vector<std::string> errors(const log::LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& line : capture.lines())
        if (line.level == log::Level::error) out.push_back(line.text);
    return out;
}

}  // namespace

TEST_F(ScoreWatchTest, WinsInTheFrameTheTargetIsReachedAndOnlyOnce) {
    gm->BT_Tap_ToStart();
    // One short of the target of 2: three running frames must not raise.
    gm->Current_Score = 1;
    frames(3);
    EXPECT_EQ(raises, 0);
    gm->Match_Success();  // an empty pair still scores: 2 of 2
    frame();
    EXPECT_EQ(raises, 1);
    EXPECT_TRUE(watch->raised());
    // The listener's LVL_Complete ended the attempt. That alone would keep the watch quiet, so the
    // block below forces the flag back on to show that the raise itself happens once.
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_EQ(reporter.reports, (std::vector<std::string>{"Start 1", "Complete 1"}));

    gm->Current_Score = 5;
    gm->IS_GAME_RUNNING = true;  // even a running attempt again (extra time) gets no second raise
    frames(3);
    EXPECT_EQ(raises, 1);
}

TEST_F(ScoreWatchTest, WaitsForARunningAttempt) {
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas capture nothing and reach the scene only through
        // the manager they are given.
        void (*before)(Game_Manager&);
    };
    const Case cases[] = {
        {"before the start tap", [](Game_Manager&) {}},
        {"while paused",
         [](Game_Manager& g) {
             g.BT_Tap_ToStart();
             g.BT_Pause();
         }},
        {"after a failure",
         [](Game_Manager& g) {
             g.BT_Tap_ToStart();
             g.GameOver();
         }},
    };
    for (const Case& c : cases) {
        WatchScene t;
        c.before(*t.gm);
        // The score is set after the state, so the target is met in every case and only the
        // attempt not running can hold the raise back.
        t.gm->Current_Score = 2;
        t.frames(5);
        EXPECT_EQ(t.raises, 0) << c.name;
        EXPECT_FALSE(t.watch->raised()) << c.name;
    }
}

TEST_F(ScoreWatchTest, ResumingAfterAPauseWithTheTargetMetWins) {
    gm->BT_Tap_ToStart();
    gm->BT_Pause();
    gm->Current_Score = 2;
    frame();
    EXPECT_EQ(raises, 0);
    // The score does not change after the resume, so the watch has to act on the target being met,
    // not on the moment the score rises.
    gm->BT_Resume();
    frame();
    EXPECT_EQ(raises, 1);
    EXPECT_EQ(reporter.reports.back(), "Complete 1");
}

TEST(ScoreWatch, WithoutAGameManagerNothingHappens) {
    // A bare World with no manager object: the watch has no score to read, and five frames must
    // pass without a raise.
    World world;
    auto& watch = world.create_object("Level_Glue").add_component<TargetScoreEvent>();
    int raises = 0;
    watch.on_target_reached.add_listener([&] { ++raises; });
    for (int i = 0; i < 5; ++i) world.step_frame(1.0f / 60);
    EXPECT_EQ(raises, 0);
}

TEST(DepartureCounterTest, RaisesOnceWhenTheLastExpectedDepartureComes) {
    World world;
    auto& counter = world.create_object("Lift_Departures").add_component<DepartureCounter>();
    counter.expected = 3;
    int raises = 0;
    counter.on_all_departed.add_listener([&] { ++raises; });
    world.step_frame(1.0f / 60);
    // With 3 expected, departures 1 and 2 leave raises at 0, the third makes it 1 and the fourth
    // adds nothing, although departed() still goes on to 4.
    const int after_each[] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        counter.Departed();
        EXPECT_EQ(raises, after_each[k]) << "after departure " << k + 1;
        EXPECT_EQ(counter.departed(), k + 1);
    }
    EXPECT_TRUE(counter.complete());
}

TEST(DepartureCounterTest, AnExpectedCountBelowOneIsReportedAndNeverRaises) {
    log::set_stdout_enabled(false);
    for (int expected : {0, -2}) {
        // Declared before the World, so it is destroyed after it and covers the whole life of the
        // counter.
        log::LogCapture capture;
        World world;
        auto& counter = world.create_object("Lift_Departures").add_component<DepartureCounter>();
        counter.expected = expected;
        int raises = 0;
        counter.on_all_departed.add_listener([&] { ++raises; });
        world.step_frame(1.0f / 60);
        for (int k = 0; k < 3; ++k) counter.Departed();
        EXPECT_EQ(raises, 0) << expected;
        EXPECT_FALSE(counter.complete());
        // One report in all, not one per departure. The ASSERT also guards the [0] lookups below.
        ASSERT_EQ(errors(capture).size(), 1u) << expected;
        EXPECT_NE(errors(capture)[0].find("'Lift_Departures'"), std::string::npos) << errors(capture)[0];
        EXPECT_NE(errors(capture)[0].find("expected is " + std::to_string(expected)), std::string::npos);
    }
    log::set_stdout_enabled(true);
}

TEST(LevelStartEventTest, RaisesOnceInTheFirstFrame) {
    World world;
    SceneObject& o = world.create_object("Level_Glue");
    auto& start = o.add_component<LevelStartEvent>();
    int raises = 0;
    start.on_level_start.add_listener([&] { ++raises; });
    EXPECT_EQ(raises, 0) << "not before the first frame";
    world.step_frame(1.0f / 60);
    EXPECT_EQ(raises, 1);
    EXPECT_TRUE(start.raised());
    // Switching the object off for a frame and on again would give a second raise if the event
    // were tied to activation.
    o.set_active(false);
    world.step_frame(1.0f / 60);
    o.set_active(true);
    world.step_frame(1.0f / 60);
    EXPECT_EQ(raises, 1);
}
