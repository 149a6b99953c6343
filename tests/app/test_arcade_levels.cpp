// The arcade environments of the game scene played through the headless runner in-process from
// their proofs (tests/levels/NN_name/). That each script wins or fails its level, with the escapes,
// splashes, taps and ragdolls the report shows, is checked for every level folder by
// test_level_proofs.cpp (expect.json); this file keeps what a report value cannot say exactly.

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

TEST(ArcadeLevels, ARunnerTappedOnRedStopsWhereItsFrontMetTheLine) {
    GameRun fail = play_game(4, {"--input", level_script("04_tap_runners", "fail.json"), "--seconds", "6",
                                 "--object", "Lane4_Runner_1"});
    ASSERT_EQ(fail.status, 0) << fail.err;
    const Json at = fail.object("Lane4_Runner_1", "position");
    ASSERT_TRUE(at.is_array()) << fail.report_text;
    EXPECT_NEAR(at[2].get<float>(), -0.6f, 0.3f) << "it stopped where its front met the red line at z = 0";
}

}  // namespace
}  // namespace fr::app::testing
