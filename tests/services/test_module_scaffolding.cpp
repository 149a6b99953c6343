// Module scaffolding: the singleton lookup and its three log lines, the wake step (version line,
// duplicates removing themselves, subscriptions), the module log and its gate, the debug
// settings asset, and the attribution hub's start.

#include <fstream>

#include "platform/core/resources.hpp"
#include "platform/sdk/attribution_sdk.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"
#include "services/hv_attribution.hpp"
#include "services/hv_debug_settings.hpp"
#include "services/hv_mmp.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::ServicesTest;

// A plain single-instance component (not a module: it does not remove copies of itself).
struct Probe : HVSingleton<Probe> {};

// A module whose name has blanks around it.
struct BlankNamed : HVModuleChild<BlankNamed> {
    // The overrides below fix what the log test compares: the blanks in the name must vanish from
    // the "[HV Analytics]" prefix, and the red {1, 0, 0, 1} must appear as "#ff0000".
    std::string ModuleVersion() const override { return "0.9"; }
    std::string ModuleName() const override { return " Analytics "; }
    Color LogColor() const override { return {1, 0, 0, 1}; }
    void Initialize() override {}
    // Counts how often the wake step asks for subscriptions. The log test expects 1 straight after
    // the component is added, without a frame in between.
    int callbacks = 0;

  protected:
    void InitializeCallbacks() override { ++callbacks; }
};

class ModuleScaffolding : public ServicesTest {
  protected:
    // The debug settings live one directory deeper than the ad settings, under "Debug". The file
    // is closed before the root is switched, and a RunContext made later has to be pointed at the
    // same root by its test.
    void write_debug_settings(const std::string& json) {
        const auto dir = temp_dir / "resources" / "Halvane" / "Debug";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "HVDebugSettings.json") << json;
        run().set_resources_root(temp_dir / "resources");
    }
};

// Logging is switched off in the asset first, so the lines expected below show that the singleton
// lookup does not go through the module log's gate. Each block has its own World, destroyed at the
// closing brace, so that no Probe is left over for the next case.
TEST_F(ModuleScaffolding, InstanceCreatesFindsOrComplainsWithItsThreeLinesWhateverTheDebugSettings) {
    write_debug_settings(R"({"logEnabled": false})");
    {
        World w{run()};
        Probe* made = Probe::Instance(w);
        ASSERT_NE(made, nullptr);
        // The created object is named with "~" and the full type name. The " (SceneObject)" suffix
        // belongs to the log line and is not part of the object's name.
        EXPECT_EQ(made->object().name(), "~fr::services::(anonymous namespace)::Probe");
        EXPECT_TRUE(made->object().survives_scene_load());
        EXPECT_EQ(logs->texts().back(),
                  "[HVSingleton] An instance of fr::services::(anonymous namespace)::Probe is needed in the "
                  "scene, so "
                  "'~fr::services::(anonymous namespace)::Probe (SceneObject)' was created with "
                  "dont_destroy_on_load.");
        logs->clear();
        EXPECT_EQ(Probe::Instance(w), made);  // cached: no line
        EXPECT_TRUE(logs->lines().empty());
    }
    {
        World w{run()};  // the cached one died with its world
        // The component was placed by hand, so the lookup finds it instead of creating one, and
        // the line names its holder "ProbeHolder" rather than the type.
        auto& p = w.create_object("ProbeHolder").add_component<Probe>();
        EXPECT_EQ(Probe::Instance(w), &p);
        EXPECT_EQ(logs->texts().back(), "[HVSingleton] Using instance already created: ProbeHolder");
    }
    {
        World w{run()};
        auto& first = w.create_object("A").add_component<Probe>();
        w.create_object("B").add_component<Probe>();
        logs->clear();
        // With two instances the lookup still returns a usable one, the first that was added, and
        // reports the conflict as a single error. It does not return null.
        EXPECT_EQ(Probe::Instance(w), &first);
        ASSERT_EQ(logs->lines().size(), 1u);
        EXPECT_EQ(logs->lines()[0].level, log::Level::error);
        // The message is compared character by character, including the two blanks before the
        // dash, so changing its wording breaks this test.
        EXPECT_EQ(logs->lines()[0].text,
                  "[HVSingleton] Something went really wrong  - there should never be more than 1 singleton! "
                  "Reopenning the scene might fix it.");
    }
}

// A module made by the lookup must go through the same wake step as one placed by hand: its
// version line is written and its handler is subscribed to the hub. Without that the instance
// would exist but never react to Initialisation.
TEST_F(ModuleScaffolding, InstanceOfAModuleMakesAWorkingModule) {
    World w{run()};
    HVMMPManager* m = HVMMPManager::Instance(w);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->object().name(), "~fr::services::HVMMPManager");
    EXPECT_EQ(lines_with("[HV MMP] Version : 3.1").size(), 1u);
    EXPECT_EQ(HVMMP::Initialisation(run()).size(), 1u);
}

// Wake writes the version line before it looks for an earlier instance, which is why the copy logs
// its version too and then "Module already initialized". It must stop there: the hub still has one
// subscriber, and the copy is not marked to survive a scene load.
TEST_F(ModuleScaffolding, WakeLogsTheVersionAndACopyRemovesItselfWithoutSubscribing) {
    World w{run()};
    auto& first = w.create_object("MMP").add_component<HVMMPManager>();
    EXPECT_EQ(logs->texts(), (std::vector<std::string>{"[HV MMP] Version : 3.1"}));
    EXPECT_TRUE(first.object().survives_scene_load());
    EXPECT_EQ(HVMMP::Initialisation(run()).size(), 1u);

    auto& copy_object = w.create_object("MMP copy");
    copy_object.add_component<HVMMPManager>();
    EXPECT_EQ(logs->texts(), (std::vector<std::string>{"[HV MMP] Version : 3.1", "[HV MMP] Version : 3.1",
                                                       "[HV MMP] Module already initialized"}));
    // Removal is only pending at this point, so the object can still be examined. After the step
    // below it is gone and is looked up by name, because the reference must no longer be used.
    EXPECT_TRUE(copy_object.destroy_pending());
    EXPECT_FALSE(copy_object.survives_scene_load());
    EXPECT_EQ(HVMMP::Initialisation(run()).size(), 1u);
    // This one frame does two things: it removes the copy and runs the start step of the survivor.
    // A copy that had stayed subscribed would show up as a second "Initialization started".
    step(w);
    EXPECT_EQ(w.find_object("MMP copy"), nullptr);
    EXPECT_EQ(HVMMPManager::live_instances(w).size(), 1u);
    // Only the survivor started: one "Initialization started".
    EXPECT_EQ(lines_with("Initialization started").size(), 1u);
}

TEST_F(ModuleScaffolding, ModuleLogTrimsTheNameColoursAndObeysTheGate) {
    {
        World w{run()};
        auto& m = w.create_object("Blank").add_component<BlankNamed>();
        EXPECT_EQ(m.callbacks, 1);
        // Drops what was logged while the module woke, so that the indexes 0 to 2 below belong to
        // the three calls that follow.
        logs->clear();
        m.Log("hello");
        m.LogWarning("careful");
        m.LogError("broken");
        ASSERT_EQ(logs->lines().size(), 3u);
        EXPECT_EQ(logs->lines()[0].text, "[HV Analytics] hello");
        EXPECT_EQ(logs->lines()[0].color, "#ff0000");
        EXPECT_EQ(logs->lines()[1].level, log::Level::warning);
        EXPECT_EQ(logs->lines()[1].text, "[HV Analytics] careful");
        // The module's colour applies to plain lines; a warning carries an empty colour even
        // though LogColor returns red.
        EXPECT_EQ(logs->lines()[1].color, "");
        EXPECT_EQ(logs->lines()[2].level, log::Level::error);
    }

    // A run whose settings asset turns the SDK's logging off.
    write_debug_settings(R"({"logEnabled": false})");
    // The gate follows the settings of the run a module lives in, so a second RunContext is used.
    // It is declared before its World and is therefore destroyed after it.
    RunContext quiet;
    quiet.set_resources_root(temp_dir / "resources");
    World w{quiet};
    auto& m = w.create_object("Blank").add_component<BlankNamed>();
    logs->clear();
    m.Log("hello");
    m.LogWarning("careful");
    // The gate holds back errors as well as plain lines and warnings. The final list contains the
    // reporter's line and nothing from this module.
    m.LogError("broken");
    // The game's own plain lines are not gated.
    auto& reporter = w.create_object("Reporter").add_component<Analytics_LVL_Data_sent_Manager>();
    reporter.Halvane_SentLevelStartData(1);
    EXPECT_EQ(logs->texts(), (std::vector<std::string>{"Halvane Data String Start : Level_1"}));
}

TEST_F(ModuleScaffolding, DebugSettingsReadTheAssetReportBadMembersAndFallBackToDefaults) {
    // The repository's asset.
    RunContext repo_run;
    const HVDebugSettings& repo = HVDebugSettings::settings(repo_run);
    EXPECT_TRUE(repo.logEnabled);
    EXPECT_EQ(log_color_text(repo.color(HVDebugSettings::Slot::API)), "#4dabf7");

    // Each member tests a different case: text instead of a boolean, a colour given as three
    // numbers, a misspelt name, and a hex colour with invalid digits.
    write_debug_settings(
        R"({"logEnabled": "yes", "MMP": [0, 0.5, 1], "Mediaton": "#ffffff", "GDPR": "#zz0000"})");
    const HVDebugSettings& s = HVDebugSettings::settings(run());
    EXPECT_TRUE(s.logEnabled);  // the bad value keeps the default
    // The array [0, 0.5, 1] has no alpha, so 1 is filled in and the colour is opaque.
    EXPECT_EQ(s.color(HVDebugSettings::Slot::MMP), (Color{0, 0.5f, 1, 1}));
    // A colour that cannot be read falls back to the default for its own slot, while the valid MMP
    // colour beside it is kept.
    EXPECT_EQ(s.color(HVDebugSettings::Slot::GDPR), HVDebugSettings::DEFAULT_COLOR);
    EXPECT_EQ(lines_with("\"logEnabled\": expected true or false").size(), 1u);
    EXPECT_EQ(lines_with("unknown member \"Mediaton\"; did you mean \"Mediation\"?").size(), 1u);
    EXPECT_EQ(lines_with("\"GDPR\"").size(), 1u);

    RunContext missing;
    missing.set_resources_root(temp_dir / "nowhere");
    const HVDebugSettings& d = HVDebugSettings::settings(missing);
    EXPECT_TRUE(d.logEnabled);
    for (const Color& c : d.colors) EXPECT_EQ(c, HVDebugSettings::DEFAULT_COLOR);
    // Pins names to positions in the list. Index 2 is called "Reserved03", so that name counts
    // from one while the index counts from zero.
    EXPECT_EQ(HVDebugSettings::color_names()[0], "Analytics");
    EXPECT_EQ(HVDebugSettings::color_names()[21], "MMP");
    EXPECT_EQ(HVDebugSettings::color_names()[2], "Reserved03");
}

// Adding the two modules only subscribes them. The attribution SDK must still be off before the
// first frame and on after it, with no other call from the test.
TEST_F(ModuleScaffolding, AttributionStartsInTheFirstFrameThroughTheMmpHub) {
    World w{run()};
    w.create_object("MMP").add_component<HVMMPManager>();
    w.create_object("Attribution").add_component<HVAttribution>();
    EXPECT_FALSE(sdk::attribution_sdk(run()).initialized());
    step(w);
    EXPECT_TRUE(sdk::attribution_sdk(run()).initialized());
    EXPECT_EQ(sdk::attribution_sdk(run()).app_identifier(), "com.fruitroll.test");
    const int started = index_of("[HV MMP] Initialization started");
    const int attribution =
        index_of("[HV Attribution] Initializing the attribution SDK for com.fruitroll.test");
    // The first check stops the test if the MMP line is absent, since a negative index would let
    // the comparison pass without showing any order.
    ASSERT_GE(started, 0);
    EXPECT_GT(attribution, started);
    // Init with nobody subscribed does nothing.
    HVMMP::clear(run());
    HVMMP::Init(run());
}

}  // namespace
}  // namespace fr::services
