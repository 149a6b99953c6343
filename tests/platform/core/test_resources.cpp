/*
 * Checks how JSON resources are found under a run's resources folder and what is logged when they
 * are not loaded. The fixture gives each test a temporary folder tree, a run pointed at it and a
 * log capture, so the number and wording of log lines are tested along with the result. An absent
 * file is silent, while a malformed file, a refused path or a directory logs one error. Loops over
 * cases clear the capture before each load, because they count its lines.
 */
#include "platform/core/resources.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"

namespace fr::resources {
namespace {

namespace fs = std::filesystem;

class Resources : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fr_resources_XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // buffer, and dir_ can be set only after it.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        run_.set_assets_dir(dir_ / "assets");
        write("Halvane/HVAdSettings.json", R"({"zeta": 1, "alpha": {"unit": "banner"}, "mid": [1, 2]})");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // An empty base means the default resources folder. Binary mode keeps the bytes as given,
    // which the line and column checks count on, and the temporary stream closes at the end of its
    // statement, so the file is complete before the next load.
    void write(const std::string& rel, const std::string& text, const fs::path& base = {}) {
        fs::path file = (base.empty() ? dir_ / "assets" / "resources" : base) / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path root() const { return run_.resources_root(); }

    fs::path dir_;
    RunContext run_;
    log::LogCapture capture_;
};

TEST_F(Resources, LoadsJsonByPathKeepingMemberOrder) {
    EXPECT_EQ(root(), dir_ / "assets" / "resources");
    auto doc = load_json(run_, "Halvane/HVAdSettings");
    ASSERT_TRUE(doc.has_value());
    std::vector<std::string> keys;
    for (auto it = doc->begin(); it != doc->end(); ++it) keys.push_back(it.key());
    // A JSON type that sorts its members would give alpha, mid, zeta.
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ((*doc)["alpha"]["unit"], "banner");
    EXPECT_TRUE(capture_.lines().empty());
}

TEST_F(Resources, RootFollowsTheAssetsDirUnlessSet) {
    write("Debug/HVDebugSettings.json", R"({"logging": true})", dir_ / "other" / "resources");
    run_.set_assets_dir(dir_ / "other");
    EXPECT_EQ(root(), dir_ / "other" / "resources");
    EXPECT_TRUE(load_json(run_, "Debug/HVDebugSettings").has_value());
    // This file exists only under the first assets folder, so finding it here would mean the old
    // root was still in use.
    EXPECT_FALSE(load_json(run_, "Halvane/HVAdSettings").has_value());

    run_.set_resources_root(dir_ / "assets" / "resources");
    EXPECT_TRUE(load_json(run_, "Halvane/HVAdSettings").has_value());
    // An empty path drops the explicit root, and the root follows the assets folder again.
    run_.set_resources_root({});
    EXPECT_EQ(root(), dir_ / "other" / "resources");
}

TEST_F(Resources, AbsentIsQuiet) {
    EXPECT_FALSE(load_json(run_, "Halvane/Missing").has_value());
    EXPECT_FALSE(load_json(run_, "Nowhere/AtAll").has_value());
    EXPECT_TRUE(capture_.lines().empty());
}

TEST_F(Resources, MalformedNamesFileLineAndColumn) {
    write("Broken.json", "{\n  \"a\": tru,\n}");
    write("Empty.json", "");
    write("Cut.json", "{\"a\": [1, 2");
    struct Case {
        const char* path;
        std::string where;
    };
    // Columns count from 1. In the second line of Broken the comma at column 11 is where "tru"
    // fails to become "true"; Cut has 11 characters, so its error is one past the end.
    const std::vector<Case> cases = {
        {"Broken", "Broken.json:2:11: malformed JSON: "},
        {"Empty", "Empty.json:1:1: malformed JSON: "},
        {"Cut", "Cut.json:1:12: malformed JSON: "},
    };
    for (const auto& c : cases) {
        capture_.clear();
        EXPECT_FALSE(load_json(run_, c.path).has_value());
        ASSERT_EQ(capture_.lines().size(), 1u) << c.path;
        const auto& line = capture_.lines()[0];
        EXPECT_EQ(line.level, log::Level::error);
        EXPECT_NE(line.text.find((root() / c.where).string()), std::string::npos) << line.text;
        // The parser's own exception prefix must not reach the log.
        EXPECT_EQ(line.text.find("[json.exception"), std::string::npos) << line.text;
    }
}

TEST_F(Resources, PathsThatLeaveTheRootAreRefused) {
    // The file really exists, so a path that was let through would load it, and a refusal cannot
    // be mistaken for absence.
    write("secret.json", R"({"key": "x"})", dir_ / "assets");  // just outside the root
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "empty"},
        {"/etc/passwd", "absolute"},
        {"../secret", "leaves the resources folder"},
        {"Halvane/../../secret", "leaves the resources folder"},
        {"Halvane//HVAdSettings", "empty name"},
        {"Halvane/", "empty name"},
        {"./Halvane/HVAdSettings", "\".\" component"},
        {"Halvane\\HVAdSettings", "backslash"},
        {"Halvane/HVAdSettings.json", "without its extension"},
    };
    for (const auto& [path, why] : cases) {
        capture_.clear();
        EXPECT_FALSE(load_json(run_, path).has_value()) << path;
        ASSERT_EQ(capture_.lines().size(), 1u) << path;
        EXPECT_EQ(capture_.lines()[0].level, log::Level::error);
        EXPECT_NE(capture_.lines()[0].text.find("refused resource path \"" + std::string(path) + "\""),
                  std::string::npos);
        EXPECT_NE(capture_.lines()[0].text.find(why), std::string::npos) << capture_.lines()[0].text;
    }
    // Dots inside a name are only a name.
    write("v1..2/a.b.json", "[]");
    // The extension is added to the name, not swapped in: replacing ".b" would look for a.json.
    EXPECT_TRUE(load_json(run_, "v1..2/a.b").has_value());
}

TEST_F(Resources, ADirectoryIsNotAResource) {
    // The path exists with the right name, so this is reported as an error, unlike an absent file.
    fs::create_directories(root() / "Folder.json");
    EXPECT_FALSE(load_json(run_, "Folder").has_value());
    ASSERT_EQ(capture_.lines().size(), 1u);
    EXPECT_NE(capture_.lines()[0].text.find("Folder.json: is not a regular file (a directory)"),
              std::string::npos);
}

}  // namespace
}  // namespace fr::resources
