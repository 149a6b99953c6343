// Level files and shared template files: a scene includes each environment from its own file,
// levels use shared templates by name, and every fault names the file it is in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/scene_loader.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

// One component with a member for each kind of value the cases fill: a plain number, object
// references, an event and a method an event can call. The strings given in describe are the keys
// used in the JSON, so on_take is written "onTake" there and an override reads "Pickup.value".
// Renaming a key here means changing the texts below as well.
struct Pickup : Component {
    int value = 0;
    Ref<SceneObject> home;
    Ref<SceneObject> spawn;
    Event<> on_take;
    void Take() {}
    static void describe(TypeInfo<Pickup>& t) {
        t.field("value", &Pickup::value).field("home", &Pickup::home).field("spawn", &Pickup::spawn);
        t.field("onTake", &Pickup::on_take);
        t.call("Take", &Pickup::Take);
    }
};

/// A scratch assets folder holding the files of one case.
class LevelFilesTest : public ::testing::Test {
  protected:
    // Pickup has to be registered before any load, because the JSON names it by that string. The
    // folder carries the name of the running test, which keeps tests apart, and it is emptied
    // first since a run that was killed never reached the destructor.
    LevelFilesTest() {
        registry.add<Pickup>("Pickup");
        world.set_registry(registry);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(::testing::TempDir()) / (std::string("fr_levels_") + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~LevelFilesTest() override { std::filesystem::remove_all(dir); }

    // Keys are paths relative to the scratch folder, and missing parent folders are made on the
    // way. Files already there and not named in the map stay, so a second call adds to the first;
    // a case that needs a bare folder must remove it beforehand.
    void write(const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) {
            std::filesystem::create_directories((dir / name).parent_path());
            // The stream is a temporary, so it is flushed and closed at the end of this statement
            // and a load that follows reads the full text.
            std::ofstream(dir / name) << text;
        }
    }
    // The scene itself is passed as text; "Game.json" is only the name that faults in it are
    // reported under, and no such file is written. Clearing error first ties its content to this
    // load. The loaded objects come back in the result, and a test has to pass them to
    // world.attach_loaded before it can find them in the world.
    std::optional<LoadedScene> load(const std::string& scene, const std::string& only_level = {}) {
        SceneLoadOptions options;
        options.assets_dir = dir.string();
        options.only_level = only_level;
        error.clear();
        return load_scene_text(world, scene, "Game.json", registry, options, error);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    // Declared ahead of world, so it is built before it and destroyed after it.
    TypeRegistry registry;
    World world;
    std::string error;
    std::filesystem::path dir;
};

// The coin refers to its own child by the id "face". Each copy brings that id along again, so the
// reference is only right if it is resolved within the copy. The value 20 is there to be
// overridden.
const char* k_shared = R"({"templates": [
  {"id": "coin", "name": "Coin", "components": [{"type": "Pickup", "value": 20, "home": {"ref": "face"}}],
   "children": [{"id": "face", "name": "Coin_Face"}]}
]})";

// Takes templates from three places: "coin" from the shared file, "gem" from its own list and
// "spark" from the including scene. Its finish object points at "manager", which exists only in
// the scene, and fills spawn with a template where home holds a reference. The root is inactive so
// that a lost root setting shows up.
const char* k_level_a = R"({
  "shared_templates": ["templates/pickups.json"],
  "templates": [{"id": "gem", "name": "Gem", "components": [{"type": "Pickup", "value": 5}]}],
  "object": {"id": "env_a", "name": "Env_A", "active": false, "children": [
    {"template": "coin", "id": "a_coin", "position": [1, 0, 0], "set": {"Pickup.value": 40}},
    {"template": "gem", "id": "a_gem"},
    {"template": "spark", "id": "a_spark"},
    {"id": "a_finish", "name": "Finish", "components": [
      {"type": "Pickup", "home": {"ref": "manager"}, "spawn": {"template": "coin"},
       "onTake": [{"target": "manager", "call": "Take"}]}]}
  ]}
})";

// Reuses the id "gem" for a different template and lists the same shared file as level a, so
// neither may count as a clash between the two levels.
const char* k_level_b = R"({
  "shared_templates": ["templates/pickups.json"],
  "templates": [{"id": "gem", "name": "Blue_Gem"}],
  "object": {"id": "env_b", "name": "Env_B", "children": [{"template": "coin", "id": "b_coin"}, {"template": "gem"}]}
})";

// The manager stands before the includes yet refers to "b_coin", which is defined only in the
// second level, so the reference points forward and into another file. The "after" object shows
// whether the order of the roots survives the includes.
const char* k_scene = R"({
  "templates": [{"id": "spark", "name": "Spark"}],
  "objects": [
    {"id": "manager", "name": "Manager", "components": [{"type": "Pickup", "home": {"ref": "b_coin"}}]},
    {"id": "envs", "name": "Environments", "children": [
      {"include": "levels/a.json"},
      {"include": "levels/b.json"}
    ]},
    {"id": "after", "name": "After"}
  ]})";

}  // namespace

TEST_F(LevelFilesTest, LevelsLoadInPlaceWithTheirOwnSharedAndSceneTemplates) {
    write({{"templates/pickups.json", k_shared}, {"levels/a.json", k_level_a}, {"levels/b.json", k_level_b}});
    auto scene = load(k_scene);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->level_files, (std::vector<std::string>{"levels/a.json", "levels/b.json"}));
    world.attach_loaded(std::move(scene->objects));

    SceneObject* envs = world.find_object("Environments");
    // ASSERT rather than EXPECT, because the pointer is dereferenced on the next line; the size
    // checks below guard the indexing in the same way.
    ASSERT_TRUE(envs);
    const auto& children = envs->transform().children();
    // Each include is replaced by the root object of its level, with no extra node in between: two
    // includes give two children.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->object().name(), "Env_A");
    EXPECT_FALSE(children[0]->object().active_self()) << "the level's own root settings";
    EXPECT_EQ(children[1]->object().name(), "Env_B");

    // Env_A: a shared coin with its override, its own gem, the scene's spark, in file order.
    const auto& a = children[0]->children();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0]->object().name(), "Coin");
    // The shared template says 20 and the level's "set" entry says 40; the override wins for this
    // copy.
    EXPECT_EQ(a[0]->object().get_component<Pickup>()->value, 40);
    EXPECT_EQ(a[0]->object().get_component<Pickup>()->home.get(), &a[0]->children()[0]->object())
        << "ids inside a shared template stay inside each copy";
    EXPECT_EQ(a[1]->object().name(), "Gem");
    EXPECT_EQ(a[2]->object().name(), "Spark");
    // Env_B's own "gem" is another template than Env_A's.
    EXPECT_EQ(children[1]->children()[1]->object().name(), "Blue_Gem");

    // References both ways: the level to the scene, the scene into a level.
    SceneObject* manager = world.find_object("Manager");
    // The fourth child is the finish object, written out in the level and not made from a
    // template.
    Pickup* finish = a[3]->object().get_component<Pickup>();
    EXPECT_EQ(finish->home.get(), manager);
    // One entry in the JSON list, the call of Take on the manager, gives one persistent listener.
    EXPECT_EQ(finish->on_take.persistent.size(), 1u);
    ASSERT_TRUE(finish->spawn) << "a spawn template from the shared file";
    EXPECT_EQ(finish->spawn->name(), "Coin");
    // Compared by address, because the coins in both levels are named "Coin" and a name would not
    // tell them apart.
    EXPECT_EQ(manager->get_component<Pickup>()->home.get(), &children[1]->children()[0]->object());
    EXPECT_EQ(world.roots().back()->object().name(), "After");
}

// Each case must fail to load and report a text that contains the expected message. The match is
// on a part of the error, so a case may leave out the file name or the tail. A fault is reported
// under the file that holds the faulty text: a bad field in a shared template names the template
// file, not the level that uses it, while a missing or repeated include names the scene.
TEST_F(LevelFilesTest, FaultsNameTheLevelOrTemplateFileTheObjectAndTheField) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* scene;
        std::string message;  // "@" stands for the scratch assets folder
    } cases[] = {
        {"a field in a level",
         {{"levels/a.json",
           R"({"object": {"name": "Env_A", "components": [{"type": "Pickup", "value": "x"}]}})"}},
         R"({"objects": [{"include": "levels/a.json"}]})",
         "@/levels/a.json: object \"Env_A\": component Pickup, field \"value\": expected a whole number"},
        {"malformed JSON in a level",
         {{"levels/a.json", "{\n  \"object\": {,}\n}"}},
         R"({"objects": [{"include": "levels/a.json"}]})",
         "@/levels/a.json:2:14: malformed JSON"},
        {"a missing level file",
         {},
         R"({"objects": [{"include": "levels/none.json"}]})",
         "Game.json: objects[0]: include: missing asset \"levels/none.json\""},
        {"a level included twice",
         {{"levels/a.json", R"({"object": {"name": "A"}})"}},
         R"({"objects": [{"include": "levels/a.json"}, {"include": "levels/a.json"}]})",
         "Game.json: objects[1]: the level file \"levels/a.json\" is included twice"},
        {"an include with other members",
         {{"levels/a.json", R"({"object": {"name": "A"}})"}},
         R"({"objects": [{"include": "levels/a.json", "active": false}]})",
         "an include holds only \"include\""},
        {"a level that includes",
         {{"levels/a.json", R"({"object": {"name": "A", "children": [{"include": "levels/a.json"}]}})"}},
         R"({"objects": [{"include": "levels/a.json"}]})",
         "@/levels/a.json: object child [0]: only a scene includes level files"},
        {"unknown member of a level file",
         {{"levels/a.json", R"({"objects": [], "object": {"name": "A"}})"}},
         R"({"objects": [{"include": "levels/a.json"}]})",
         "@/levels/a.json: unknown top-level member of a level file \"objects\"; did you mean \"object\"?"},
        {"a level without its root",
         {{"levels/a.json", R"({"templates": []})"}},
         R"({"objects": [{"include": "levels/a.json"}]})",
         "@/levels/a.json: a level file needs its root object"},
        {"one id in two files",
         {{"levels/a.json", R"({"object": {"id": "env", "name": "A"}})"}},
         R"({"objects": [{"id": "env", "name": "Scene_Env"}, {"include": "levels/a.json"}]})",
         "@/levels/a.json: object \"A\" (id env): duplicate id 'env' (also used in Game.json"},
        {"a level reaching into another level",
         {{"levels/a.json", R"({"object": {"id": "a", "name": "A"}})"},
          {"levels/b.json",
           R"({"object": {"name": "B", "components": [{"type": "Pickup", "home": {"ref": "a"}}]}})"}},
         R"({"objects": [{"include": "levels/a.json"}, {"include": "levels/b.json"}]})",
         "@/levels/b.json: object \"B\": component Pickup, field \"home\": dangling reference: there is no "
         "object with id 'a'"},
        {"a template no file offers",
         {{"levels/a.json", R"({"object": {"name": "A", "children": [{"template": "con"}]}})"},
          {"templates/p.json", k_shared}},
         R"({"shared_templates": ["templates/p.json"], "objects": [{"include": "levels/a.json"}]})",
         "@/levels/a.json: object child [0]: dangling reference: unknown template \"con\"; did you mean "
         "\"coin\"?"},
        {"a fault inside a shared template",
         {{"templates/p.json",
           R"({"templates": [{"id": "coin", "components": [{"type": "Pickup", "valu": 1}]}]})"},
          {"levels/a.json",
           R"({"shared_templates": ["templates/p.json"], "object": {"name": "A", "children": [{"template": "coin"}]}})"}},
         R"({"objects": [{"include": "levels/a.json"}]})",
         "@/templates/p.json: object \"coin\" (id #1/coin): component Pickup: unknown field \"valu\""},
        {"a shared template file with objects",
         {{"templates/p.json", R"({"objects": []})"}},
         R"({"shared_templates": ["templates/p.json"], "objects": []})",
         "@/templates/p.json: unknown top-level member of a shared template file \"objects\""},
        {"a level file given as a scene",
         {},
         R"({"object": {"name": "A"}})",
         "Game.json: this is a level file (one root \"object\"): a scene includes it"},
    };
    for (const Case& c : cases) {
        // Files of the previous case must not linger, or a file meant to be missing could be
        // found. For a case without files the folder itself is absent during the load.
        std::filesystem::remove_all(dir);
        write(c.files);
        std::string want = c.message;
        // Replaces the first "@" only, which is enough since no message holds more than one.
        // "@/levels/a.json" becomes the full path of that file in the scratch folder.
        if (auto at = want.find('@'); at != std::string::npos) want.replace(at, 1, dir.string());
        EXPECT_FALSE(load(c.scene)) << c.what;
        EXPECT_NE(error.find(want), std::string::npos)
            << c.what << "\n  got:  " << error << "\n  want: " << want;
    }
    // No case attaches anything, so a count above zero could only come from the loader putting
    // objects into the world itself.
    EXPECT_EQ(world.object_count(), 0u) << "nothing half-loaded";
}

TEST_F(LevelFilesTest, OneLevelIsCheckedInItsSceneWithoutTheOthers) {
    // Level b is broken; checking level a in the scene leaves b out, and the scene's references
    // into b read as empty.
    write({{"templates/pickups.json", k_shared},
           {"levels/a.json", k_level_a},
           {"levels/b.json",
            R"({"object": {"id": "b_coin", "name": "B", "components": [{"type": "Nope"}]}})"}});
    // The level is picked by the same path the scene's include uses.
    auto scene = load(k_scene, "levels/a.json");
    ASSERT_TRUE(scene) << error;
    world.attach_loaded(std::move(scene->objects));
    const auto& envs = world.find_object("Environments")->transform().children();
    // The include that was left out leaves no empty object behind.
    ASSERT_EQ(envs.size(), 1u);
    EXPECT_EQ(envs[0]->object().name(), "Env_A");
    // In a full load a reference to an id that is nowhere is a fault, as the case of one level
    // reaching into another shows. Here the target may lie in the level that was left out, so the
    // reference is empty and the load still succeeds.
    EXPECT_FALSE(world.find_object("Manager")->get_component<Pickup>()->home);

    // Picking the broken level itself must bring its fault out, under that level's own path.
    EXPECT_FALSE(load(k_scene, "levels/b.json"));
    EXPECT_NE(
        error.find(file("levels/b.json") + ": object \"B\" (id b_coin): unknown component type \"Nope\""),
        std::string::npos)
        << error;
    EXPECT_FALSE(load(k_scene)) << "the whole scene holds the broken level";
}

TEST_F(LevelFilesTest, AnAssetIsFoundExactlyWhenTheDiskHasIt) {
    // Folders are read once per load; links and odd spellings of a path are asked about on
    // their own, so every verdict is the disk's.
    const char* level = R"({"object": {"name": "L", "components": [{"type": "Pickup"}]}})";
    // Both files hold a valid level, because the same path is used below as a sky and as an
    // include; an include that is found must also load.
    write({{"materials/sky.json", level}, {"materials/deep/other.json", level}});
    std::filesystem::create_symlink(dir / "materials/sky.json", dir / "materials/linked.json");
    // The target is never written. The link itself exists, but following it leads nowhere, so the
    // asset counts as missing.
    std::filesystem::create_symlink(dir / "materials/gone.json", dir / "materials/dangling.json");
    std::filesystem::create_directory_symlink(dir / "materials/deep", dir / "materials/shortcut");
    // Paths are taken from the assets folder and not searched for in subfolders, which is why
    // plain "sky.json" is missing. The "Sky.json" row expects a file system that tells upper from
    // lower case.
    struct Case {
        const char* path;
        bool found;
    } cases[] = {
        {"materials/sky.json", true},       {"materials/deep/other.json", true},
        {"materials/linked.json", true},    {"materials/shortcut/other.json", true},
        {"materials/./sky.json", true},     {"materials//sky.json", true},
        {"materials/dangling.json", false}, {"materials/Sky.json", false},
        {"materials/none.json", false},     {"materials/deep/none.json", false},
        {"nowhere/sky.json", false},        {"sky.json", false},
    };
    for (const auto& c : cases) {
        // Alone, and as a level file after its folder was read for the sky in the same load.
        const std::string alone = std::string(R"({"scene": {"sky": ")") + c.path + R"("}, "objects": []})";
        // The sky comes from the same folder as most of the paths and is present in every run, so
        // the outcome depends on the include alone. A path that is right only when asked about
        // first would fail here.
        const std::string after =
            std::string(R"({"scene": {"sky": "materials/sky.json"}, "objects": [{"include": ")") + c.path +
            R"("}]})";
        for (const std::string& scene : {alone, after}) {
            EXPECT_EQ(bool(load(scene)), c.found) << c.path << ": " << error;
            if (!c.found) {
                // The message must quote the path exactly as the scene spells it, not in a tidied
                // form.
                EXPECT_NE(error.find(std::string("missing asset \"") + c.path + "\""), std::string::npos)
                    << c.path << ": " << error;
            }
        }
    }
    // A folder is an asset that is there (a sky names a file, but the check is the disk's).
    EXPECT_TRUE(load(R"({"scene": {"sky": "materials/deep"}, "objects": []})")) << error;
}

TEST_F(LevelFilesTest, ALevelNamedTwoWaysIsStillIncludedTwice) {
    // The same file reached by another spelling or through a link is the same level.
    write({{"levels/a.json", R"({"object": {"name": "A"}})"}});
    std::filesystem::create_symlink(dir / "levels/a.json", dir / "levels/linked.json");
    std::filesystem::create_directory_symlink(dir / "levels", dir / "shortcut");
    // A dot segment, a doubled slash, a link to the file and a link to its folder. All four lead
    // to levels/a.json, so comparing the strings would miss every one of them.
    const char* second[] = {"levels/./a.json", "levels//a.json", "levels/linked.json", "shortcut/a.json"};
    // Both orders are tried, eight loads in all, so the check may not rely on the plain spelling
    // coming first.
    for (const char* path : second)
        for (const bool path_first : {false, true}) {
            const std::string a = R"({"include": "levels/a.json"})";
            const std::string b = std::string(R"({"include": ")") + path + R"("})";
            const std::string scene = R"({"objects": [)" + (path_first ? b + ", " + a : a + ", " + b) + "]}";
            EXPECT_FALSE(load(scene)) << path;
            // Only the end of the message is matched, which leaves open which spelling it quotes.
            EXPECT_NE(error.find("is included twice"), std::string::npos) << path << ": " << error;
        }
    // The counter-check: a.json is still there from the first write, and two files that really
    // differ must load together.
    write({{"levels/b.json", R"({"object": {"name": "B"}})"}});
    EXPECT_TRUE(load(R"({"objects": [{"include": "levels/a.json"}, {"include": "levels/b.json"}]})"))
        << error;
}
