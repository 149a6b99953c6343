// The rolling-body level of the game scene (environment 10) played through the headless runner
// in-process, from the two input scripts under tests/levels/10_rolling: one wins the level from the
// start tap, the other rolls the ball into the death zone until the lives run out. The reports
// show the saved progress, the coin total and the dialogs; the log shows the checkpoints and the
// camera turns.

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

constexpr const char* k_rolling_level = "LEVEL_NUMBER=int:10";
/// Track fruits of the other rolling environments (3, 12, 13), which --count sees too.
constexpr int k_other_levels_fruits = 13;

std::string source(const std::string& relative) {
    return std::string(FR_SOURCE_DIR) + "/" + relative;
}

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
    Json object(const std::string& name, const char* member) const { return report["objects"][name][member]; }
};

/// Plays the game scene at the rolling level with `script` for `seconds`, on a fresh store.
Played play(const std::string& script, const std::string& seconds, std::vector<std::string> more = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / (std::string("fr_rolling_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "report.json").string();
    std::vector<std::string> args = {"run",        "--headless",
                                     "--assets",   source("assets"),
                                     "--scene",    "Game",
                                     "--data-dir", (dir / "data").string(),
                                     "--pref",     k_rolling_level,
                                     "--input",    source("tests/levels/10_rolling/" + script),
                                     "--seconds",  seconds,
                                     "--trace",    "audio",
                                     "--report",   report,
                                     "--field",    "Game_Manager.Current_Score",
                                     "--field",    "Game_Manager.Check_Point_Life",
                                     "--field",    "Game_Manager.IS_GAME_RUNNING",
                                     "--field",    "Rolling_Player:RigidBody.isKinematic",
                                     "--field",    "Rolling_Player:MovingSphere.Fruit_ID",
                                     "--field",    "GameManager.coins",
                                     "--count",    "Track_Fruit_Collect",
                                     "--object",   "Env_10",
                                     "--object",   "LVL_Compl_Dialog",
                                     "--object",   "Lvl_Fail_Dialog",
                                     "--object",   "Coin_Text",
                                     "--object",   "Rolling_Player",
                                     "--object",   "Rolling_Camera"};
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
    p.report_text = text.str();
    if (!p.report_text.empty()) p.report = Json::parse(p.report_text);
    return p;
}

TEST(RollingLevel, TheWinScriptCompletesTheLevelAndTheReportShowsProgressAndCoins) {
    // A stored coin total from earlier play: the pickups add to it.
    Played p = play("win.json", "30", {"--pref", "COINS=int:100"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.has("[trace] audio play Checkpoint")) << "a checkpoint passed during play chimes";
    ASSERT_FALSE(p.report.is_null());

    EXPECT_EQ(p.object("Env_10", "active"), true);
    EXPECT_EQ(p.report["fields"]["Game_Manager.Current_Score"], 2) << "both matching fruits";
    EXPECT_EQ(p.report["fields"]["Game_Manager.Check_Point_Life"], 5) << "no life lost";
    EXPECT_EQ(p.report["fields"]["Game_Manager.IS_GAME_RUNNING"], false);
    EXPECT_EQ(p.report["fields"]["Rolling_Player:RigidBody.isKinematic"], true) << "static after the finish";
    EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), true);
    EXPECT_EQ(p.object("Lvl_Fail_Dialog", "active"), false);

    // The advanced level index and display number, and the coin total: four coins (20 each) and
    // two fruits (50 each) on top of the stored 100.
    EXPECT_EQ(p.pref("LEVEL_NUMBER"), 11);
    EXPECT_EQ(p.pref("_DISPLAY_LEVEL_NUMBER"), 1);
    EXPECT_EQ(p.pref("COINS"), 280);
    EXPECT_EQ(p.object("Coin_Text", "label"), "280");
    EXPECT_EQ(p.report["fields"]["GameManager.coins"], 280) << "the counter's run-time total";
    EXPECT_EQ(p.report["fields"]["Rolling_Player:MovingSphere.Fruit_ID"], 2)
        << "apple, then orange, then the third fruit";
    // The count covers the whole scene: the other rolling levels (environments 3, 12 and 13) hold
    // 4 + 3 + 3 fruits of their own.
    EXPECT_EQ(p.report["counts"]["Track_Fruit_Collect"], 2 + k_other_levels_fruits)
        << "the two matched fruits are gone";

    // On the way: the three spawn points, the camera turned by the zone at the corner, the
    // pickups' sounds, the win sound.
    EXPECT_EQ(p.count("Checkpoint!"), 3);
    EXPECT_TRUE(p.has("Rot Val :90"));
    EXPECT_TRUE(p.has("call : (0.00, 90.00, 0.00)"));
    EXPECT_TRUE(p.has("Check ROT : (0.00, 90.00, 0.00)"));
    EXPECT_EQ(p.count("[trace] audio play Coin_Collect"), 4);
    EXPECT_EQ(p.count("[trace] audio play Fruit_Collect"), 2);
    EXPECT_TRUE(p.has("[trace] audio play Win_Dialog"));
    EXPECT_FALSE(p.has("[trace] audio play Fail_dialog"));
    EXPECT_GT(p.object("Rolling_Player", "position")[0].get<float>(), 24.0f) << "past the finish line";
    const float camera_yaw = p.object("Rolling_Camera", "rotation")[1].get<float>();
    EXPECT_GT(camera_yaw, 45.0f) << "the camera looks along the second leg (+x)";
    EXPECT_LT(camera_yaw, 135.0f);

    // The same script and seed give the same report.
    Played again = play("win.json", "30", {"--pref", "COINS=int:100"});
    EXPECT_EQ(again.report_text, p.report_text);
}

TEST(RollingLevel, RunTimeStateIsReadableMidPlay) {
    // Read at three moments of the win script: resting before the start tap; rolling with the
    // first coin's effect playing; after the apple turned the ball into the next fruit.
    struct Moment {
        const char* seconds;
        int fruit, coins, fruits_left;
        bool rolling, coin_effect_playing, box_asleep;
    } moments[] = {
        {"0.1", 0, 0, 4, false, false, false},
        {"2", 0, 20, 4, true, true, false},
        {"3", 1, 70, 3, true, false, true},
    };
    for (const Moment& m : moments) {
        Played p = play("win.json", m.seconds,
                        {"--field", "Rolling_Player:RigidBody.velocity", "--field",
                         "Push_Box:RigidBody.isSleeping", "--field", "Rolling_Player:RigidBody.isSleeping",
                         "--field", "Coin_Effect_1:ParticleEffect.isPlaying", "--field",
                         "AudioListener.masterVolume", "--field", "Rolling_Player:MovingSphere.enabled"});
        ASSERT_EQ(p.status, 0) << p.err;
        const Json& f = p.report["fields"];
        EXPECT_EQ(f["Rolling_Player:MovingSphere.Fruit_ID"], m.fruit) << m.seconds;
        EXPECT_EQ(f["GameManager.coins"], m.coins) << m.seconds;
        EXPECT_EQ(p.report["counts"]["Track_Fruit_Collect"], m.fruits_left + k_other_levels_fruits)
            << m.seconds;
        EXPECT_EQ(f["Rolling_Player:RigidBody.velocity"][2].get<float>() > 2.0f, m.rolling) << m.seconds;
        EXPECT_EQ(f["Rolling_Player:RigidBody.isSleeping"], false) << m.seconds;
        EXPECT_EQ(f["Push_Box:RigidBody.isSleeping"], m.box_asleep)
            << m.seconds << ": the box settles in 2 s";
        EXPECT_EQ(f["Coin_Effect_1:ParticleEffect.isPlaying"], m.coin_effect_playing) << m.seconds;
        EXPECT_EQ(f["AudioListener.masterVolume"], 0.5) << "sound on: the game's master volume";
        EXPECT_EQ(f["Rolling_Player:MovingSphere.enabled"], true);
    }
}

TEST(RollingLevel, TheFailScriptLosesEveryLifeInTheDeathZone) {
    Played p = play("fail.json", "26");
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_FALSE(p.report.is_null());

    EXPECT_EQ(p.report["fields"]["Game_Manager.Check_Point_Life"], 0);
    EXPECT_EQ(p.report["fields"]["Game_Manager.Current_Score"], 0);
    EXPECT_EQ(p.report["fields"]["Game_Manager.IS_GAME_RUNNING"], false);
    EXPECT_EQ(p.report["fields"]["Rolling_Player:RigidBody.isKinematic"], true)
        << "made static by the failure";
    EXPECT_EQ(p.object("Lvl_Fail_Dialog", "active"), true);
    EXPECT_EQ(p.object("LVL_Compl_Dialog", "active"), false);
    EXPECT_EQ(p.pref("LEVEL_NUMBER"), 10) << "a failure keeps the saved level";
    EXPECT_TRUE(p.pref("_DISPLAY_LEVEL_NUMBER").is_null());
    EXPECT_EQ(p.object("Coin_Text", "label"), "0");

    // Five returns to the start checkpoint, each turning the camera back to its yaw 0.
    EXPECT_EQ(p.count("Rot Val :0"), 5);
    EXPECT_EQ(p.count("[trace] audio play Death_Fall"), 5) << "every fall is heard (and shakes the camera)";
    EXPECT_TRUE(p.has("[trace] audio play Fail_dialog"));
    EXPECT_FALSE(p.has("[trace] audio play Win_Dialog"));
    const Json at = p.object("Rolling_Player", "position");
    EXPECT_NEAR(at[0].get<float>(), 0, 0.5) << "back on the track at the start checkpoint";
    EXPECT_NEAR(at[2].get<float>(), 0, 0.5);
}

}  // namespace
}  // namespace fr::app
