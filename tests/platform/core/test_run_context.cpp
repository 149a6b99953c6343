// A run owns its preferences, random numbers, folders and the run-wide state of higher modules:
// two worlds played one after the other, each in a run of its own, share none of it, and no
// test needs to reset anything between them.

#include "platform/core/run_context.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

namespace fs = std::filesystem;

/// Draws a number every frame and leaves its run's name in the store, noting what it found there.
struct RunProbe : Component {
    std::vector<int> draws;
    std::string found = "<not looked>";
    void update() override {
        draws.push_back(random().range(0, 1'000'000));
        // Looks on the first frame only, and before the write below; a later look would find the
        // name this probe had stored itself.
        if (found == "<not looked>") found = prefs().get_string("LAST_RUN", "<none>");
        // The run's name is the folder above its assets: for dir/first/assets it is "first".
        prefs().set_string("LAST_RUN", world().run().assets_dir().parent_path().filename().string());
    }
};

/// Run-wide state of a module above the core.
struct Tally {
    // A slot starts at 0, so adding 1 gives 1 unless the value came over from another run.
    int value = 0;
};

/// A slot made from its context.
struct MadeFrom {
    // Copies the folder at the moment the slot is made, so the context must be set up before the
    // slot's first use.
    explicit MadeFrom(RunContext& run) : assets(run.assets_dir()) {}
    fs::path assets;
};

/// Slots that note when they end.
struct FirstMade {
    // Stays null until the test sets it after the slot is made; a slot that ends before that notes
    // nothing. The list must outlive the run, since the destructor writes to it.
    std::vector<std::string>* ended = nullptr;
    ~FirstMade() {
        if (ended) ended->push_back("first");
    }
};
struct SecondMade {
    std::vector<std::string>* ended = nullptr;
    ~SecondMade() {
        if (ended) ended->push_back("second");
    }
};

class RunContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A new folder for each test, so preferences saved by one test are not opened by another.
        std::string tmpl = (fs::temp_directory_path() / "fr_run_context_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(RunContextTest, TwoWorldsOneAfterTheOtherShareNoRunState) {
    struct Case {
        const char* name;
        std::uint64_t seed;
    };
    const Case runs[] = {{"first", 11}, {"second", 22}};
    for (const Case& c : runs) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        // The folders must exist before the stream opens, since an ofstream does not create them.
        fs::create_directories(folder / "assets" / "resources" / "App");
        std::ofstream(folder / "assets" / "resources" / "App" / "Probe.json")
            << R"({"run": ")" << c.name << R"("})";

        // Declared before the world, which refers to it, so the world ends first. Both end with
        // each turn of the loop, and the second turn would show whatever the first left behind.
        RunContext run;
        run.set_assets_dir(folder / "assets");
        run.adopt_prefs(Prefs::open(folder / "data"));
        run.seed(c.seed);
        // find_slot only looks, while slot makes what is missing, so the look has to come first.
        EXPECT_EQ(run.find_slot<Tally>(), nullptr) << "a module's state starts with the run";
        run.slot<Tally>().value += 1;

        World world(run);
        EXPECT_EQ(&world.run(), &run);
        auto& probe = world.create_object("Probe").add_component<RunProbe>();
        for (int i = 0; i < 3; ++i) world.step_frame(1.0f / 60);

        EXPECT_EQ(probe.found, "<none>") << "the store is this run's own";
        random::Generator expected(c.seed);
        // The items of a braced list are evaluated left to right, so the three draws are in frame
        // order. As arguments of a call their order would be unspecified.
        const std::vector<int> want = {expected.range(0, 1'000'000), expected.range(0, 1'000'000),
                                       expected.range(0, 1'000'000)};
        EXPECT_EQ(probe.draws, want) << "the numbers follow this run's seed from its start";
        EXPECT_EQ(run.resources_root(), folder / "assets" / "resources");
        auto doc = resources::load_json(run, "App/Probe");
        ASSERT_TRUE(doc);
        EXPECT_EQ((*doc)["run"], c.name);
        EXPECT_EQ(run.slot<Tally>().value, 1);
    }
    // Each run saved to its own data folder, at the end of its frames.
    EXPECT_EQ(Prefs::open(dir_ / "first" / "data").get_string("LAST_RUN"), "first");
    EXPECT_EQ(Prefs::open(dir_ / "second" / "data").get_string("LAST_RUN"), "second");
}

TEST_F(RunContextTest, AWorldWithoutARunHasAFreshOneOfItsOwn) {
    World a;
    // Every kind of state a run holds here is changed in the first world, so anything shared would
    // show in the second.
    a.run().prefs().set_int("COINS", 5);
    a.run().random().next_u64();
    a.run().set_assets_dir(dir_);
    a.run().slot<Tally>().value = 7;

    World b;
    EXPECT_NE(&a.run(), &b.run());
    EXPECT_FALSE(b.run().prefs().has_key("COINS"));
    EXPECT_FALSE(b.run().prefs().persistent()) << "an in-memory store: nothing reaches the disk";
    // The first world's generator has moved on by one draw; this one is still where a new
    // generator starts.
    EXPECT_EQ(b.run().random().state(), random::Generator().state());
    EXPECT_EQ(b.run().assets_dir(), "assets");
    EXPECT_EQ(b.run().resources_root(), fs::path("assets") / "resources");
    EXPECT_EQ(b.run().find_slot<Tally>(), nullptr);
}

TEST_F(RunContextTest, TheCurrentStoreIsTheOneInUseOrTheContextsOwn) {
    Prefs store = Prefs::open(dir_ / "data");
    // The run uses the caller's store itself, not a copy, as the address check shows, so the store
    // must outlive this use.
    RunContext run{store};
    EXPECT_EQ(&run.prefs(), &store);
    run.prefs().set_int("LEVEL_NUMBER", 3);
    // The flush puts the value on disk; the store opened next reads the folder and not this
    // object's memory.
    EXPECT_TRUE(run.flush_prefs());
    EXPECT_EQ(Prefs::open(dir_ / "data").get_int("LEVEL_NUMBER"), 3);

    run.adopt_prefs(Prefs::in_memory());
    EXPECT_NE(&run.prefs(), &store);
    EXPECT_FALSE(run.prefs().has_key("LEVEL_NUMBER"));
    run.prefs().set_int("LEVEL_NUMBER", 9);
    EXPECT_EQ(store.get_int("LEVEL_NUMBER"), 3) << "the adopted store is a different one";
}

TEST(RunContextFolders, EmptyPathsGoBackToTheDefaults) {
    RunContext run;
    run.set_assets_dir("content");
    EXPECT_EQ(run.resources_root(), fs::path("content") / "resources") << "follows the assets folder";
    run.set_resources_root("elsewhere");
    run.set_assets_dir("other");
    // A root set explicitly does not move with the assets folder.
    EXPECT_EQ(run.resources_root(), "elsewhere");
    run.set_resources_root({});
    // The default is worked out from the current assets folder, so it is "other" and not the
    // "content" of the earlier check.
    EXPECT_EQ(run.resources_root(), fs::path("other") / "resources");
    run.set_assets_dir({});
    EXPECT_EQ(run.assets_dir(), "assets");
}

TEST(RunContextSlots, MadeOnceOnFirstUseFromTheContextAndEndedLastMadeFirst) {
    // Declared outside the block so it is still there when the run ends and its slots write to it.
    std::vector<std::string> ended;
    {
        RunContext run;
        run.set_assets_dir("content");
        Tally& t = run.slot<Tally>();
        t.value = 3;
        // The same address shows that a second use returns the first object and does not make
        // another.
        EXPECT_EQ(&run.slot<Tally>(), &t);
        EXPECT_EQ(run.find_slot<Tally>(), &t);
        EXPECT_EQ(run.slot<MadeFrom>().assets, "content");
        run.slot<FirstMade>().ended = &ended;
        run.slot<SecondMade>().ended = &ended;
        EXPECT_TRUE(ended.empty());
    }
    // Ending in reverse order means a slot made earlier is still there while a later one ends.
    EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
