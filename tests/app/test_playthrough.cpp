// The whole game, played through as a new player would: from a fresh data folder, one session per
// level, each starting the app at the first scene and the loading screen, every environment in
// order, each won with its own proving script (tests/levels/NN_name/win.json) on one store, until
// the cycle brings the saved index back to 6. The QA dev server receives every level's start and
// win, signed; the store holds the coins earned.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/app_main.hpp"
#include "platform/core/log.hpp"
#include "platform/net/json.hpp"
#include "qa_server.hpp"

namespace fr::app {
namespace {

namespace fs = std::filesystem;
constexpr const char* k_key = "Playthrough-16c!";

std::string source(const std::string& relative) {
    return std::string(FR_SOURCE_DIR) + "/" + relative;
}

/// The proving folder of environment `index` (tests/levels/NN_name), or "" when there is none.
std::string level_folder(int index) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d_", index);
    const fs::path levels = source("tests/levels");
    if (!fs::exists(levels)) return {};
    for (const auto& e : fs::directory_iterator(levels))
        if (e.is_directory() && e.path().filename().string().rfind(prefix, 0) == 0) return e.path().string();
    return {};
}

/// Seconds the win script needs (its folder's expect.json), else a minute.
double win_seconds(const std::string& folder) {
    std::ifstream in(folder + "/expect.json");
    if (!in) return 60;
    const Json e = Json::parse(in, nullptr, false);
    if (e.is_object() && e.contains("win") && e["win"].contains("seconds"))
        return e["win"]["seconds"].get<double>();
    return 60;
}

class Playthrough : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per process: another build's suite may run this test at the same time.
        dir_ = fs::path(::testing::TempDir()) / ("fr_playthrough_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        settings_.emplace(server_, k_key, dir_ / "config");
    }
    void TearDown() override {
        settings_.reset();
        fs::remove_all(dir_);
    }

    /// Runs the game headless; the report as JSON.
    Json run(std::vector<std::string> args) {
        const fs::path report = dir_ / "report.json";
        args.insert(args.begin(),
                    {"run", "--headless", "--assets", source("assets"), "--report", report.string()});
        std::ostringstream out, err;
        log::LogCapture capture;
        log::set_stdout_enabled(false);
        const int status = run_main(args, out, err);
        log::set_stdout_enabled(true);
        EXPECT_EQ(status, 0) << err.str();
        std::ifstream in(report);
        return status == 0 ? Json::parse(in) : Json();
    }

    static Json pref(const Json& report, const std::string& key) {
        for (const auto& e : report["prefs"])
            if (e["key"] == key) return e["value"];
        return nullptr;
    }

    /// The script moved later by `seconds`, written beside the run.
    std::string shifted(const std::string& script, double seconds) {
        std::ifstream in(script);
        Json j = Json::parse(in);
        for (auto& e : j["events"]) e["at"] = e["at"].get<double>() + seconds;
        const fs::path out = dir_ / "shifted.json";
        std::ofstream(out) << j.dump();
        return out.string();
    }

    fs::path dir_;
    testing::QaServer server_{k_key};
    std::optional<testing::QaServerSettings> settings_;
};

// The playthrough's store lives under a fixed folder name; another checkout's suite running the
// same test at the same moment must not share (and delete) it.
TEST(PlaythroughScratch, TheTemporaryFolderBelongsToThisTestProcess) {
    const fs::path temp = fs::temp_directory_path();
    EXPECT_EQ(::testing::TempDir(), temp.string() + "/") << "both temporary folders are the same one";
    EXPECT_EQ(temp.filename().string().rfind("fr-test-", 0), 0u) << temp;
    EXPECT_TRUE(fs::is_directory(temp)) << temp;
}

TEST_F(Playthrough, EveryEnvironmentInOrderFromAFreshStoreUntilTheCycleReturnsToSix) {
    const std::string data = (dir_ / "data").string();
    fs::create_directories(data);
    int environments = 0;
    // Every session starts the app as a player does: Boot, the loading screen, then the game. How
    // many frames that takes is measured on a copy of the store as it stands (the probe stops when
    // the game scene loads, before any level starts).
    const auto frames_to_game = [&]() {
        const fs::path probe_dir = dir_ / "probe";
        fs::remove_all(probe_dir);
        fs::copy(data, probe_dir, fs::copy_options::recursive);
        const Json probe =
            run({"--data-dir", probe_dir.string(), "--seconds", "20", "--trace", "scene", "--until-log",
                 "scene load Game", "--field", "Game_Manager.All_Environment_Obj"});
        EXPECT_FALSE(probe["until_log"]["frame"].is_null()) << "the game scene never loaded";
        environments = static_cast<int>(probe["fields"]["Game_Manager.All_Environment_Obj"].size());
        return probe["until_log"]["frame"].is_null() ? 0 : probe["until_log"]["frame"].get<int>();
    };
    frames_to_game();
    ASSERT_GE(environments, 12);

    int coins_before = 0;
    for (int index = 0; index < environments; ++index) {
        const std::string folder = level_folder(index);
        ASSERT_FALSE(folder.empty()) << "environment " << index
                                     << " has no proving folder under tests/levels";
        const std::string win = folder + "/win.json";
        const double seconds = win_seconds(folder);
        const double offset = frames_to_game() / 60.0;
        const Json report = run({"--data-dir", data, "--input", shifted(win, offset), "--seconds",
                                 std::to_string(seconds + offset)});
        const int expected_next = index + 1 < environments ? index + 1 : 6;
        EXPECT_EQ(pref(report, "LEVEL_NUMBER"), expected_next)
            << "after winning environment " << index << " (" << folder << ")";
        EXPECT_EQ(pref(report, "_DISPLAY_LEVEL_NUMBER"), index + 1) << "after environment " << index;
        const Json coins = pref(report, "COINS");
        const int now = coins.is_number() ? coins.get<int>() : 0;
        EXPECT_GE(now, coins_before) << "coins never go down";
        coins_before = now;
        if (HasFailure()) break;  // the rest of the store would be off
    }
    RecordProperty("coins", coins_before);

    // Every level's start and win reached the tracking service, signed, in order.
    EXPECT_EQ(server_.rejections(), std::vector<std::string>{});
    std::vector<std::string> reported, expected;
    for (const auto& line : server_.events()) {
        const Json document = Json::parse(line);
        for (const auto& m : document["metrics"])
            if (m["evt"] != "ga_user")
                reported.push_back(m["evt"].get<std::string>() + " " + m["value"].get<std::string>());
    }
    for (int n = 1; n <= environments; ++n) {
        expected.push_back("Start Level_" + std::to_string(n) + "-1");
        expected.push_back("Complete Level_" + std::to_string(n) + "-1");
    }
    EXPECT_EQ(reported, expected);
    std::cout << "playthrough: " << environments << " environments won, " << coins_before << " coins\n";
}

}  // namespace
}  // namespace fr::app
