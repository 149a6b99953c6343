// The swipe-runner levels of the game scene (environment 5, gentle; environment 8, gaps and a
// tighter clock). That each win script rolls over the moving floors, the conveyor and the metal
// sticks to the finish (which brakes and grips) and each fail script runs out of time is checked
// for every level folder by test_level_proofs.cpp (expect.json); this file checks that a run
// replays exactly.

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

TEST(RunnerLevels, TheSameScriptPlaysTheSameRun) {
    const std::string runner = "Gap_Runner";
    const std::vector<std::string> args = {"--input",   level_script("08_gap_runner", "win.json"),
                                           "--seconds", "6",
                                           "--field",   "Game_Manager.IS_GAME_RUNNING",
                                           "--field",   "Game_Manager.IS_TimeOVer",
                                           "--field",   "Game_Manager.Check_Point_Life",
                                           "--field",   runner + ":RigidBody.isKinematic",
                                           "--field",   runner + ":Move.frictionCoefficient",
                                           "--field",   runner + ":Move._checkpointPosition",
                                           "--field",   runner + "_Camera:CameraFollow.enabled",
                                           "--field",   runner + "_Camera:CameraFollow.CanFollow",
                                           "--object",  "Env_8",
                                           "--object",  "LVL_Compl_Dialog",
                                           "--object",  "Lvl_Fail_Dialog",
                                           "--object",  runner};
    GameRun first = play_game(8, args);
    GameRun second = play_game(8, args);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_FALSE(first.report_text.empty());
    EXPECT_EQ(first.report_text, second.report_text) << "mid-course, between two gaps";
}

}  // namespace
}  // namespace fr::app::testing
