// What the custom-gravity bodies and physics props do in the rolling environments built on them,
// played through the headless runner in-process from their proofs (tests/levels/NN_name/): the
// planet (3) holds the ball round its far side, the cube world's booster (12) carries it to the
// underside and its lava costs lives, and in the waterworks (13) the crates float, the launch pad
// clears the gap, the lift rises only while the ball stands on it and comes back, and the switch
// turns green and opens the gate. That each script wins or fails its level, with the report values
// and log lines it leaves (fruits, lives, returns, the switch, the gate, the lift at rest), is
// checked for every level folder by test_level_proofs.cpp (expect.json); this file keeps the
// positions and directions a report value cannot say exactly, and the lift mid-play.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

/// Plays `level` with tests/levels/<folder>/<script> for `seconds`.
GameRun play(int level, const std::string& folder, const std::string& script, const std::string& seconds,
             std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--input", level_script(folder, script), "--seconds", seconds};
    args.insert(args.end(), more.begin(), more.end());
    return play_game(level, args);
}

float distance_from(const Json& position, float x, float y, float z) {
    const float dx = position[0].get<float>() - x, dy = position[1].get<float>() - y,
                dz = position[2].get<float>() - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

constexpr const char* k_planet_player = "Rolling_Player_3";
constexpr const char* k_cube_player = "Rolling_Player_12";
constexpr const char* k_water_player = "Rolling_Player_13";

TEST(PropLevels, ThePlanetsPullHoldsTheBallRoundItsFarSide) {
    const std::string gravity = std::string(k_planet_player) + ":CustomGravityRigidbody.gravity";
    GameRun p = play(3, "03_planetoid", "win.json", "14", {"--object", k_planet_player, "--field", gravity});
    ASSERT_EQ(p.status, 0) << p.err;
    // Past the equator on the far side, still on the surface (radius 8 + the ball's 0.5).
    const Json at = p.object(k_planet_player, "position");
    EXPECT_LT(at[1].get<float>(), -4.0f);
    EXPECT_NEAR(distance_from(at, 0, 0, 0), 8.5f, 0.3f);
    // The pull: full strength, towards the centre.
    const Json& g = p.field(gravity);
    const float gx = g[0].get<float>(), gy = g[1].get<float>(), gz = g[2].get<float>();
    EXPECT_NEAR(std::sqrt(gx * gx + gy * gy + gz * gz), 9.81f, 0.01f);
    EXPECT_LT(gx * at[0].get<float>() + gy * at[1].get<float>() + gz * at[2].get<float>(), -8.0f * 9.81f)
        << "towards the centre";
}

TEST(PropLevels, TheCubesBoosterCarriesTheBallDownToTheUnderside) {
    GameRun p = play(12, "12_box_planetoid", "win.json", "10", {"--object", k_cube_player});
    ASSERT_EQ(p.status, 0) << p.err;
    const Json at = p.object(k_cube_player, "position");
    EXPECT_LT(at[1].get<float>(), -5.5f) << "on the cube's underside";
    EXPECT_LT(at[2].get<float>(), -3.5f) << "past the finish gate";
}

TEST(PropLevels, TheCubesLavaCostsALifeEachTime) {
    GameRun p = play(12, "12_box_planetoid", "fail.json", "15", {"--object", k_cube_player});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_NEAR(p.object(k_cube_player, "position")[1].get<float>(), 6.5f, 0.3f) << "back on top";
}

TEST(PropLevels, TheWaterworksWinEndsOnTheUpperLedgeWithTheCratesAfloat) {
    GameRun p =
        play(13, "13_waterworks", "win.json", "18",
             {"--object", k_water_player, "--object", "Floating_Crate_0", "--object", "Floating_Crate_3"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_GT(p.object(k_water_player, "position")[1].get<float>(), 3.0f) << "on the upper ledge";
    for (const char* crate : {"Floating_Crate_0", "Floating_Crate_3"}) {
        const float y = p.object(crate, "position")[1].get<float>();
        EXPECT_GT(y, -0.6f) << crate << " floats at the water line";
        EXPECT_LT(y, 0.4f) << crate << " floats at the water line";
    }
}

TEST(PropLevels, TheWaterworksLiftRunsOnlyWhileTheBallStandsOnIt) {
    struct Moment {
        const char* seconds;
        bool running;
        float min_value, max_value;
        std::size_t inside;
    } moments[] = {{"9", false, 0, 0, 0}, {"11", true, 0.2f, 0.8f, 1}, {"16", false, 0, 0, 0}};
    for (const Moment& m : moments) {
        GameRun p = play(
            13, "13_waterworks", "win.json", m.seconds,
            {"--field", "Moving_Platform:AutomaticSlider.value", "--field",
             "Moving_Platform:AutomaticSlider.enabled", "--field", "Platform_Zone:DetectionZone.colliders"});
        ASSERT_EQ(p.status, 0) << p.err;
        const float value = p.field("Moving_Platform:AutomaticSlider.value").get<float>();
        EXPECT_EQ(p.field("Moving_Platform:AutomaticSlider.enabled"), m.running) << m.seconds;
        EXPECT_GE(value, m.min_value) << m.seconds;
        EXPECT_LE(value, m.max_value) << m.seconds;
        EXPECT_EQ(p.field("Platform_Zone:DetectionZone.colliders").size(), m.inside) << m.seconds;
    }
}

}  // namespace
}  // namespace fr::app::testing
