// What the custom-gravity bodies and physics props do in the rolling environments built on them,
// played through the headless runner in-process from their proofs (tests/levels/NN_name/): the
// planet (3) holds the ball round its far side, the cube world's booster (12) carries it to the
// underside and its lava costs lives, and in the waterworks (13) the crates float, the launch pad
// clears the gap, the lift rises only while the ball stands on it and comes back, and the switch
// turns green and opens the gate. That each script wins or fails its level is checked for every
// level folder by test_level_proofs.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_main.hpp"
#include "app/report_json.hpp"
#include "platform/core/log.hpp"

namespace fr::app {
namespace {

std::string source(const std::string& relative) {
    return std::string(FR_SOURCE_DIR) + "/" + relative;
}

struct Played {
    int status = -1;
    std::string err;
    std::vector<std::string> lines;
    Json report;

    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    bool has(const std::string& line) const { return count(line) > 0; }
    Json pref(const std::string& key) const {
        for (const auto& e : report["prefs"])
            if (e["key"] == key) return e["value"];
        return nullptr;
    }
    const Json& field(const std::string& name) const { return report["fields"][name]; }
    Json object(const std::string& name, const char* member) const { return report["objects"][name][member]; }
};

/// Plays the game scene at `level` with tests/levels/<folder>/<script> for `seconds`, on a fresh store.
Played play(int level, const std::string& folder, const std::string& script, const std::string& seconds,
            std::vector<std::string> more = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(::testing::TempDir()) / (std::string("fr_props_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "report.json").string();
    std::vector<std::string> args = {"run",        "--headless",
                                     "--assets",   source("assets"),
                                     "--scene",    "Game",
                                     "--data-dir", (dir / "data").string(),
                                     "--pref",     "LEVEL_NUMBER=int:" + std::to_string(level),
                                     "--input",    source("tests/levels/" + folder + "/" + script),
                                     "--seconds",  seconds,
                                     "--trace",    "audio",
                                     "--report",   report,
                                     "--field",    "Game_Manager.Current_Score",
                                     "--field",    "Game_Manager.Check_Point_Life",
                                     "--field",    "Game_Manager.IS_GAME_RUNNING",
                                     "--object",   "LVL_Compl_Dialog",
                                     "--object",   "Lvl_Fail_Dialog"};
    args.insert(args.end(), more.begin(), more.end());

    Played p;
    std::ostringstream out, err;
    {
        log::LogCapture capture;
        log::set_stdout_enabled(false);
        p.status = run_main(args, out, err);
        log::set_stdout_enabled(true);
        p.lines = capture.texts();
    }
    p.err = err.str();
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    if (!text.str().empty()) p.report = Json::parse(text.str());
    return p;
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
    Played p = play(3, "03_planetoid", "win.json", "14", {"--object", k_planet_player, "--field", gravity});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), true);
    EXPECT_EQ(p.count("[trace] audio play Fruit_Collect"), 3);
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
    Played p = play(12, "12_box_planetoid", "win.json", "10", {"--object", k_cube_player});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), true);
    const Json at = p.object(k_cube_player, "position");
    EXPECT_LT(at[1].get<float>(), -5.5f) << "on the cube's underside";
    EXPECT_LT(at[2].get<float>(), -3.5f) << "past the finish gate";
}

TEST(PropLevels, TheCubesLavaCostsALifeEachTime) {
    Played p = play(12, "12_box_planetoid", "fail.json", "15", {"--object", k_cube_player});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.field("Game_Manager.Check_Point_Life"), 0);
    EXPECT_EQ(p.count("Rot Val :0"), 5) << "five returns to the start";
    EXPECT_NEAR(p.object(k_cube_player, "position")[1].get<float>(), 6.5f, 0.3f) << "back on top";
}

TEST(PropLevels, TheWaterworksWinningRunUsesEveryProp) {
    Played p = play(13, "13_waterworks", "win.json", "18",
                    {"--object", k_water_player, "--object", "Gate", "--field",
                     "Gate_Switch:MeshRenderer.material", "--field", "Moving_Platform:AutomaticSlider.value",
                     "--field", "Moving_Platform:AutomaticSlider.enabled", "--field",
                     "Platform_Zone:DetectionZone.enabled", "--object", "Floating_Crate_0", "--object",
                     "Floating_Crate_3", "--field", "Floating_Crate_3:RigidBody.isSleeping"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), true);
    EXPECT_EQ(p.field("Game_Manager.Check_Point_Life"), 5) << "launched over the gap and lifted: no fall";
    EXPECT_EQ(p.field("Gate_Switch:MeshRenderer.material"), "materials/Switch_On.json");
    EXPECT_EQ(p.object("Gate", "active"), false) << "the switch opened the gate";
    EXPECT_EQ(p.field("Moving_Platform:AutomaticSlider.value"), 0) << "the lift went back down";
    EXPECT_EQ(p.field("Moving_Platform:AutomaticSlider.enabled"), false);
    EXPECT_EQ(p.field("Platform_Zone:DetectionZone.enabled"), false) << "empty again";
    EXPECT_GT(p.object(k_water_player, "position")[1].get<float>(), 3.0f) << "on the upper ledge";
    for (const char* crate : {"Floating_Crate_0", "Floating_Crate_3"}) {
        const float y = p.object(crate, "position")[1].get<float>();
        EXPECT_GT(y, -0.6f) << crate << " floats at the water line";
        EXPECT_LT(y, 0.4f) << crate << " floats at the water line";
    }
    EXPECT_EQ(p.field("Floating_Crate_3:RigidBody.isSleeping"), true) << "left alone, it comes to rest";
}

TEST(PropLevels, TheWaterworksLiftRunsOnlyWhileTheBallStandsOnIt) {
    struct Moment {
        const char* seconds;
        bool running;
        float min_value, max_value;
        std::size_t inside;
    } moments[] = {{"9", false, 0, 0, 0}, {"11", true, 0.2f, 0.8f, 1}, {"16", false, 0, 0, 0}};
    for (const Moment& m : moments) {
        Played p = play(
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
}  // namespace fr::app
