// The level controller reports to the services' level reporter when one is in the scene, and
// sends nothing when none is.

#include <gtest/gtest.h>

#include "game/flow/game_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"

using namespace fr;
using namespace fr::game;

namespace {

/// The smallest attempt: one environment, scores enough to win.
Game_Manager& attempt(World& world) {
    auto& gm = world.create_object("GameManager").add_component<Game_Manager>();
    gm.All_Environment_Obj = {ObjectRef(&world.create_object("Env_0"))};
    gm.Target_Score = {1};
    gm.LVL_Wise_MOVES_VAL = {5};
    return gm;
}

std::vector<std::string> halvane_lines(const log::LogCapture& logs) {
    std::vector<std::string> out;
    for (const auto& t : logs.texts())
        if (t.rfind("Halvane Data String", 0) == 0) out.push_back(t);
    return out;
}

}  // namespace

TEST(LevelReporting, TheServicesReporterHearsStartCompleteAndFailWithTheDisplayNumber) {
    Prefs store = Prefs::in_memory();
    RunContext scoped{store};
    store.set_int("_DISPLAY_LEVEL_NUMBER", 6);
    log::set_stdout_enabled(false);
    log::LogCapture logs;
    {
        World world{scoped};
        world.create_object("Reporter").add_component<services::Analytics_LVL_Data_sent_Manager>();
        Game_Manager& gm = attempt(world);
        world.step_frame(1.0f / 60);
        gm.BT_Tap_ToStart();
        gm.Target_Score_Increase(nullptr);
        gm.LVL_Complete();
        gm.Success_Xtra_Time();  // running again, so the next failure reports
        gm.GameOver();
    }
    EXPECT_EQ(halvane_lines(logs), (std::vector<std::string>{"Halvane Data String Start : Level_7",
                                                             "Halvane Data String Complete :Level_7",
                                                             "Halvane Data String Fail :Level_7"}));
    logs.clear();
    {
        World world;  // no reporter in this scene
        Game_Manager& gm = attempt(world);
        world.step_frame(1.0f / 60);
        gm.BT_Tap_ToStart();
        gm.GameOver();
    }
    EXPECT_TRUE(halvane_lines(logs).empty());
    log::set_stdout_enabled(true);
}
