// Every level's proofs: each folder tests/levels/NN_name/ holds win.json, an input script that wins
// environment NN of the game scene, and fail.json, one that fails it. Each script is played headless
// in the game scene with the saved level index set to NN, from a fresh data folder, and the report
// must show the outcome:
//   win.json:  the win dialog is up, the saved level index advanced (NN + 1, or 6 after the last
//              environment), the display number is 1 (it was 0);
//   fail.json: the fail dialog is up, the saved index is still NN, the display number unchanged.
// In both, environment NN is the one shown. An optional expect.json in the folder gives the run
// length and further report values:
//   {"win":  {"seconds": 30, "fields": {"Game_Manager.Current_Score": 2},
//             "objects": {"Gate": {"active": false}},
//             "log": {"Checkpoint!": 3, "[trace] audio play Win_Dialog": true,
//                     "[trace] audio play Fail_dialog": false}},
//    "fail": {"seconds": 26, "fields": {"Game_Manager.Check_Point_Life": 0}}}
// "seconds" defaults to 60; "fields" are --field queries with the exact JSON value wanted;
// "objects" are --object queries with the exact value wanted for each member named (found,
// active, position, rotation, label); "log" names whole log lines (audio is traced) with how
// often each appears: a number for exactly that many times, true for at least once, false for
// never. A new level needs a folder, no code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_test_support.hpp"

namespace fr::app::testing {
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

class LevelProofs : public ::testing::TestWithParam<LevelFolder> {};

TEST_P(LevelProofs, TheWinScriptWinsAndTheFailScriptFails) {
    const LevelFolder& level = GetParam();
    ASSERT_GE(level.index, 0) << "tests/levels/" << level.name
                              << ": a folder is named NN_name (NN the environment index)";
    const fs::path folder = k_source / "tests/levels" / level.name;
    const Json expect =
        fs::exists(folder / "expect.json") ? read_json_file(folder / "expect.json") : Json::object();

    // The scene as it starts at this level: the environment and the dialogs the controller names.
    GameRun setup =
        play_game(level.index, {"--frames", "0", "--field", "Game_Manager.All_Environment_Obj", "--field",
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
        for (auto it = want.begin(); it != want.end(); ++it)
            EXPECT_TRUE(it.key() == "seconds" || it.key() == "fields" || it.key() == "objects" ||
                        it.key() == "log")
                << "expect.json: \"" << outcome << "\" has an unknown entry \"" << it.key()
                << "\" (seconds, fields, objects, log)";
        std::vector<std::string> args = {
            "--input",  script.string(), "--seconds", Json(want.value("seconds", 60.0)).dump(),
            "--object", environment,     "--object",  win_dialog,
            "--object", fail_dialog};
        const Json fields = want.value("fields", Json::object());
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            args.push_back("--field");
            args.push_back(it.key());
        }
        const Json wanted_objects = want.value("objects", Json::object());
        for (auto it = wanted_objects.begin(); it != wanted_objects.end(); ++it) {
            args.push_back("--object");
            args.push_back(it.key());
        }
        GameRun r = play_game(level.index, args);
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
            EXPECT_EQ(r.field(it.key()), it.value()) << "--field " << it.key();
        for (auto it = wanted_objects.begin(); it != wanted_objects.end(); ++it)
            for (auto m = it.value().begin(); m != it.value().end(); ++m)
                EXPECT_EQ(r.object(it.key(), m.key().c_str()), m.value())
                    << "--object " << it.key() << " " << m.key();
        const Json log = want.value("log", Json::object());
        for (auto it = log.begin(); it != log.end(); ++it) {
            const int seen = r.count(it.key());
            if (it.value().is_boolean())
                EXPECT_EQ(seen > 0, it.value().get<bool>())
                    << "log line \"" << it.key() << "\" seen " << seen << " times";
            else
                EXPECT_EQ(seen, it.value().get<int>()) << "log line \"" << it.key() << "\"";
        }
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
}  // namespace fr::app::testing
