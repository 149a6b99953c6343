// The shipped game path — Boot, then the loading screen, then the game scene — against the QA
// dev server (which accepts a tracking document only when its signature checks out): a won rolling level
// posts "Start" and "Complete", a lost one "Start" and "Fail", each signed with the configured key and
// carrying the display level ("Level_1-1" on a fresh store). The rolling level's own proving scripts are
// replayed after the boot and loading frames.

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

#include "app/app_main.hpp"
#include "platform/core/log.hpp"
#include "platform/net/json.hpp"
#include "qa_server.hpp"

namespace fr::app {
namespace {

constexpr const char* k_key = "Shipped-Key-16c!";

std::string source(const std::string& relative) {
    return std::string(FR_SOURCE_DIR) + "/" + relative;
}

/// The rolling level's proving scripts, wherever the level's folder keeps them.
std::string rolling_script(const std::string& name) {
    for (const char* dir : {"tests/levels/10_rolling/", "tests/fixtures/rolling/"})
        if (std::filesystem::exists(source(dir + name))) return dir + name;
    return "tests/levels/10_rolling/" + name;
}

class ShippedReports : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) / (std::string("fr_shipped_") + info->name());
        std::filesystem::remove_all(dir_);
        settings_.emplace(server_, k_key, dir_ / "config");
    }
    void TearDown() override {
        settings_.reset();
        std::filesystem::remove_all(dir_);
    }

    int run(std::vector<std::string> args, std::vector<std::string>* lines = nullptr) {
        std::ostringstream out, err;
        log::LogCapture capture;
        log::set_stdout_enabled(false);
        const int status = run_main(args, out, err);
        log::set_stdout_enabled(true);
        if (lines) *lines = capture.texts();
        EXPECT_EQ(status, 0) << err.str();
        return status;
    }

    /// Frames from the start of the run until the game scene has loaded (Boot and Loading).
    int frames_until_game(const std::string& data) {
        std::filesystem::path report = dir_ / "boot.json";
        run({"run", "--headless", "--assets", source("assets"), "--data-dir", data, "--seconds", "20",
             "--trace", "scene", "--until-log", "scene load Game", "--report", report.string()});
        std::ifstream in(report);
        const Json r = Json::parse(in);
        EXPECT_FALSE(r["until_log"]["frame"].is_null()) << "the game scene never loaded";
        return r["until_log"]["frame"].get<int>();
    }

    /// The script with every event moved later by `seconds`.
    std::string shifted(const std::string& script, double seconds) {
        std::ifstream in(source(script));
        Json j = Json::parse(in);
        for (auto& e : j["events"]) e["at"] = e["at"].get<double>() + seconds;
        const std::filesystem::path out = dir_ / std::filesystem::path(script).filename();
        std::ofstream(out) << j.dump();
        return out.string();
    }

    /// (evt, value) of every signed post the server accepted, in arrival order; none refused.
    std::vector<std::pair<std::string, std::string>> signed_events() {
        EXPECT_EQ(server_.rejections(), std::vector<std::string>{});
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& line : server_.events()) {
            const Json body = Json::parse(line);
            for (const auto& m : body["metrics"]) out.emplace_back(m["evt"], m["value"]);
        }
        return out;
    }

    void play_level_script(const std::string& script, const std::string& seconds) {
        const std::string data = (dir_ / "data").string();
        const int game_frame = frames_until_game(data + "-probe");
        const double offset = game_frame / 60.0;
        run({"run", "--headless", "--assets", source("assets"), "--data-dir", data, "--pref",
             "LEVEL_NUMBER=int:10", "--input", shifted(script, offset), "--seconds",
             std::to_string(std::stod(seconds) + offset)});
    }

    std::filesystem::path dir_;
    testing::QaServer server_{k_key};
    std::optional<testing::QaServerSettings> settings_;
};

TEST_F(ShippedReports, AWonLevelPostsStartAndCompleteSigned) {
    play_level_script(rolling_script("win.json"), "30");
    const auto events = signed_events();
    std::vector<std::pair<std::string, std::string>> levels;
    for (const auto& e : events)
        if (e.first != "ga_user") levels.push_back(e);
    EXPECT_EQ(levels, (std::vector<std::pair<std::string, std::string>>{{"Start", "Level_1-1"},
                                                                        {"Complete", "Level_1-1"}}));
}

TEST_F(ShippedReports, ALostLevelPostsStartAndFailSigned) {
    play_level_script(rolling_script("fail.json"), "26");
    std::vector<std::pair<std::string, std::string>> levels;
    for (const auto& e : signed_events())
        if (e.first != "ga_user") levels.push_back(e);
    EXPECT_EQ(levels, (std::vector<std::pair<std::string, std::string>>{{"Start", "Level_1-1"},
                                                                        {"Fail", "Level_1-1"}}));
}

}  // namespace
}  // namespace fr::app
