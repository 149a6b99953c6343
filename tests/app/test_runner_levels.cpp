// The swipe-runner levels of the game scene (environment 5, gentle; environment 8, gaps and a
// tighter clock) played through the headless runner in-process from their input scripts under
// tests/levels: each win script rolls over the moving floors, the conveyor and the metal sticks
// to the finish; each fail script starts the level and lets the clock run out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

struct RunnerLevel {
    int index;
    const char* folder;  // under tests/levels
    const char* runner;  // the runner's object name
    const char* win_seconds;
    const char* fail_seconds;  // past the level's clock
    int spawn_points;          // passed by the win script
};

const RunnerLevel k_levels[] = {
    {5, "05_swipe_runner", "Swipe_Runner", "16", "47", 2},
    {8, "08_gap_runner", "Gap_Runner", "12", "27", 3},
};

struct Played {
    int status = -1;
    std::string err;
    std::vector<std::string> lines;
    Json report;
    std::string report_text;

    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    bool has(const std::string& line) const { return count(line) > 0; }
    Json pref(const std::string& key) const {
        for (const auto& e : report["prefs"])
            if (e["key"] == key) return e["value"];
        return nullptr;
    }
    Json field(const std::string& name) const { return report["fields"][name]; }
    Json object(const std::string& name, const char* member) const { return report["objects"][name][member]; }
};

Played play(const RunnerLevel& level, const std::string& script, const std::string& seconds) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("fr_runner_" + std::to_string(getpid()) + "_" + level.folder + "_" + script);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "report.json").string();
    const std::string runner = level.runner;
    std::vector<std::string> args = {
        "run",        "--headless",
        "--assets",   source("assets"),
        "--scene",    "Game",
        "--data-dir", (dir / "data").string(),
        "--pref",     "LEVEL_NUMBER=int:" + std::to_string(level.index),
        "--input",    source(std::string("tests/levels/") + level.folder + "/" + script),
        "--seconds",  seconds,
        "--trace",    "audio",
        "--report",   report,
        "--field",    "Game_Manager.IS_GAME_RUNNING",
        "--field",    "Game_Manager.IS_TimeOVer",
        "--field",    "Game_Manager.Check_Point_Life",
        "--field",    runner + ":RigidBody.isKinematic",
        "--field",    runner + ":Move.frictionCoefficient",
        "--field",    runner + ":Move._checkpointPosition",
        "--field",    runner + "_Camera:CameraFollow.enabled",
        "--field",    runner + "_Camera:CameraFollow.CanFollow",
        "--object",   "Env_" + std::to_string(level.index),
        "--object",   "LVL_Compl_Dialog",
        "--object",   "Lvl_Fail_Dialog",
        "--object",   runner};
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
    p.report_text = text.str();
    if (!p.report_text.empty()) p.report = Json::parse(p.report_text);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return p;
}

TEST(RunnerLevels, TheWinScriptsReachTheFinishWhichBrakesAndGrips) {
    for (const RunnerLevel& level : k_levels) {
        Played p = play(level, "win.json", level.win_seconds);
        ASSERT_EQ(p.status, 0) << level.folder << ": " << p.err;
        ASSERT_FALSE(p.report.is_null()) << level.folder;
        const std::string runner = level.runner;
        EXPECT_EQ(p.object("Env_" + std::to_string(level.index), "active"), true) << level.folder;
        EXPECT_EQ(p.pref("LEVEL_NUMBER"), level.index + 1) << level.folder << ": the saved level advanced";
        EXPECT_EQ(p.pref("_DISPLAY_LEVEL_NUMBER"), 1) << level.folder;
        EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), true) << level.folder;
        EXPECT_EQ(p.object("Lvl_Fail_Dialog", "active"), false) << level.folder;
        EXPECT_EQ(p.field("Game_Manager.Check_Point_Life"), 5) << level.folder << ": a runner loses no life";
        EXPECT_EQ(p.field(runner + ":RigidBody.isKinematic"), true)
            << level.folder << ": static after the finish";
        EXPECT_EQ(p.field(runner + ":Move.frictionCoefficient"), 10) << level.folder << ": the finish grips";
        EXPECT_EQ(p.field(runner + "_Camera:CameraFollow.enabled"), false) << level.folder;
        EXPECT_EQ(p.field(runner + "_Camera:CameraFollow.CanFollow"), true) << level.folder;
        EXPECT_EQ(p.count("Checkpoint!"), level.spawn_points)
            << level.folder << ": every spawn point, no fall";
        EXPECT_TRUE(p.has("Halvane Data String Complete :Level_1")) << level.folder;
        EXPECT_TRUE(p.has("[trace] audio play Ball_Rolling"))
            << level.folder << ": rolling on the moving floors";
        EXPECT_TRUE(p.has("[trace] audio play Win_Dialog")) << level.folder;
        EXPECT_FALSE(p.has("[trace] audio play Fail_dialog")) << level.folder;
    }
}

TEST(RunnerLevels, TheSameScriptPlaysTheSameRun) {
    const RunnerLevel& gaps = k_levels[1];
    Played first = play(gaps, "win.json", "6");
    Played second = play(gaps, "win.json", "6");
    ASSERT_FALSE(first.report_text.empty());
    EXPECT_EQ(first.report_text, second.report_text) << "mid-course, between two gaps";
}

TEST(RunnerLevels, TheFailScriptsRunOutOfTime) {
    for (const RunnerLevel& level : k_levels) {
        Played p = play(level, "fail.json", level.fail_seconds);
        ASSERT_EQ(p.status, 0) << level.folder << ": " << p.err;
        ASSERT_FALSE(p.report.is_null()) << level.folder;
        EXPECT_EQ(p.field("Game_Manager.IS_GAME_RUNNING"), false) << level.folder;
        EXPECT_EQ(p.field("Game_Manager.IS_TimeOVer"), true) << level.folder << ": the clock ran out";
        EXPECT_EQ(p.object("Lvl_Fail_Dialog", "active"), true) << level.folder;
        EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), false) << level.folder;
        EXPECT_EQ(p.pref("LEVEL_NUMBER"), level.index) << level.folder << ": a failure keeps the saved level";
        EXPECT_TRUE(p.has("Halvane Data String Fail :Level_1")) << level.folder;
        EXPECT_FALSE(p.has("Halvane Data String Complete :Level_1")) << level.folder;
    }
}

}  // namespace
}  // namespace fr::app
