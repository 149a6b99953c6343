// Numbered walkers on the real physics world: the pairing protocol through Game_Manager's shared
// selection (equal numbers, different numbers, the same walker twice, taps while not running or
// during an outcome), the model and match-effect rules by level index, walking and turning,
// the slow-down in another walker's volume, and the forced turn while touching a "Wall".

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/transform.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/text_label.hpp"
#include "puzzle_test_support.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

/// Yaw of a walker in degrees, 0..360.
float yaw(const Animal_Move_Manager& w) {
    return w.object().transform().euler_angles().y;
}

/// Signed smallest difference b − a in degrees.
float turned(float a, float b) {
    // Adding 540 (360 + 180) keeps the fmod argument positive for yaws in 0..360, and taking 180
    // off again centres the result on zero. From 350 to 10: 200 - 180 = 20; from 10 to 350: 880
    // mod 360 = 160, giving -20. An exact half turn comes out as -180.
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return d;
}

}  // namespace

TEST(WalkerPairing, TheTwoTapProtocol) {
    // The values also index the arrays `w` and `objects` below, so their order must match the
    // order of creation.
    enum Who { A, B, C };  // A and B carry 3, C carries 5
    struct Case {
        const char* name;
        std::vector<Who> taps;
        int score;
        std::vector<Who> gone;
        std::vector<Who> selected;
        std::vector<Who> listed;
        int clicks, vibrations, destroy_sounds;
    };
    // Clicks equal the number of taps, and one vibration comes with each completed pair, matched
    // or cancelled. Traced for C, A, A, B: C and A differ and cancel (first vibration), the second
    // A opens a new pair, and B matches it (second vibration, one destroy sound, score 1).
    const Case cases[] = {
        {"equal numbers match", {A, B}, 1, {A, B}, {}, {}, 2, 1, 1},
        {"different numbers cancel", {A, C}, 0, {}, {}, {}, 2, 1, 0},
        {"the same walker twice cancels", {A, A}, 0, {}, {}, {}, 2, 1, 0},
        {"after a cancel the next tap starts a pair", {A, C, B}, 0, {}, {B}, {B}, 3, 1, 0},
        {"a cancel, then a match", {C, A, A, B}, 1, {A, B}, {}, {}, 4, 2, 1},
        {"one tap: the first of a pair", {C}, 0, {}, {C}, {C}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        PuzzleScene s;
        Animal_Move_Manager* w[] = {&s.walker("A", 3, {-3, 0.5f, 0}), &s.walker("B", 3, {0, 0.5f, 0}),
                                    &s.walker("C", 5, {3, 0.5f, 0})};
        // These references test as empty once a walker is destroyed, whereas the raw pointers in
        // `w` do not, so `w` is read only for walkers expected to remain.
        Ref<SceneObject> objects[] = {Ref<SceneObject>(&w[0]->object()), Ref<SceneObject>(&w[1]->object()),
                                      Ref<SceneObject>(&w[2]->object())};
        s.start();
        // Drops what the start itself recorded, leaving the counts below to the taps alone.
        s.clear_records();
        for (Who t : c.taps) {
            w[t]->on_tap();
            // A frame after each tap lets its outcome, including the removal of matched walkers,
            // settle before the next one.
            s.frame();
        }
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.gm->Current_Score, static_cast<float>(c.score));
        for (int k : {A, B, C}) {
            const bool gone = std::find(c.gone.begin(), c.gone.end(), k) != c.gone.end();
            EXPECT_EQ(!objects[k], gone) << "walker " << k;
            if (!gone) {
                const bool sel = std::find(c.selected.begin(), c.selected.end(), k) != c.selected.end();
                EXPECT_EQ(w[k]->IS_SELECT, sel) << "walker " << k;
            }
        }
        // Stops the test on a size mismatch, as the loop below indexes Tap_Animal by the expected
        // length.
        ASSERT_EQ(s.gm->Tap_Animal.size(), c.listed.size());
        for (std::size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(s.gm->Tap_Animal[i].get(), objects[c.listed[i]].get());
        const auto sounds = s.sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play BT_Tap_Sound"), c.clicks);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play Animal_Destroy_Sound"), c.destroy_sounds);
        EXPECT_EQ(static_cast<int>(s.vibrations().size()), c.vibrations);
        EXPECT_EQ(s.clones("Destroy_Effect"), 2 * c.destroy_sounds) << "one effect per matched walker";
    }
}

TEST(WalkerPairing, TapsCountOnlyWhileTheAttemptRuns) {
    struct Case {
        const char* name;
        void (*setup)(PuzzleScene&);
    };
    // The setups that tap start step no frame after their last call, so the two taps arrive
    // directly after the pause or outcome begins.
    const Case cases[] = {
        {"before the start tap", [](PuzzleScene& s) { s.frame(); }},
        {"while paused",
         [](PuzzleScene& s) {
             s.start();
             s.gm->BT_Pause();
         }},
        {"during the fail sequence",
         [](PuzzleScene& s) {
             s.start();
             s.gm->GameOver();
         }},
        {"during the win sequence",
         [](PuzzleScene& s) {
             s.start();
             s.gm->Current_Score = 3;
             s.gm->LVL_Complete();
         }},
    };
    for (const Case& c : cases) {
        PuzzleScene s;
        auto& a = s.walker("A", 3, {-2, 0.5f, 0});
        auto& b = s.walker("B", 3, {2, 0.5f, 0});
        c.setup(s);
        // Read after the setup because the win case sets the score to 3. Both walkers carry 3, so
        // taps that counted would form a match and raise it.
        const float score = s.gm->Current_Score;
        s.clear_records();
        a.on_tap();
        b.on_tap();
        s.frame();
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(a.IS_SELECT);
        EXPECT_FALSE(b.IS_SELECT);
        EXPECT_TRUE(s.gm->Tap_Animal.empty());
        EXPECT_EQ(s.gm->Current_Score, score);
        const auto sounds = s.sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play BT_Tap_Sound"), 0);
    }
}

TEST(WalkerPairing, ASelectedWalkersNumberTurnsYellowUntilTheSelectionEnds) {
    PuzzleScene s;
    auto& a = s.walker("A", 3, {-2, 0.5f, 0});
    auto& c = s.walker("C", 5, {2, 0.5f, 0});
    s.start();
    s.frame();
    ui::TextLabel* label = a.shown().label();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "3");
    // The colour is taken before the tap, so the test needs no fixed value for the normal colour.
    const Color normal = label->color;
    a.on_tap();
    s.frame();
    EXPECT_EQ(label->color, Animal_Move_Manager::k_selected_number);
    // 5 against 3 is no match, so both walkers survive and `label` stays valid for the last check.
    c.on_tap();  // cancels both
    s.frame();
    EXPECT_EQ(label->color, normal);
}

TEST(WalkerModels, ChosenByLevelIndexAndTheMatchEffectEndsAt14) {
    struct Case {
        int level;
        int player_id;
        int lowest, highest;  // the models walkers may show
        bool effect;
    };
    // Levels 0 and 2 show the model named by Current_Player_ID. The pairs 4 and 9, then 10 and 14,
    // sit at the two ends of a range sharing one rule, and 15 is the first level tested without
    // the effect.
    const Case cases[] = {
        {0, 4, 4, 4, true}, {2, 5, 5, 5, true},  {3, 0, 0, 0, true},  {4, 0, 0, 8, true},
        {9, 0, 0, 8, true}, {10, 0, 0, 3, true}, {14, 0, 0, 3, true}, {15, 0, 4, 8, false},
    };
    for (const Case& c : cases) {
        PuzzleSpec spec;
        spec.level = c.level;
        PuzzleScene s(spec);
        // Set before the walkers exist and the attempt starts, so it is in place when they choose
        // their models.
        s.gm->Current_Player_ID = c.player_id;
        std::vector<Animal_Move_Manager*> walkers;
        // Numbers are k / 2, so neighbours 0 and 1 both carry 0 and can be matched below. The grid
        // of ten per row, 2.5 apart, keeps each walker outside the others' volumes at the start
        // (1.0 + 0.4). If nine models are equally likely, all 60 draws miss a given one with a
        // chance of (8/9)^60, under 0.1 %.
        for (int k = 0; k < 60; ++k)  // enough draws to meet both ends of every range
            walkers.push_back(
                &s.walker("W" + std::to_string(k), k / 2, {(k % 10) * 2.5f, 0.5f, (k / 10) * 2.5f}));
        s.start();
        s.frame();
        std::set<int> seen;
        for (auto* w : walkers) {
            seen.insert(w->Selected_Animal);
            int shown = 0;
            for (std::size_t m = 0; m < w->All_Animal.size(); ++m) {
                const bool on = w->All_Animal[m]->active_self();
                EXPECT_EQ(on, static_cast<int>(m) == w->Selected_Animal) << "level " << c.level;
                EXPECT_EQ(w->All_TXT_Obj[m]->active_self(), on);
                shown += on;
            }
            EXPECT_EQ(shown, 1);
        }
        // The set is ordered, so its first and last elements are the lowest and highest model
        // shown.
        EXPECT_EQ(*seen.begin(), c.lowest) << "level " << c.level;
        EXPECT_EQ(*seen.rbegin(), c.highest) << "level " << c.level;
        walkers[0]->on_tap();
        walkers[1]->on_tap();  // both carry 0
        s.frame();
        EXPECT_EQ(s.gm->Current_Score, 1) << "level " << c.level;
        // The score rises at level 15 too; only the effect clones are absent there.
        EXPECT_EQ(s.clones("Destroy_Effect"), c.effect ? 2 : 0) << "level " << c.level;
    }
}

TEST_F(PuzzleTest, AWalkerStandsUntilTheStartTapThenWalksForwardAtThreeUnitsASecond) {
    auto& w = walker("W", 1, {0, 0.5f, 0}, 90, 0);  // facing +x
    frames(30);
    EXPECT_NEAR(w.object().transform().position().x, 0, 1e-4);
    EXPECT_EQ(w.shown().clips()->current_clip(), "idel");
    gm->BT_Tap_ToStart();
    // 60 frames make one second, so at 3 units a second the walker should be near x = 3.
    frames(60);
    EXPECT_EQ(w.shown().clips()->current_clip(), "walk");
    EXPECT_FLOAT_EQ(w.shown().clips()->speed("walk"), 3.0f);
    EXPECT_NEAR(w.object().transform().position().x, 3.0f, 0.1f);
    EXPECT_NEAR(w.object().transform().position().z, 0, 0.01f);
    EXPECT_FLOAT_EQ(w.movespeed(), 3.0f);
}

TEST_F(PuzzleTest, AForcedTurnLastsEightTenthsOfASecondAndIsNotRestartedMeanwhile) {
    auto& w = walker("W", 1, {0, 0.5f, 0}, 0, 0);
    start();
    frame();
    const float before = yaw(w);
    w.Force_Turn();
    const float rate = w.turn_speed();
    EXPECT_EQ(std::abs(rate), Animal_Move_Manager::k_forced_turn_rate);
    EXPECT_TRUE(w.changeDirection);
    frames(20);
    // Called at frame 20, a restart would move the end to about frame 68, well outside the
    // tolerance around 48, and a fresh draw could also flip the side.
    w.Force_Turn();  // ignored: the same rate, the same end
    EXPECT_EQ(w.turn_speed(), rate);
    const int n = frames_until([&] { return !w.IS_Turn(); });
    EXPECT_NEAR(20 + n, 48, 1) << "0.8 s from the first call";
    EXPECT_FALSE(w.changeDirection);
    // Degrees per frame, about 48 frames: about 168 degrees to the drawn side.
    EXPECT_NEAR(std::abs(turned(before, yaw(w))), 168, 4);
    EXPECT_EQ(turned(before, yaw(w)) > 0, rate > 0);
}

TEST_F(PuzzleTest, AWalkerInAnothersVolumeSlowsAndTurnsAndSpeedsUpWhenItLeaves) {
    // Model 2 animates slower; the other walker shows model 0.
    gm->Current_Player_ID = 2;
    auto& slow_model = walker("Slow", 1, {-1.5f, 0.5f, 0}, 90, 1.0f);
    start();
    frame();
    EXPECT_FLOAT_EQ(slow_model.shown().clips()->speed("walk"), 0.9f);
    EXPECT_FLOAT_EQ(slow_model.movespeed(), 3.0f);
    // Another walker appears in its volume.
    auto& other = walker("Other", 2, {-0.2f, 0.5f, 3}, 0, 0);
    other.IS_Path = true;  // it stays where it is put
    // At 0.9 the other's solid sphere (0.4) reaches into the volume (1.0), while the two solids,
    // needing 0.8 to touch, stay apart. The slow-down therefore comes from the volume and not from
    // a collision.
    other.object().transform().set_position(slow_model.object().transform().position() + Vec3{0.9f, 0, 0});
    frames(2);
    EXPECT_FLOAT_EQ(slow_model.movespeed(), Animal_Move_Manager::k_slow_speed);
    EXPECT_FLOAT_EQ(slow_model.shown().clips()->speed("walk"), 0.3f);
    EXPECT_TRUE(slow_model.IS_Turn());
    other.object().transform().set_position({10, 0.5f, 10});
    frames(2);
    EXPECT_FLOAT_EQ(slow_model.movespeed(), Animal_Move_Manager::k_free_speed);
    EXPECT_FLOAT_EQ(slow_model.shown().clips()->speed("walk"), 0.9f);
}

TEST_F(PuzzleTest, AWalkerTouchingAWallKeepsTurningAwayAndNeverPassesIt) {
    // No turning volume: only the solid contact with the wall can turn it. The wall stands 2 m
    // ahead; the walker's body is dynamic, so the physics world reports the contact.
    auto& w = walker("W", 1, {0, 0.5f, 0}, 0, 0);
    wall("Wall_North", {0, 1, 2.6f}, {10, 2, 0.4f});
    start();
    int turns = 0;
    bool was_turning = false;
    float furthest = 0;
    for (int f = 0; f < 600; ++f) {
        frame();
        // Counts only the change from not turning to turning, so one long turn is one count.
        if (w.IS_Turn() && !was_turning) ++turns;
        was_turning = w.IS_Turn();
        // Keeps the maximum over all 600 frames, which would also reveal a walker that crossed the
        // wall and came back.
        furthest = std::max(furthest, w.object().transform().position().z);
    }
    EXPECT_GE(turns, 1);
    EXPECT_LT(furthest, 2.4f) << "its centre never reaches the wall's near face (2.4; radius 0.4)";
}

TEST_F(PuzzleTest, APathWalkerDoesNotWalkOrReactToVolumesButStillTurnsOnAWall) {
    auto& w = walker("W", 1, {0, 0.5f, 0}, 0, 1.0f);
    w.IS_Path = true;
    auto& other = walker("Other", 2, {5, 0.5f, 5}, 0, 0);
    other.IS_Path = true;
    start();
    frame();
    EXPECT_FLOAT_EQ(w.shown().clips()->speed("walk"), 1.0f);
    // The same 0.9 spacing as in the slow-down test: inside the volume, but without solid contact.
    other.object().transform().set_position({0.9f, 0.5f, 0});
    frames(30);
    EXPECT_NEAR(w.object().transform().position().z, 0, 0.05f);
    EXPECT_FALSE(w.IS_Turn()) << "volumes are ignored on a path";
    // The near face lies at 0.5 - 0.2 = 0.3, inside the walker's 0.4 radius, so contact arises
    // although the walker does not move.
    wall("Wall", {0, 1, 0.5f}, {4, 2, 0.4f});  // pushed into its solid
    frames(3);
    EXPECT_TRUE(w.IS_Turn());
}

TEST_F(PuzzleTest, SetNumberIdWritesTheShownLabel) {
    auto& w = walker("W", 1, {0, 0.5f, 0});
    start();
    frame();
    w.set_Number_ID(42);
    // No frame runs between the call and the checks: number and label must change at once.
    EXPECT_EQ(w.Player_ID, 42);
    EXPECT_EQ(w.shown().label()->text, "42");
    // Set directly rather than by a tap, so OutLine_Remove() is tested apart from the pairing.
    w.IS_SELECT = true;
    w.OutLine_Remove();
    EXPECT_FALSE(w.IS_SELECT);
}
