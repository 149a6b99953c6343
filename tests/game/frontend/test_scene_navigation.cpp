// Loading screen, starter, next/replay/restart buttons, pause/continue and the back-key quit.

#include <gtest/gtest.h>

#include "game/frontend/scene_navigation.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/image.hpp"

using namespace fr;
using namespace fr::game;

namespace {

constexpr float k_frame = 1.0f / 60;

/// A world whose build list holds 17 scenes named S0..S16 (each a file with one object).
class NavigationTest : public ::testing::Test {
  protected:
    // Every entry points to the same scene file, so the scenes differ just in name and build
    // index. The registry is declared ahead of the world and so outlives it and the library handed
    // to it.
    NavigationTest() : store(Prefs::in_memory()), current(store) {
        auto library = std::make_shared<SceneLibrary>(registry, FR_SOURCE_DIR "/tests/fixtures/frontend");
        std::vector<BuildEntry> entries;
        for (int i = 0; i < 17; ++i) entries.push_back({"S" + std::to_string(i), "nav_scene.json"});
        library->set_entries(entries);
        world.set_scene_library(library);
    }
    // A failed ASSERT returns from this helper, not from the test that called it, so the test
    // carries on with the failure recorded.
    void open(int index) { ASSERT_TRUE(world.load_scene_now(index)); }
    TypeRegistry registry;
    Prefs store;
    RunContext current;
    World world{current};
};

}  // namespace

// The switch comes once the value reaches 98. From 0 that takes 98 steps and from 50 it takes 48,
// while 97.5 goes to 98.5 in a single step.
TEST_F(NavigationTest, LoadingBarClimbsOnePercentPerStepAndOpensTheSceneAt98) {
    struct Case {
        float start_value;
        int steps_to_switch;
    } cases[] = {{0.0f, 98}, {97.5f, 1}, {50.0f, 48}};
    for (const auto& c : cases) {
        // The previous case ended in S2, so each case goes back to index 0, which the loop below
        // reads as still loading.
        open(0);
        auto& bar_object = world.create_object("Bar");
        auto& bar = bar_object.add_component<ui::Image>();
        auto& fill = world.create_object("Loading").add_component<Loading_Fill>();
        fill.Loading_FillBar = Ref<ui::Image>(bar);
        fill.Fill_Value = c.start_value;
        fill.All_Scene_name = {"S2", "S3"};
        // Half speed is set on purpose, so that the final check for 1 proves the loading screen
        // changed it.
        world.set_time_scale(0.5f);
        // Frame 1 starts the fill; each later frame is one step (0.01 s at most one frame).
        int frames = 0;
        while (world.active_scene().build_index == 0 && frames < 200) {
            world.step_frame(k_frame);
            ++frames;
            // The bar shows the value before this frame's step (the step runs after the update).
            if (world.active_scene().build_index == 0 && frames > 1) {
                // After frame 2 of the first case Fill_Value is 1 while the bar still shows 0,
                // hence the minus one. The fill and bar are read just while scene 0 is active,
                // because they belong to it and go when the next scene is loaded.
                EXPECT_FLOAT_EQ(bar.fill_amount(), (fill.Fill_Value - 1) / 100);
            }
        }
        // The first frame only starts the fill, so it is not counted as a step.
        EXPECT_EQ(frames - 1, c.steps_to_switch) << "start value " << c.start_value;
        EXPECT_EQ(world.active_scene().name, "S2");
        EXPECT_FLOAT_EQ(world.time().time_scale(), 1.0f) << "the loading screen sets time scale 1";
    }
}

// The list holds two names, so 1 is in range, opens S3 and is kept. Both 3 and -1 are out of
// range, open S2 and are written back as 0.
TEST_F(NavigationTest, AStoredSceneNumberOutsideTheListOpensTheFirstAndResetsIt) {
    struct Case {
        int stored;
        const char* opens;
        int stored_after;
    } cases[] = {{1, "S3", 1}, {3, "S2", 0}, {-1, "S2", 0}};
    for (const auto& c : cases) {
        open(0);
        store.set_int("LOAD_SCENE_NUMBER", c.stored);
        auto& fill = world.create_object("Loading").add_component<Loading_Fill>();
        // Starting at 97.5 makes the first step pass 98, so two frames are enough: one to start
        // and one to step.
        fill.Fill_Value = 97.5f;
        fill.All_Scene_name = {"S2", "S3"};
        world.step_frame(k_frame);
        world.step_frame(k_frame);
        EXPECT_EQ(world.active_scene().name, c.opens) << "stored " << c.stored;
        EXPECT_EQ(store.get_int("LOAD_SCENE_NUMBER"), c.stored_after);
    }
}

TEST_F(NavigationTest, StarterOpensTheSavedSceneOrIndexOne) {
    open(0);
    world.create_object("Start").add_component<Starter>();
    world.step_frame(k_frame);
    EXPECT_EQ(world.active_scene().build_index, 1) << "no stored LVL reads as 1";
    store.set_int("LVL", 5);
    // The first Starter went away with the scene it replaced, so a new one is needed to read the
    // stored 5.
    world.create_object("Start").add_component<Starter>();
    world.step_frame(k_frame);
    EXPECT_EQ(world.active_scene().build_index, 5);
}

// From 15 the next index is 1 although the list goes on to index 16, so the wrap here does not
// come from the list's length. Index 0 is skipped by the wrap.
TEST_F(NavigationTest, NextLevelWrapsFromFifteenToOneAndStoresTheIndex) {
    struct Case {
        int from, to;
    } cases[] = {{4, 5}, {15, 1}, {0, 1}};
    for (const auto& c : cases) {
        open(c.from);
        auto& panel = world.create_object("Win Dialog");
        auto& next = world.create_object("Next").add_component<NextLevel>();
        next.panel = Ref<SceneObject>(panel);
        next.Load();
        // This is checked before a frame has run, since Load hides the panel at once and does not
        // wait for the scene change.
        EXPECT_FALSE(panel.active_self());
        world.step_frame(k_frame);
        EXPECT_EQ(world.active_scene().build_index, c.to) << "from " << c.from;
        EXPECT_EQ(store.get_int("LVL"), c.to);
    }
}

// With 4 scenes, index 3 is the last and wraps to 1. With 2 scenes, index 1 wraps to itself. With
// a single scene there is no index 1, so 0 is opened and stored instead.
TEST_F(NavigationTest, NextLevelWrapsAtTheEndOfAShortBuildListAndStoresOnlyRealScenes) {
    struct Case {
        int scenes, from, to;
    } cases[] = {{4, 3, 1}, {4, 2, 3}, {4, 0, 1}, {2, 1, 1}, {1, 0, 0}};
    for (const auto& c : cases) {
        auto library = std::make_shared<SceneLibrary>(registry, FR_SOURCE_DIR "/tests/fixtures/frontend");
        std::vector<BuildEntry> entries;
        for (int i = 0; i < c.scenes; ++i) entries.push_back({"S" + std::to_string(i), "nav_scene.json"});
        library->set_entries(entries);
        world.set_scene_library(library);
        open(c.from);
        // Without this, an index stored by the previous case could pass for the one this case
        // should write.
        store.delete_key("LVL");
        world.create_object("Next").add_component<NextLevel>().Load();
        world.step_frame(k_frame);
        EXPECT_EQ(world.active_scene().build_index, c.to) << c.scenes << " scenes, from " << c.from;
        EXPECT_EQ(store.get_int("LVL"), c.to) << c.scenes << " scenes, from " << c.from;
        // The stored index starts the game again: Starter opens it.
        world.create_object("Start").add_component<Starter>();
        world.step_frame(k_frame);
        EXPECT_EQ(world.active_scene().build_index, c.to);
    }
}

TEST_F(NavigationTest, ReplayReloadsAndRestartOpensIndexZero) {
    open(7);
    // The build index is 7 before and after the reload, so it proves nothing by itself. The
    // reference to an object of the old scene turns empty when that scene is replaced, and that
    // shows a real reload.
    Ref<SceneObject> marker(world.find_object("Marker"));
    auto& replay = world.create_object("Replay").add_component<Replay>();
    replay.Reload();
    world.step_frame(k_frame);
    EXPECT_EQ(world.active_scene().build_index, 7);
    EXPECT_FALSE(marker) << "the scene was loaded anew";
    world.create_object("Restart").add_component<Scene_RELOAD_TEST>().BT_Restart();
    world.step_frame(k_frame);
    EXPECT_EQ(world.active_scene().build_index, 0);
}

TEST_F(NavigationTest, PauseStopsTheMusicAndScaledTimeContinueRestoresBoth) {
    open(0);
    auto& music = world.create_object("Music");
    auto& panel = world.create_object("Pause Dialog");
    panel.set_active(false);
    auto& holder = world.create_object("Buttons");
    auto& pause = holder.add_component<Pause>();
    auto& cont = holder.add_component<Continue>();
    // Both buttons share the same music and panel objects, so Continue undoes exactly what Pause
    // did.
    pause.audioSource = cont.audioSource = Ref<SceneObject>(music);
    pause.panel = cont.panel = Ref<SceneObject>(panel);
    pause.pause();
    EXPECT_TRUE(panel.active_self());
    EXPECT_FALSE(music.active_self());
    world.step_frame(k_frame);
    // The frame was given 1/60 s, but delta is scaled time, so a pause shows up as zero.
    EXPECT_FLOAT_EQ(world.time().delta(), 0.0f);
    cont.continueGame();
    EXPECT_FALSE(panel.active_self());
    EXPECT_TRUE(music.active_self());
    world.step_frame(k_frame);
    EXPECT_FLOAT_EQ(world.time().delta(), k_frame);
}

TEST_F(NavigationTest, TheBackKeyQuits) {
    open(0);
    world.create_object("Exit").add_component<ExitToMenu>();
    world.step_frame(k_frame);
    // A frame without the key comes first, to show that the component does not ask to quit by
    // merely existing.
    EXPECT_FALSE(world.app().quit_requested);
    // The key is fed before the step so that the next frame sees it as pressed.
    world.input().feed_key_down("Escape");
    world.step_frame(k_frame);
    EXPECT_TRUE(world.app().quit_requested);
}
