// The game's level files as a level designer meets them: every environment of the game scene is
// one file under assets/levels/ named like its proofs folder, each level and shared template file
// passes `fruitroll check` on its own, and a fault written into a shipped level is reported with
// the file, the object and the field, whether the level or the whole scene is checked.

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

namespace fs = std::filesystem;

const fs::path k_source = FR_SOURCE_DIR;

Json read_json_file(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

struct Checked {
    int status = -1;
    std::string out;
};

Checked check(const fs::path& assets, const fs::path& file) {
    std::ostringstream out, err;
    log::LogCapture capture;
    log::set_stdout_enabled(false);
    Checked r;
    r.status = run_main({"check", "--assets", assets.string(), file.string()}, out, err);
    log::set_stdout_enabled(true);
    r.out = out.str() + err.str();
    return r;
}

std::vector<std::string> sorted_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LevelFiles, EachEnvironmentIsTheLevelFileNamedLikeItsProofsFolder) {
    const Json game = read_json_file(k_source / "assets/scenes/Game.json");
    const Json* environments = nullptr;
    for (const Json& o : game["objects"])
        if (o.value("id", "") == "envs") environments = &o;
    ASSERT_NE(environments, nullptr) << "the game scene's Environments object (id envs)";
    const std::vector<std::string> folders = sorted_names(k_source / "tests/levels");
    const Json& children = (*environments)["children"];
    ASSERT_EQ(children.size(), folders.size()) << "one proofs folder per environment";
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const Json want = {{"include", "levels/" + folders[i] + ".json"}};
        EXPECT_EQ(children[i], want) << "environment " << i;
    }
}

TEST(LevelFiles, EveryLevelAndSharedTemplateFilePassesTheCheckOnItsOwn) {
    const fs::path assets = k_source / "assets";
    for (const char* folder : {"levels", "templates"}) {
        const std::vector<std::string> names = sorted_names(assets / folder);
        ASSERT_FALSE(names.empty()) << folder;
        for (const std::string& name : names) {
            const Checked r = check(assets, assets / folder / name);
            EXPECT_EQ(r.status, 0) << folder << "/" << name << "\n" << r.out;
            EXPECT_NE(r.out.find(": ok"), std::string::npos) << r.out;
        }
    }
}

/// A copy of the shipped assets folder with one file replaced by a broken copy: the level and
/// template files are copied (a level file must lie inside the assets folder it is checked in),
/// the rest are links to the shipped folders.
class BrokenAssets {
  public:
    BrokenAssets(const std::string& relative, const Json& broken) {
        const fs::path shipped = k_source / "assets";
        root_ = fs::path(::testing::TempDir()) / "fr_level_file_faults";
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& entry : fs::directory_iterator(shipped)) {
            const fs::path name = entry.path().filename();
            if (name == "levels" || name == "templates")
                fs::copy(entry.path(), root_ / name, fs::copy_options::recursive);
            else
                fs::create_directory_symlink(entry.path(), root_ / name);
        }
        std::ofstream(root_ / relative) << broken.dump(2);
    }
    ~BrokenAssets() { fs::remove_all(root_); }
    BrokenAssets(const BrokenAssets&) = delete;
    BrokenAssets& operator=(const BrokenAssets&) = delete;
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

/// The object definition with this id in a level or template file (its tree and its templates).
Json* find_definition(Json& node, const std::string& id) {
    if (node.is_object() && node.value("id", "") == id) return &node;
    if (node.is_structured())
        for (Json& child : node)
            if (Json* found = find_definition(child, id)) return found;
    return nullptr;
}

TEST(LevelFiles, AFaultInAShippedLevelNamesTheFileTheObjectAndTheField) {
    // Each fault is written into one object of a shipped file (found by id, and in it the first
    // component of a type, so that the cases outlive edits to the levels around them).
    struct Case {
        const char* file;       // the file that gets the fault, under assets/
        const char* object;     // the id of the object or template changed
        const char* component;  // the type of its component changed, or "" for the object itself
        const char* member;     // the member written
        Json value;             // and what is written there
        const char* level;      // the level checked on its own
        const char* message;    // what the check says after "ASSETS/file: "
    };
    const Case cases[] = {
        {"levels/05_swipe_runner.json", "r5_runner", "Move", "Playercamera", "fast",
         "levels/05_swipe_runner.json",
         "object \"Swipe_Runner\" (id r5_runner): component Move, field \"Playercamera\": expected a "
         "reference {\"ref\": \"id\"} or null, found the string \"fast\""},
        {"levels/08_gap_runner.json", "r8_floor_0", "", "scale", Json::array({6, 1, "x"}),
         "levels/08_gap_runner.json",
         "object \"Floor_0\" (id r8_floor_0): \"scale\": z: expected a number, found the string \"x\""},
        {"levels/00_walker_pen.json", "env0_w1a", "", "template", "walkr", "levels/00_walker_pen.json",
         "object \"Walker_1a\" (id env0_w1a): dangling reference: unknown template \"walkr\"; did you mean "
         "\"walker\"?"},
        // A copy's change of a shared template's field.
        {"levels/12_box_planetoid.json", "r12_fruit_1", "", "set",
         Json{{"Track_Fruit_Collect.Cur_Fruit_ID", "two"}}, "levels/12_box_planetoid.json",
         "object \"Track_Fruit_Apple\" (id r12_fruit_1): component Track_Fruit_Collect, field "
         "\"Cur_Fruit_ID\": "
         "expected a whole number, found the string \"two\""},
        // The level's own template, reported on its first copy.
        {"levels/11_ragdolls_water.json", "ragdoll", "RigidBody", "mass", "heavy",
         "levels/11_ragdolls_water.json",
         "object \"RagDoll_0\" (id a11_doll0/ragdoll): component RigidBody, field \"mass\": expected a "
         "number, "
         "found the string \"heavy\""},
        // A shared template file, reported on the level's first copy.
        {"templates/walkers.json", "walker", "SphereCollider", "radius", "wide", "levels/00_walker_pen.json",
         "object \"Walker_1a\" (id env0_w1a/walker): component SphereCollider, field \"radius\": expected a "
         "number, found the string \"wide\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.object + " " + c.component + " " + c.member);
        Json broken = read_json_file(k_source / "assets" / c.file);
        Json* target = find_definition(broken, c.object);
        ASSERT_NE(target, nullptr) << "no object with this id any more";
        if (*c.component) {
            Json* component = nullptr;
            for (Json& k : (*target)["components"])
                if (k.value("type", "") == c.component && !component) component = &k;
            ASSERT_NE(component, nullptr) << "the object has no such component any more";
            target = component;
        }
        (*target)[c.member] = c.value;
        const BrokenAssets assets(c.file, broken);
        const std::string want = (assets.root() / c.file).string() + ": " + c.message;
        for (const std::string& checked : {std::string(c.level), std::string("scenes/Game.json")}) {
            const Checked r = check(assets.root(), assets.root() / checked);
            EXPECT_EQ(r.status, 2) << checked << "\n" << r.out;
            EXPECT_NE(r.out.find(want), std::string::npos)
                << "checking " << checked << "\n  got:  " << r.out << "  want: " << want;
        }
    }
}

}  // namespace
}  // namespace fr::app
