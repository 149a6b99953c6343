// When the World saves the preference store: once at the end of each frame, and at once on quit,
// on going to the background and at scene loads.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/prefs.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

namespace fs = std::filesystem;

/// Picks up `per_frame` coins each frame, saving the total after every coin as the game does.
struct CoinPickups : Component {
    int per_frame = 20;
    void update() override {
        for (int i = 0; i < per_frame; ++i) prefs().set_int("COINS", prefs().get_int("COINS") + 1);
        prefs().set_float("Sound_Volume", 0.5f);
    }
    static void describe(TypeInfo<CoinPickups>& t) { t.field("per_frame", &CoinPickups::per_frame); }
};

/// Saves from the hooks that run outside the frame's update.
struct SavesOnLeaving : Component {
    void on_destroy() override { prefs().set_int("SAVED_ON_DESTROY", 1); }
    void on_application_pause(bool paused) override {
        if (paused) prefs().set_int("SAVED_ON_PAUSE", 1);
    }
    static void describe(TypeInfo<SavesOnLeaving>&) {}
};

class WorldSavesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fr_world_saves_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        store_.emplace(Prefs::open(dir_));
        run_.use_prefs(*store_);
        registry_.add<CoinPickups>("CoinPickups");
        registry_.add<SavesOnLeaving>("SavesOnLeaving");
        auto lib = std::make_shared<SceneLibrary>(registry_, FR_SOURCE_DIR "/tests/fixtures/core");
        lib->set_entries({{"First", "saves_saver.json"}, {"Second", "saves_empty.json"}});
        world_.set_scene_library(lib);
    }
    void TearDown() override {
        run_.adopt_prefs(Prefs::in_memory());
        store_.reset();
        fs::remove_all(dir_);
    }
    /// What a fresh start of the game would read.
    int on_disk(const char* key) { return Prefs::open(dir_).get_int(key, -1); }

    fs::path dir_;
    std::optional<Prefs> store_;
    RunContext run_;
    TypeRegistry registry_;
    World world_{run_};
};

}  // namespace

TEST_F(WorldSavesTest, TwentySetsInOneFrameGiveOneFileWrite) {
    world_.create_object("Coins").add_component<CoinPickups>();
    world_.step_frame(1.0f / 60);  // the component starts
    world_.step_frame(1.0f / 60);
    EXPECT_EQ(store_->get_int("COINS"), 40);
    EXPECT_EQ(store_->file_writes(), 2u) << "one write per frame, however many coins";
    EXPECT_FALSE(store_->dirty());
    EXPECT_EQ(on_disk("COINS"), 40) << "a change is on disk at the end of its frame";

    // A frame whose saves change nothing writes nothing.
    world_.find_object("Coins")->get_component<CoinPickups>()->per_frame = 0;
    world_.step_frame(1.0f / 60);
    EXPECT_EQ(store_->file_writes(), 2u);
}

TEST_F(WorldSavesTest, QuitBackgroundAndSceneLoadSaveAtOnce) {
    struct Case {
        const char* what;
        const char* key;
        void (*act)(World&);
    };
    const Case cases[] = {
        {"quit", "LEVEL_NUMBER", [](World& w) { w.quit(); }},
        {"going to the background", "SAVED_ON_PAUSE", [](World& w) { w.set_application_paused(true); }},
        {"a scene load outside a frame", "SAVED_ON_DESTROY",
         [](World& w) { ASSERT_TRUE(w.load_scene_now("Second")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world_.load_scene_now("First"));
        world_.set_application_paused(false);
        world_.step_frame(1.0f / 60);
        store_->set_int("LEVEL_NUMBER", ++n);
        ASSERT_TRUE(store_->dirty());
        c.act(world_);
        EXPECT_FALSE(store_->dirty());
        EXPECT_EQ(on_disk("LEVEL_NUMBER"), n);
        EXPECT_EQ(on_disk(c.key), c.key == std::string("LEVEL_NUMBER") ? n : 1)
            << "what the hooks saved is on disk too";
        store_->delete_all();
        store_->flush();
    }
}

TEST_F(WorldSavesTest, SavesOfTheOldScenesDestroyHooksAreWrittenByTheLoad) {
    ASSERT_TRUE(world_.load_scene_now("First"));
    world_.step_frame(1.0f / 60);
    world_.load_scene("Second");
    world_.step_frame(1.0f / 60);  // the frame's own flush comes before the load's destroy hooks
    EXPECT_EQ(world_.active_scene().name, "Second");
    EXPECT_FALSE(store_->dirty());
    EXPECT_EQ(on_disk("SAVED_ON_DESTROY"), 1);
}
