// The tap-puzzle levels of the game scene (walker pens 0 and 6, lift halls 2 and 7) played
// through the headless runner in-process from their input scripts under tests/levels/NN_name/:
// each win script advances the saved level index, each fail script leaves it as it was, and the
// report shows how the attempt ended (pairs scored, lifts gone, the failing lift's load).

#include <gtest/gtest.h>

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

    Json pref(const std::string& key) const {
        for (const auto& e : report["prefs"])
            if (e["key"] == key) return e["value"];
        return nullptr;
    }
    Json field(const std::string& name) const { return report["fields"][name]; }
    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

/// Plays level `index` from a fresh store with tests/levels/`folder`/`script` for `seconds`.
Played play(int index, const std::string& folder, const std::string& script, const std::string& seconds,
            const std::vector<std::string>& more) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("fr_tap_" + folder + "_" + script);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "report.json").string();
    std::vector<std::string> args = {"run",        "--headless",
                                     "--assets",   source("assets"),
                                     "--scene",    "Game",
                                     "--data-dir", (dir / "data").string(),
                                     "--pref",     "LEVEL_NUMBER=int:" + std::to_string(index),
                                     "--input",    source("tests/levels/" + folder + "/" + script),
                                     "--seconds",  seconds,
                                     "--report",   report,
                                     "--field",    "Game_Manager.Current_Score",
                                     "--field",    "Game_Manager.IS_TimeOVer",
                                     "--field",    "Game_Manager.IS_GAME_RUNNING"};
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

struct Level {
    int index;
    const char* folder;
    const char* seconds;  ///< long enough for the win's saved progress, or the failure's dialog
    int target;           ///< pairs or lifts
};

const Level k_levels[] = {
    {0, "00_walker_pen", "8", 3},
    {2, "02_lifts", "8", 2},
    {6, "06_walker_pen_harder", "8", 5},
    {7, "07_lifts_harder", "10", 3},
};

class TapPuzzleLevel : public ::testing::TestWithParam<Level> {};

}  // namespace

TEST_P(TapPuzzleLevel, TheWinScriptAdvancesTheSavedLevel) {
    const Level& l = GetParam();
    Played p = play(l.index, l.folder, "win.json", l.seconds, {});
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_FALSE(p.report.is_null());
    EXPECT_EQ(p.pref("LEVEL_NUMBER"), l.index + 1);
    EXPECT_EQ(p.pref("_DISPLAY_LEVEL_NUMBER"), 1);
    EXPECT_EQ(p.field("Game_Manager.Current_Score"), l.target) << "every pair matched, every lift gone";
    EXPECT_EQ(p.field("Game_Manager.IS_GAME_RUNNING"), false);
    EXPECT_TRUE(p.has("Halvane Data String Complete :Level_1"));
}

TEST_P(TapPuzzleLevel, TheFailScriptLeavesTheSavedLevel) {
    const Level& l = GetParam();
    const bool walkers = l.index == 0 || l.index == 6;
    // Walker pens fail only by the clock (30 s and 25 s); lift halls by a lift's load.
    Played p = play(l.index, l.folder, "fail.json", walkers ? "32" : l.seconds, {});
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_FALSE(p.report.is_null());
    EXPECT_EQ(p.pref("LEVEL_NUMBER"), l.index) << "a failure keeps the saved level";
    EXPECT_TRUE(p.pref("_DISPLAY_LEVEL_NUMBER").is_null());
    EXPECT_EQ(p.field("Game_Manager.IS_GAME_RUNNING"), false);
    EXPECT_EQ(p.field("Game_Manager.IS_TimeOVer"), walkers) << "the clock, or a lift";
    EXPECT_EQ(p.field("Game_Manager.Current_Score"), 0);
    EXPECT_TRUE(p.has("Halvane Data String Fail :Level_1"));
}

INSTANTIATE_TEST_SUITE_P(Levels, TapPuzzleLevel, ::testing::ValuesIn(k_levels),
                         [](const auto& level) { return std::string(level.param.folder).substr(3); });

TEST(TapPuzzleLevels, TheFailingLiftsShowWhatFailedThem) {
    struct Case {
        int index;
        const char* folder;
        const char* lift;
        int kg;
        int people;
    };
    const Case cases[] = {
        {2, "02_lifts", "Lift_A", 110, 2},         // 60 + 50 overloads 100
        {7, "07_lifts_harder", "Lift7_B", 80, 4},  // a fourth passenger without filling 90
    };
    for (const Case& c : cases) {
        const std::string lift = std::string(c.lift) + ":Lift_Click_CHK.";
        Played p =
            play(c.index, c.folder, "fail.json", "8",
                 {"--field", lift + "Current_KG", "--field", lift + "people", "--field", lift + "departed"});
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.field(lift + "Current_KG"), c.kg) << c.folder;
        EXPECT_EQ(p.field(lift + "people"), c.people) << c.folder;
        EXPECT_EQ(p.field(lift + "departed"), false) << c.folder;
    }
}

TEST(TapPuzzleLevels, WalkersStayInsideTheirPenForTheWholeClock) {
    // The pen of level 0 is 4.6 × 7 m around (0, −0.5); nobody is tapped, the clock runs out.
    const std::vector<std::string> walkers = {"Walker_1a", "Walker_1b", "Walker_2a",
                                              "Walker_2b", "Walker_3a", "Walker_3b"};
    std::vector<std::string> objects;
    for (const auto& w : walkers) objects.insert(objects.end(), {"--object", w});
    Played p = play(0, "00_walker_pen", "fail.json", "31", objects);
    ASSERT_EQ(p.status, 0) << p.err;
    for (const auto& f : walkers) {
        const Json pos = p.report["objects"][f]["position"];
        ASSERT_TRUE(pos.is_array()) << f << ": " << p.report["objects"].dump();
        EXPECT_LT(std::abs(pos[0].get<float>()), 2.3f) << f;
        EXPECT_LT(std::abs(pos[2].get<float>() + 0.5f), 3.5f) << f;
    }
}

}  // namespace fr::app
