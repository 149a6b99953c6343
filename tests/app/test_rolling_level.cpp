// The rolling-body level of the game scene (environment 10) played through the headless runner
// in-process from its proofs under tests/levels/10_rolling. That the win script wins (both fruits,
// every spawn point, the camera turn, the pickups' sounds, the ball made static) and the fail
// script loses every life in the death zone is checked by test_level_proofs.cpp (expect.json);
// this file checks the coin total on top of a stored one, the state mid-play, where the ball and
// camera end up, and that a run replays exactly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

/// Track fruits of the other rolling environments (3, 12, 13), which --count sees too.
constexpr int k_other_levels_fruits = 13;

/// Plays the rolling level with its `script` for `seconds`, reading the ball, the coins and the camera.
GameRun play(const std::string& script, const std::string& seconds, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--input",   level_script("10_rolling", script),
                                     "--seconds", seconds,
                                     "--field",   "Rolling_Player:MovingSphere.Fruit_ID",
                                     "--field",   "GameManager.coins",
                                     "--count",   "Track_Fruit_Collect",
                                     "--object",  "Coin_Text",
                                     "--object",  "Rolling_Player",
                                     "--object",  "Rolling_Camera"};
    args.insert(args.end(), more.begin(), more.end());
    return play_game(10, args);
}

TEST(RollingLevel, TheWinAddsItsCoinsToTheStoredTotalAndEndsPastTheFinish) {
    // A stored coin total from earlier play: the pickups add to it.
    GameRun p = play("win.json", "30", {"--pref", "COINS=int:100"});
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_FALSE(p.report.is_null());

    // Four coins (20 each) and two fruits (50 each) on top of the stored 100.
    EXPECT_EQ(p.pref("COINS"), 280);
    EXPECT_EQ(p.object("Coin_Text", "label"), "280");
    EXPECT_EQ(p.field("GameManager.coins"), 280) << "the counter's run-time total";
    // The count covers the whole scene: the other rolling levels (environments 3, 12 and 13) hold
    // 4 + 3 + 3 fruits of their own.
    EXPECT_EQ(p.report["counts"]["Track_Fruit_Collect"], 2 + k_other_levels_fruits)
        << "the two matched fruits are gone";

    EXPECT_GT(p.object("Rolling_Player", "position")[0].get<float>(), 24.0f) << "past the finish line";
    const float camera_yaw = p.object("Rolling_Camera", "rotation")[1].get<float>();
    EXPECT_GT(camera_yaw, 45.0f) << "the camera looks along the second leg (+x)";
    EXPECT_LT(camera_yaw, 135.0f);

    // The same script and seed give the same report.
    GameRun again = play("win.json", "30", {"--pref", "COINS=int:100"});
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
        GameRun p = play("win.json", m.seconds,
                         {"--field", "Rolling_Player:RigidBody.velocity", "--field",
                          "Push_Box:RigidBody.isSleeping", "--field", "Rolling_Player:RigidBody.isSleeping",
                          "--field", "Coin_Effect_1:ParticleEffect.isPlaying", "--field",
                          "AudioListener.masterVolume", "--field", "Rolling_Player:MovingSphere.enabled"});
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.field("Rolling_Player:MovingSphere.Fruit_ID"), m.fruit) << m.seconds;
        EXPECT_EQ(p.field("GameManager.coins"), m.coins) << m.seconds;
        EXPECT_EQ(p.report["counts"]["Track_Fruit_Collect"], m.fruits_left + k_other_levels_fruits)
            << m.seconds;
        EXPECT_EQ(p.field("Rolling_Player:RigidBody.velocity")[2].get<float>() > 2.0f, m.rolling)
            << m.seconds;
        EXPECT_EQ(p.field("Rolling_Player:RigidBody.isSleeping"), false) << m.seconds;
        EXPECT_EQ(p.field("Push_Box:RigidBody.isSleeping"), m.box_asleep)
            << m.seconds << ": the box settles in 2 s";
        EXPECT_EQ(p.field("Coin_Effect_1:ParticleEffect.isPlaying"), m.coin_effect_playing) << m.seconds;
        EXPECT_EQ(p.field("AudioListener.masterVolume"), 0.5) << "sound on: the game's master volume";
        EXPECT_EQ(p.field("Rolling_Player:MovingSphere.enabled"), true);
    }
}

TEST(RollingLevel, AfterTheLastFallTheBallIsBackAtTheStartCheckpoint) {
    GameRun p = play("fail.json", "26");
    ASSERT_EQ(p.status, 0) << p.err;
    const Json at = p.object("Rolling_Player", "position");
    ASSERT_TRUE(at.is_array()) << p.report_text;
    EXPECT_NEAR(at[0].get<float>(), 0, 0.5) << "back on the track at the start checkpoint";
    EXPECT_NEAR(at[2].get<float>(), 0, 0.5);
}

}  // namespace
}  // namespace fr::app::testing
