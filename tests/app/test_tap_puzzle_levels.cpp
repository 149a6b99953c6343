// The tap-puzzle levels of the game scene (walker pens 0 and 6, lift halls 2 and 7) played
// through the headless runner in-process. That each win script advances the saved level and each
// fail script keeps it, with the pairs scored and the failing lift's load, is checked for every
// level folder by test_level_proofs.cpp (expect.json); this file keeps what a report value cannot
// say exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

TEST(TapPuzzleLevels, WalkersStayInsideTheirPenForTheWholeClock) {
    // The pen of level 0 is 4.6 × 7 m around (0, −0.5); nobody is tapped, the clock runs out.
    const std::vector<std::string> walkers = {"Walker_1a", "Walker_1b", "Walker_2a",
                                              "Walker_2b", "Walker_3a", "Walker_3b"};
    std::vector<std::string> args = {"--input", level_script("00_walker_pen", "fail.json"), "--seconds",
                                     "31"};
    for (const auto& w : walkers) args.insert(args.end(), {"--object", w});
    GameRun p = play_game(0, args);
    ASSERT_EQ(p.status, 0) << p.err;
    for (const auto& f : walkers) {
        const Json pos = p.object(f, "position");
        ASSERT_TRUE(pos.is_array()) << f << ": " << p.report_text;
        EXPECT_LT(std::abs(pos[0].get<float>()), 2.3f) << f;
        EXPECT_LT(std::abs(pos[2].get<float>() + 0.5f), 3.5f) << f;
    }
}

}  // namespace
}  // namespace fr::app::testing
