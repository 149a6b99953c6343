// Determinism: one level played twice with one seed and one input script gives the same world
// fingerprint after every frame (--state-hashes), and the fingerprint does move as the level plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Plays the game scene at `level` with `script` and returns the per-frame fingerprints.
std::string hashes_of(const Scratch& s, const std::string& tag, int level, const std::string& script,
                      const std::string& seed) {
    const std::string out = s.path("hashes_" + tag + ".txt");
    const RunResult r =
        run_app({"run", "--headless", "--assets", FR_SOURCE_DIR "/assets", "--scene", "Game", "--data-dir",
                 s.path("data_" + tag), "--pref", "LEVEL_NUMBER=int:" + std::to_string(level), "--input",
                 std::string(FR_SOURCE_DIR) + "/" + script, "--seconds", "12", "--seed", seed,
                 "--state-hashes", out});
    EXPECT_EQ(r.status, 0) << r.err;
    return read_all(out);
}

TEST(Determinism, ALevelPlayedTwiceWithOneSeedMatchesFrameByFrame) {
    struct Case {
        int level;
        const char* script;
    };
    // A rolling body on gravity sources, and jointed ragdolls falling into water.
    const bool moved =
        std::filesystem::exists(std::string(FR_SOURCE_DIR) + "/tests/levels/10_rolling/win.json");
    const char* rolling = moved ? "tests/levels/10_rolling/win.json" : "tests/fixtures/rolling/win.json";
    for (const Case c : {Case{10, rolling}, Case{11, "tests/levels/11_ragdolls_water/win.json"}}) {
        if (!std::filesystem::exists(std::string(FR_SOURCE_DIR) + "/" + c.script)) {
            ADD_FAILURE() << "missing proving script " << c.script;
            continue;
        }
        Scratch s;
        const std::string first = hashes_of(s, "a", c.level, c.script, "7");
        const std::string second = hashes_of(s, "b", c.level, c.script, "7");
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 12 * 60) << "one line per frame";
        EXPECT_EQ(first, second) << "level " << c.level << ": the runs part ways";
        std::set<std::string> distinct;
        std::istringstream lines(first);
        for (std::string frame, hash; lines >> frame >> hash;) distinct.insert(hash);
        EXPECT_GT(distinct.size(), 100u) << "level " << c.level << ": the fingerprint barely moves";
    }
}

}  // namespace
}  // namespace fr::app::testing
