// Tap runners on their lanes in a real physics world with the real level controller: taps and the
// attempt state, the lane tween, knock-backs between runners, red signals and pedestrians, the
// escape at the screen edge, the hit effect's 1.2 s, the tutorial hint rule, and a lane scene
// without a level controller.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "tests/game/arcade/arcade_test_support.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

// Runners are driven through taps and stepped frames, and judged by where they stand, what they
// show and which sounds and reports were recorded. The usual order is build_level, add_runner, one
// frame, BT_Tap_ToStart and then tap; several tests leave out or change a step to show what
// depends on it. IS_Running is the state that ties them together: a tap sets it, a knock-back or a
// failure clears it, and an escape leaves it set. Tests with several cases build a new ArcadeScene
// for each, so nothing carries over.
const std::vector<Vec3> k_lane_east = {{4, 0, 0}};

}  // namespace

TEST_F(ArcadeTest, ATapRunsTheRunnerAlongItsLaneAtItsSpeedFacingAlongIt) {
    build_level();
    // Two legs of 2 m with a right-angle turn, at speed 2: the runner is 1 m up the first leg
    // after 0.5 s, when its heading is checked, and should reach the end at 2 s.
    Runner r = add_runner("R", {0, 0, 0}, {{0, 0, 2}, {2, 0, 2}}, 2);
    frame();
    gm->BT_Tap_ToStart();
    tap(r);
    EXPECT_TRUE(r.tap->IS_Running);
    EXPECT_FALSE(r.arrow->active_self());
    EXPECT_EQ(r.clip(), "Run");
    EXPECT_FLOAT_EQ(r.clips->speed("Run"), 2.5f);
    EXPECT_EQ(count_sound("play BT_Tap_Sound"), 1);
    seconds(0.5f);
    EXPECT_GT(dot(r.root->transform().forward(), Vec3::forward()), 0.99f) << "turned along the first leg";
    seconds(2.0f);  // 4 m at 2 m/s: the lane ends after 2 s
    EXPECT_LT(distance(r.position(), {2, 0, 2}), 0.01f);
    EXPECT_TRUE(r.tap->IS_Running) << "a run that ends without escaping stays running";
}

TEST_F(ArcadeTest, TapsCountOnlyWhileTheAttemptRuns) {
    enum class When { before_start, after_fail, after_win };
    for (When when : {When::before_start, When::after_fail, When::after_win}) {
        ArcadeScene s;
        s.build_level();
        Runner r = s.add_runner("R", {0, 0, 0}, k_lane_east);
        s.frame();
        if (when != When::before_start) {
            s.gm->BT_Tap_ToStart();
            // The score is brought up to the target before LVL_Complete, so the win case ends with
            // a full score.
            if (when == When::after_win) s.gm->Current_Score = s.gm->Target_Score_Count;
            if (when == When::after_fail)
                s.gm->GameOver();
            else
                s.gm->LVL_Complete();
        }
        // Drops what starting and ending the attempt recorded, so the sound count below belongs to
        // the tap alone.
        s.clear_records();
        s.tap(r);
        s.seconds(0.5f);
        EXPECT_FALSE(r.tap->IS_Running) << static_cast<int>(when);
        EXPECT_EQ(r.position(), (Vec3{0, 0, 0})) << static_cast<int>(when);
        EXPECT_EQ(s.count_sound("play BT_Tap_Sound"), 0) << static_cast<int>(when);
    }
}

TEST_F(ArcadeTest, ASecondTapOnARunningRunnerDoesNothing) {
    build_level();
    Runner r = add_runner("R", {0, 0, 0}, k_lane_east);
    frame();
    gm->BT_Tap_ToStart();
    tap(r);
    seconds(0.5f);
    // Taken just before the second tap. If that tap stopped the run or threw the runner back to
    // its start, x would not have grown beyond this value 0.25 s later.
    const Vec3 at = r.position();
    tap(r);
    EXPECT_EQ(count_sound("play BT_Tap_Sound"), 1) << "no second click";
    seconds(0.25f);
    EXPECT_GT(r.position().x, at.x) << "the first run goes on";
}

TEST_F(ArcadeTest, TwoRunningRunnersThatMeetBothSlideBackToTheirStarts) {
    build_level();
    // The lanes are the same 6 m line run in opposite directions, so the two must meet on the way.
    Runner a = add_runner("A", {-3, 0, 0}, {{3, 0, 0}});
    Runner b = add_runner("B", {3, 0, 0}, {{-3, 0, 0}});
    frame();
    gm->BT_Tap_ToStart();
    tap(a);
    tap(b);
    // Only A is waited for, at most 300 frames. B is then checked in the same frame, so both have
    // to be knocked back by the one meeting.
    frames_until([&] { return !a.tap->IS_Running; }, 300);
    for (Runner* r : {&a, &b}) {
        EXPECT_FALSE(r->tap->IS_Running) << r->root->name();
        EXPECT_TRUE(r->hit_fx->active_self()) << r->root->name();
        EXPECT_EQ(r->hit_fx->transform().parent(), nullptr) << "the effect stays behind";
        EXPECT_EQ(r->clip(), "Hit") << r->root->name();
        EXPECT_TRUE(r->arrow->active_self()) << r->root->name();
    }
    EXPECT_TRUE(gm->IS_GAME_RUNNING) << "a knock-back is no failure";
    // Time for the slide home. The small tolerance allows for a moving runner's end position,
    // whereas the waiting runner in the next test is compared exactly.
    seconds(5);
    EXPECT_LT(distance(a.position(), a.start), 0.02f);
    EXPECT_LT(distance(b.position(), b.start), 0.02f);
    // One sound for each runner, though there was a single meeting.
    EXPECT_EQ(count_sound("play Wrong_Tap"), 2);
}

TEST_F(ArcadeTest, ARunnerThatMeetsAWaitingOneSlidesBackAndTheWaitingOneOnlyPlaysHit) {
    build_level();
    Runner a = add_runner("A", {-3, 0, 0}, {{3, 0, 0}});
    // B stands on A's lane, while its own lane leads off along z. It is never tapped, so if the
    // meeting set it running, its position would show it.
    Runner b = add_runner("B", {1, 0, 0}, {{1, 0, 5}});
    frame();
    gm->BT_Tap_ToStart();
    tap(a);
    frames_until([&] { return !a.tap->IS_Running; }, 300);
    EXPECT_TRUE(a.hit_fx->active_self());
    // The effect belongs to the runner that was running; the one that waited only changes its
    // clip.
    EXPECT_FALSE(b.hit_fx->active_self());
    EXPECT_EQ(b.clip(), "Hit");
    EXPECT_FALSE(b.tap->IS_Running);
    EXPECT_TRUE(b.arrow->active_self());
    seconds(5);
    EXPECT_LT(distance(a.position(), a.start), 0.02f);
    EXPECT_EQ(b.position(), b.start) << "the waiting runner keeps waiting where it stands";
}

TEST_F(ArcadeTest, ARedSignalStopsARunningRunnerAndFailsTheLevel) {
    build_level();
    Runner r = add_runner("R", {-3, 0, 0}, {{3, 0, 0}});
    add_trigger("Red_Lamp", "Signal_RED", {0, 0, 0}, {0.2f, 2, 4});
    frame();
    gm->BT_Tap_ToStart();
    tap(r);
    frames_until([&] { return !r.tap->IS_Running; }, 300);
    const Vec3 stopped = r.position();
    // The signal is centred on x = 0, but the runner's box touches it before the runner's centre
    // gets there. Any stop between −0.55 and −0.25 is accepted.
    EXPECT_NEAR(stopped.x, -0.4f, 0.15f) << "it stops where it touched the signal";
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_TRUE(gm->IS_TimeOVer);
    EXPECT_EQ(reporter.reports.back(), "Fail 1");
    EXPECT_TRUE(r.hit_fx->active_self());
    seconds(2);
    // Unlike a knock-back between runners, a failure brings no slide home. The exact comparison
    // would catch even a slow drift.
    EXPECT_EQ(r.position(), stopped) << "it stays where it stopped";
}

TEST_F(ArcadeTest, ARunnerThatMeetsAPedestrianFreezesItPlaysKillAndFailsTheLevel) {
    build_level();
    Runner r = add_runner("R", {-3, 0, 0}, {{3, 0, 0}});
    // 10 m in 20 s gives the 0.5 m/s, and the walker crosses the runner's line at z = 0 after 2 s.
    SceneObject& walker = add_pedestrian("Walker", {0, 0, -1}, {0, 0, 9}, 20);  // 0.5 m/s across the lane
    frame();
    gm->BT_Tap_ToStart();
    tap(r);
    frames_until([&] { return !r.tap->IS_Running; }, 300);
    EXPECT_FALSE(gm->IS_GAME_RUNNING);
    EXPECT_EQ(walker.get_component<anim::ClipPlayer>()->current_clip(), "KILL");
    const Vec3 frozen = walker.transform().position();
    // Makes the freeze check below mean something: a walker that had never left z = −1 would also
    // pass as standing still.
    EXPECT_GT(frozen.z, -1.0f) << "it was walking";
    // At 0.5 m/s a walker that was not frozen would cover another metre in this time.
    seconds(2);
    EXPECT_EQ(walker.transform().position(), frozen) << "frozen mid-walk";
    EXPECT_FALSE(walker.get_component<tween::TweenAnimation>()->is_playing());
}

TEST_F(ArcadeTest, AWaitingRunnerIsNotTouchedByASignalOrAPedestrian) {
    for (const char* tag : {"Signal_RED", "Signal_RED_POEPLE"}) {
        ArcadeScene s;
        s.build_level();
        Runner r = s.add_runner("R", {0, 0, 0}, k_lane_east);
        s.frame();
        s.gm->BT_Tap_ToStart();
        // The runner is never tapped, and the trigger is placed over it after the attempt starts.
        // The overlap is certain, so the lack of a reaction cannot come from a miss.
        s.add_trigger("Hazard", tag, {0, 0, 0}, {1, 1, 1});  // appears right over the runner
        s.seconds(0.5f);
        EXPECT_FALSE(r.tap->IS_Running) << tag;
        EXPECT_FALSE(r.hit_fx->active_self()) << tag;
        EXPECT_TRUE(s.gm->IS_GAME_RUNNING) << tag;
        EXPECT_EQ(s.count_sound("play Wrong_Tap"), 0) << tag;
    }
}

TEST_F(ArcadeTest, AnEscapeShowsTheCoinEffectOnlyWhileTheAttemptRuns) {
    for (bool failed_first : {false, true}) {
        ArcadeScene s;
        s.build_level();
        // The lane runs 2 m past the screen edge at x = 3, so the last check can tell a runner
        // that goes on to x = 5 from one that stops where it escaped.
        Runner r = s.add_runner("R", {-3, 0, 0}, {{5, 0, 0}});
        s.add_trigger("Screen_Edge", "Screen_Collider", {3, 0, 0}, {0.2f, 2, 6});
        auto& gate = s.object("Escapes").add_component<Runner_Escape_Counter>();
        gate.Runners = {Ref<Skat_Tap_Control>(r.tap)};
        int escapes = 0;
        gate.on_escape.add_listener([&] { ++escapes; });
        s.frame();
        s.gm->BT_Tap_ToStart();
        s.tap(r);
        // The runner is already on its way when the attempt ends, so this tests the attempt state
        // at the moment it reaches the edge, not whether the tap was accepted.
        if (failed_first) s.gm->GameOver();
        s.seconds(6);
        auto* box = r.root->get_component<physics::BoxCollider>();
        EXPECT_EQ(r.coin_fx->active_self(), !failed_first) << failed_first;
        // With failed_first the collider must stay enabled; after an escape it must be off.
        EXPECT_EQ(box->enabled(), failed_first) << "the collider goes off only on an escape";
        EXPECT_EQ(r.tap->escaped(), !failed_first);
        EXPECT_EQ(escapes, failed_first ? 0 : 1) << "the gate counts the escape once";
        EXPECT_EQ(gate.escapes(), escapes);
        if (!failed_first) {
            EXPECT_EQ(r.coin_fx->transform().parent(), nullptr);
            EXPECT_TRUE(r.tap->IS_Running) << "an escaped runner stays running";
            EXPECT_GT(r.position().x, 4.9f) << "the run tween goes on to the lane end";
        }
    }
}

TEST_F(ArcadeTest, TheHitEffectComesBackUnderTheCharacter1Point2SecondsLater) {
    build_level();
    Runner r = add_runner("R", {0, 0, 0}, k_lane_east);
    frame();
    // Called directly, without a tap or a started attempt, so the count of frames below starts at
    // the call itself.
    r.character->Call_Hit_Particle_Effect();
    EXPECT_TRUE(r.hit_fx->active_self());
    EXPECT_EQ(r.hit_fx->transform().parent(), nullptr);
    int n = frames_until([&] { return !r.hit_fx->active_self(); }, 200);
    EXPECT_NEAR(n, 72, 1) << "1.2 s at 60 frames per second";
    EXPECT_EQ(r.hit_fx->transform().parent(), &r.character->transform());
    // The local offset must be restored along with the parent, or the effect would appear away
    // from the character the next time it plays.
    EXPECT_EQ(r.hit_fx->transform().local_position(), (Vec3{0, 0.1f, 0}));
}

TEST_F(ArcadeTest, TheTutorialHintShowsUnlessThePreviousArrowIsStillShown) {
    enum class Prev { none, active, inactive };
    for (Prev prev : {Prev::none, Prev::active, Prev::inactive}) {
        ArcadeScene s;
        s.build_level();
        Runner r = s.add_runner("R", {0, 0, 0}, k_lane_east);
        SceneObject& hint = s.object("Hint", false);
        // The hint starts hidden, so finding it active after the tap means that the tap showed it.
        r.tap->Next_Tutorial_Info_Obj = Ref<SceneObject>(&hint);
        if (prev != Prev::none)
            r.tap->Prev_arrow_Obj = Ref<SceneObject>(&s.object("Prev_Arrow", prev == Prev::active));
        s.frame();
        s.gm->BT_Tap_ToStart();
        s.tap(r);
        // With no previous arrow, or one already hidden, the hint appears; only an arrow still
        // active holds it back.
        EXPECT_EQ(hint.active_self(), prev != Prev::active) << static_cast<int>(prev);
    }
}

TEST_F(ArcadeTest, ALaneSceneWithoutALevelControllerReportsOnceAndIgnoresTaps) {
    log::LogCapture capture;
    // build_level is left out here, so the runner finds no controller. The two taps below check
    // that the message does not come once per tap.
    Runner r = add_runner("R", {0, 0, 0}, k_lane_east);
    frame();
    tap(r);
    tap(r);
    seconds(0.5f);
    EXPECT_FALSE(r.tap->IS_Running);
    EXPECT_EQ(r.position(), (Vec3{0, 0, 0}));
    const auto texts = capture.texts();
    const std::string line =
        "Skat_Tap_Control on 'R': there is no Game_Manager in the scene; taps on this runner are ignored";
    // Counts exact matches of the whole message: 0 would mean the problem went unreported, 2 that
    // a tap repeated it.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1);
}
