// Every level's proofs: each folder tests/levels/NN_name/ holds win.json, an input script that wins
// environment NN of the game scene, and fail.json, one that fails it. Each script is played headless
// in the game scene with the saved level index set to NN, from a fresh data folder, and the report
// must show the outcome:
//   win.json:  the win dialog is up, the saved level index advanced (NN + 1, or 6 after the last
//              environment), the display number is 1 (it was 0);
//   fail.json: the fail dialog is up, the saved index is still NN, the display number unchanged.
// In both, environment NN is the one shown. An optional expect.json in the folder gives the run
// length and further report values:
//   {"win":  {"seconds": 30, "fields": {"Game_Manager.Current_Score": 2}},
//    "fail": {"seconds": 26, "fields": {"Game_Manager.Check_Point_Life": 0}}}
// ("seconds" defaults to 60; "fields" are --field queries with the exact JSON value wanted.)
// A new level needs a folder, no code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

namespace fs = std::filesystem;

const fs::path k_source = FR_SOURCE_DIR;

struct LevelFolder {
    std::string name;  // "10_rolling"
    int index = -1;    // 10
};

std::vector<LevelFolder> level_folders() {
    std::vector<LevelFolder> out;
    for (const auto& entry : fs::directory_iterator(k_source / "tests/levels")) {
        if (!entry.is_directory()) continue;
        LevelFolder f;
        f.name = entry.path().filename().string();
        std::size_t digits = 0;
        while (digits < f.name.size() && std::isdigit(static_cast<unsigned char>(f.name[digits]))) ++digits;
        if (digits > 0 && digits < f.name.size() && f.name[digits] == '_')
            f.index = std::stoi(f.name.substr(0, digits));
        out.push_back(f);
    }
    std::sort(out.begin(), out.end(),
              [](const LevelFolder& a, const LevelFolder& b) { return a.name < b.name; });
    return out;
}

Json read_json_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().empty() ? Json() : Json::parse(text.str());
}

struct Played {
    int status = -1;
    std::string err;
    Json report;
    Json pref(const std::string& key) const {
        for (const auto& e : report["prefs"])
            if (e["key"] == key) return e["value"];
        return nullptr;
    }
};

/// Plays the game scene at level `index` on a fresh data folder and returns the report.
Played play(const std::string& tag, int index, std::vector<std::string> more) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("fr_level_proof_" + tag);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> args = {"run",        "--headless",
                                     "--assets",   (k_source / "assets").string(),
                                     "--scene",    "Game",
                                     "--data-dir", (dir / "data").string(),
                                     "--pref",     "LEVEL_NUMBER=int:" + std::to_string(index),
                                     "--report",   (dir / "report.json").string()};
    args.insert(args.end(), more.begin(), more.end());
    Played r;
    std::ostringstream out, err;
    log::LogCapture capture;  // keeps the game's log out of the test output
    log::set_stdout_enabled(false);
    r.status = run_main(args, out, err);
    log::set_stdout_enabled(true);
    r.err = err.str();
    r.report = read_json_file(dir / "report.json");
    fs::remove_all(dir);
    return r;
}

class LevelProofs : public ::testing::TestWithParam<LevelFolder> {};

TEST_P(LevelProofs, TheWinScriptWinsAndTheFailScriptFails) {
    const LevelFolder& level = GetParam();
    ASSERT_GE(level.index, 0) << "tests/levels/" << level.name
                              << ": a folder is named NN_name (NN the environment index)";
    const fs::path folder = k_source / "tests/levels" / level.name;
    const Json expect =
        fs::exists(folder / "expect.json") ? read_json_file(folder / "expect.json") : Json::object();

    // The scene as it starts at this level: the environment and the dialogs the controller names.
    Played setup = play(level.name + "_setup", level.index,
                        {"--frames", "0", "--field", "Game_Manager.All_Environment_Obj", "--field",
                         "Game_Manager.LVL_Compl_Dialog", "--field", "Game_Manager.Lvl_Fail_Dialog"});
    ASSERT_EQ(setup.status, 0) << setup.err;
    const Json environments = setup.report["fields"]["Game_Manager.All_Environment_Obj"];
    ASSERT_LT(static_cast<std::size_t>(level.index), environments.size())
        << level.name << ": the game scene has no environment " << level.index;
    const std::string environment = environments[static_cast<std::size_t>(level.index)].get<std::string>();
    const std::string win_dialog = setup.report["fields"]["Game_Manager.LVL_Compl_Dialog"].get<std::string>();
    const std::string fail_dialog = setup.report["fields"]["Game_Manager.Lvl_Fail_Dialog"].get<std::string>();
    const int count = static_cast<int>(environments.size());
    const int advanced = level.index < count - 1 ? level.index + 1 : 6;

    for (const std::string outcome : {"win", "fail"}) {
        SCOPED_TRACE("tests/levels/" + level.name + "/" + outcome + ".json");
        const fs::path script = folder / (outcome + ".json");
        ASSERT_TRUE(fs::exists(script)) << "every level folder holds win.json and fail.json";
        const Json want = expect.value(outcome, Json::object());
        std::vector<std::string> args = {
            "--input",  script.string(), "--seconds", Json(want.value("seconds", 60.0)).dump(),
            "--object", environment,     "--object",  win_dialog,
            "--object", fail_dialog};
        const Json fields = want.value("fields", Json::object());
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            args.push_back("--field");
            args.push_back(it.key());
        }
        Played r = play(level.name + "_" + outcome, level.index, args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json& objects = r.report["objects"];
        EXPECT_EQ(objects[environment]["active"], true) << "environment " << level.index << " is shown";
        if (outcome == "win") {
            EXPECT_EQ(objects[win_dialog]["active"], true) << "the win dialog is up";
            EXPECT_EQ(objects[fail_dialog]["active"], false);
            EXPECT_EQ(r.pref("LEVEL_NUMBER"), advanced) << "the saved level index advanced";
            EXPECT_EQ(r.pref("_DISPLAY_LEVEL_NUMBER"), 1) << "the display number went up by one";
        } else {
            EXPECT_EQ(objects[fail_dialog]["active"], true) << "the fail dialog is up";
            EXPECT_EQ(objects[win_dialog]["active"], false);
            EXPECT_EQ(r.pref("LEVEL_NUMBER"), level.index) << "a failure keeps the saved level";
            EXPECT_TRUE(r.pref("_DISPLAY_LEVEL_NUMBER").is_null()) << "and the display number";
        }
        for (auto it = fields.begin(); it != fields.end(); ++it)
            EXPECT_EQ(r.report["fields"][it.key()], it.value()) << "--field " << it.key();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelProofs, ::testing::ValuesIn(level_folders()),
                         [](const ::testing::TestParamInfo<LevelFolder>& param) {
                             std::string name = "Level_" + param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace fr::app
