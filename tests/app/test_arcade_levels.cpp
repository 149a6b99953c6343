// The arcade environments of the game scene played through the headless runner in-process from
// their proofs (tests/levels/NN_name/): the tap runners on straight lanes (4) and on curved lanes
// (9) escape one at a time on green and fail on red; in the ragdoll level (11) three splashes win,
// and ragdolls thrown too quickly are hidden before they reach the water and never score.

#include <gtest/gtest.h>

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

struct Played {
    int status = -1;
    std::string err;
    std::vector<std::string> lines;
    Json report;

    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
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
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     (std::string("fr_arcade_") + info->name() + "_" + folder + "_" + script);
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
                                     "--field",    "Game_Manager.IS_TimeOVer",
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

}  // namespace

TEST(ArcadeLevels, EachWinScriptWinsAndEachFailScriptFails) {
    struct Case {
        int level;
        const char* folder;
        const char* script;
        const char* seconds;
        bool win;
        int score;
    } cases[] = {
        {4, "04_tap_runners", "win.json", "14", true, 3},
        {4, "04_tap_runners", "fail.json", "6", false, 0},
        {9, "09_tap_runners_curved", "win.json", "16", true, 5},
        {9, "09_tap_runners_curved", "fail.json", "8", false, 0},
        {11, "11_ragdolls_water", "win.json", "14", true, 3},
        {11, "11_ragdolls_water", "fail.json", "62", false, 1},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.folder) + "/" + c.script;
        Played p =
            play(c.level, c.folder, c.script, c.seconds, {"--object", "Env_" + std::to_string(c.level)});
        ASSERT_EQ(p.status, 0) << what << ": " << p.err;
        EXPECT_EQ(p.object("Env_" + std::to_string(c.level), "active"), true) << what;
        EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), c.win) << what;
        EXPECT_EQ(p.object("Lvl_Fail_Dialog", "active"), !c.win) << what;
        EXPECT_EQ(p.field("Game_Manager.Current_Score"), c.score) << what;
        EXPECT_EQ(p.pref("LEVEL_NUMBER"), c.win ? c.level + 1 : c.level) << what;
        if (!c.win) {
            EXPECT_EQ(p.field("Game_Manager.IS_TimeOVer"), true) << what << ": a red light or the clock";
        }
    }
}

TEST(ArcadeLevels, RunnersEscapeOneAtATimeOnGreenAndStopAtTheRedLine) {
    Played win = play(4, "04_tap_runners", "win.json", "14",
                      {"--field", "Lane4_Escapes:Runner_Escape_Counter.escapes", "--field",
                       "Lane4_Runner_0:Skat_Tap_Control.escaped"});
    ASSERT_EQ(win.status, 0) << win.err;
    EXPECT_EQ(win.field("Lane4_Escapes:Runner_Escape_Counter.escapes"), 3);
    EXPECT_EQ(win.field("Lane4_Runner_0:Skat_Tap_Control.escaped"), true);
    EXPECT_EQ(win.count("[trace] audio play BT_Tap_Sound"), 3);
    EXPECT_EQ(win.count("[trace] audio play Wrong_Tap"), 0) << "no runner was stopped";

    Played fail =
        play(4, "04_tap_runners", "fail.json", "6",
             {"--object", "Lane4_Runner_1", "--field", "Lane4_Runner_1:Skat_Tap_Control.IS_Running"});
    ASSERT_EQ(fail.status, 0) << fail.err;
    EXPECT_EQ(fail.field("Lane4_Runner_1:Skat_Tap_Control.IS_Running"), false);
    EXPECT_EQ(fail.count("[trace] audio play Wrong_Tap"), 1);
    const float z = fail.object("Lane4_Runner_1", "position")[2].get<float>();
    EXPECT_NEAR(z, -0.6f, 0.3f) << "it stopped where its front met the red line at z = 0";
}

TEST(ArcadeLevels, ARagdollHiddenBeforeItReachesTheWaterNeverScores) {
    const std::vector<std::string> more = {"--object",  "RagDoll_0", "--object",
                                           "RagDoll_3", "--field",   "RagDoll_Splash_Counter.splashes"};
    Played win = play(11, "11_ragdolls_water", "win.json", "14", more);
    ASSERT_EQ(win.status, 0) << win.err;
    EXPECT_EQ(win.field("RagDoll_Splash_Counter.splashes"), 3);
    EXPECT_EQ(win.object("RagDoll_0", "found"), false) << "removed 2 s after its splash";
    EXPECT_EQ(win.object("RagDoll_3", "found"), true) << "never thrown";

    Played fail = play(11, "11_ragdolls_water", "fail.json", "62", more);
    ASSERT_EQ(fail.status, 0) << fail.err;
    EXPECT_EQ(fail.field("RagDoll_Splash_Counter.splashes"), 1) << "only the last one reached the water";
    EXPECT_EQ(fail.object("RagDoll_0", "found"), true) << "hidden in the air: it never touched water";
    EXPECT_EQ(fail.object("RagDoll_0", "active"), false);
    EXPECT_EQ(fail.object("RagDoll_3", "found"), false) << "the one that splashed is removed";
}

}  // namespace fr::app
