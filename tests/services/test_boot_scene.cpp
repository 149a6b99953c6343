// The first scene of the build (assets/scenes/Boot.json) with the real registry: the modules'
// start order, the consent screen answered through its widgets, a verified "ga_user" and level
// "Start" at the tracking server, and the module copies removing themselves when the first scene
// is loaded a second time.

#include "platform/core/scene_library.hpp"
#include "platform/core/scene_switch.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/net/json.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/ui/register_ui_types.hpp"
#include "platform/ui/selectable.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"
#include "services/hv_analytics.hpp"
#include "services/hv_api_manager.hpp"
#include "services/hv_gdpr_consent_screen.hpp"
#include "services/hv_mediation.hpp"
#include "services/hv_tracking_autorization.hpp"
#include "services/register_services_types.hpp"
#include "support/service_server.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::ServiceServer;
using testing::ServicesTest;

// Adds the real type registry and a two-scene library to the services fixture. Scenes are
// addressed by their position in the list: 0 is Boot, 1 is AfterBoot.
class BootScene : public ServicesTest {
  protected:
    void SetUp() override {
        // Goes first, because it creates the run and the environment that the worlds of these
        // tests use.
        ServicesTest::SetUp();
        register_core_types(registry);
        ui::register_ui_types(registry);
        register_services_types(registry);
        library = std::make_shared<SceneLibrary>(registry, "assets");
        library->set_entries(
            {{"Boot", "scenes/Boot.json"}, {"AfterBoot", "../tests/fixtures/services/after_boot.json"}});
    }

    // Returns a world whose modules have woken but not started, since no frame has been stepped
    // yet; callers rely on that gap. A load failure is reported with EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    std::unique_ptr<World> boot() {
        auto w = std::make_unique<World>(run());
        w->set_scene_library(library);
        EXPECT_TRUE(w->load_scene_now(0)) << "Boot.json did not load";
        return w;
    }

    // Captured lines that begin with "[HV ", in order. rfind with position 0 only matches at the
    // start of the text, so a line with the tag further in is left out.
    std::vector<std::string> module_lines() const {
        std::vector<std::string> out;
        for (const auto& t : logs->texts())
            if (t.rfind("[HV ", 0) == 0) out.push_back(t);
        return out;
    }

    TypeRegistry registry;
    std::shared_ptr<SceneLibrary> library;
};

// Walks the complete start: the wake order, the first frame, the end of the consent flow, then two
// signed tracking requests, one from each scene.
TEST_F(BootScene, ModulesWakeThenStartInOrderAndTheFlowEndsWithMediation) {
    ServiceServer server(testing::k_test_key);
    server.set_location("US", "NY");
    configure_services(server.base_url());
    auto w = boot();
    const std::vector<std::string> wakes(module_lines());
    // Ten modules wake, one line each. The order is part of the expectation, and the reload test
    // further down counts on the same ten.
    EXPECT_EQ(wakes, (std::vector<std::string>{
                         "[HV Analytics] Version : 3.1", "[HV APIManager] Version : 3.1",
                         "[HV AnalyticsSDK] Version : 3.1", "[HV MMP] Version : 3.1",
                         "[HV Attribution] Version : 3.1", "[HV TrackingAuthorization] Version : 3.1",
                         "[HV ATT] Version : 3.1", "[HV GDPR] Version : 3.1", "[HV Mediation] Version : 3.1",
                         "[HV AdNetwork] Version : 3.1"}));
    logs->clear();
    w->step_frame(1.0f / 60);
    // Analytics and attribution start in the first frame; the consent flow starts and waits for
    // the country lookup; mediation waits for the flow.
    const auto first = module_lines();
    // On Android the ATT step finishes within this frame, so the country lookup is what still
    // holds the flow back. No GDPR or mediation line may appear yet.
    const std::vector<std::string> expected_first = {
        "[HV Analytics] Initialization started !",
        "[HV APIManager] Initialization started",
        "[HV AnalyticsSDK] Initialization started",
        "[HV AnalyticsSDK] Initializing the analytics SDK",
        "[HV MMP] Initialization started",
        "[HV Attribution] Initializing the attribution SDK for com.fruitroll.test",
        "[HV TrackingAuthorization] Start Initialization",
        "[HV TrackingAuthorization] Fetching localization...",
        "[HV ATT] Start Initializing",
        "[HV ATT] Current platform : Android - No need for ATT",
        "[HV ATT] Initialization Completed !",
    };
    EXPECT_EQ(first, expected_first);

    // The lookup is answered from the server's thread, so the number of frames it takes is not
    // fixed; the test steps until the line shows up.
    ASSERT_TRUE(run_until(*w, [&] { return index_of("[HV Mediation] Initialization started") >= 0; }));
    EXPECT_GE(index_of("[HV TrackingAuthorization] Initialization succeded !"), 0);
    // index_of() compares whole lines, so the expected text has to include the secrets path inside
    // this test's temporary folder.
    EXPECT_GE(
        index_of("[HV AdNetwork] Ads stay off: no ad SDK key is configured (set FRUITROLL_AD_SDK_KEY or "
                 "\"ad_sdk_key\" in " +
                 (temp_dir / "config" / "fruitroll" / "secrets.json").string() + ")"),
        0);

    // The tracking server verified a ga_user; a level start in the next scene is verified too.
    ASSERT_TRUE(run_until(*w, [&] { return !lines_with("API POST").empty(); }));
    // Only requests the load; the frame stepped next carries it out, and the reporter checked
    // below comes from the new scene.
    w->load_scene(1);
    w->step_frame(1.0f / 60);
    ASSERT_NE(Analytics_LVL_Data_sent_Manager::instance(run()), nullptr);
    Analytics_LVL_Data_sent_Manager::instance(run())->Halvane_SentLevelStartData(1);
    // The second request shows that the tracking modules from the Boot scene outlive the scene
    // change.
    ASSERT_TRUE(run_until(*w, [&] { return lines_with("API POST").size() == 2; }));
    const auto records = server.records();
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::string> evts;
    for (const auto& r : records) {
        EXPECT_EQ(r.verdict, "");
        // Reads the event name of the first metric in each signed body.
        evts.push_back(Json::parse(r.body)["metrics"][0]["evt"].get<std::string>());
    }
    EXPECT_EQ(evts, (std::vector<std::string>{"ga_user", "Start"}));
}

TEST_F(BootScene, ASecondRunBootsLikeTheFirstWithNoneOfItsState) {
    ServiceServer server(testing::k_test_key);
    server.set_location("US", "NY");
    configure_services(server.base_url());
    // Set in the first pass and compared in the second; handlers carried over from run 1 would
    // make the second count larger.
    std::size_t progression_subscribers = 0;
    for (int run_number = 1; run_number <= 2; ++run_number) {
        SCOPED_TRACE("run " + std::to_string(run_number));
        if (run_number == 2) {
            new_run();  // the game started again on the same device; nothing is reset by hand
            configure_services(server.base_url());
        }
        // Without this, run 1's mediation line would satisfy the wait below at once in run 2.
        logs->clear();
        auto w = boot();
        // Before the first frame the run's consent, tracking and SDK state is a fresh start's.
        EXPECT_FALSE(HVTrackingAutorization::state(run()).location.has_value());
        EXPECT_FALSE(HVAPIManager::state(run()).isInit);
        EXPECT_FALSE(sdk::analytics_sdk(run()).initialized());
        // The modules subscribed once each, in this run's hubs only.
        const std::size_t subscribers = HVAnalytics::ProgressionEvent(run()).size();
        if (run_number == 1) progression_subscribers = subscribers;
        EXPECT_GT(subscribers, 0u);
        EXPECT_EQ(subscribers, progression_subscribers);
        ASSERT_TRUE(run_until(*w, [&] { return index_of("[HV Mediation] Initialization started") >= 0; }));
        EXPECT_EQ(lines_with("[HV Mediation] Initialization started").size(), 1u);
        EXPECT_TRUE(HVTrackingAutorization::state(run()).location.has_value());
        ASSERT_TRUE(run_until(*w, [&] { return !lines_with("API POST").empty(); }));
    }
    std::vector<std::string> evts;
    // The server outlives both passes, so its records hold the requests of both runs in order.
    for (const auto& r : server.records())
        evts.push_back(Json::parse(r.body)["metrics"][0]["evt"].get<std::string>());
    EXPECT_EQ(evts, (std::vector<std::string>{"ga_user", "ga_user"}))
        << "each run starts its tracking client once";
}

// Uses a German location, which makes the flow ask for consent, and answers it by clicking the
// scene's real widgets.
TEST_F(BootScene, TheConsentScreenIsAnsweredThroughItsWidgets) {
    ServiceServer server(testing::k_test_key);
    server.set_location("DE", "BY");
    configure_services(server.base_url());
    auto w = boot();
    auto* consent = w->find_component<HVGdprConsentScreen>();
    ASSERT_NE(consent, nullptr);
    ASSERT_TRUE(run_until(*w, [&] { return consent->showing(); }));
    // The scene has exactly the three toggles that the button rule asks for, so turning every one
    // on enables play.
    ASSERT_EQ(consent->Toggles.size(), 3u);
    ui::Button* play = consent->PlayButton.get();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->interactable());
    for (const auto& t : consent->Toggles) {
        ASSERT_TRUE(t);
        t->click();
    }
    EXPECT_TRUE(play->interactable());
    // The whole answer is handled inside this click: the screen closes, both values are stored and
    // mediation starts, with no frame stepped before the checks.
    play->click();
    EXPECT_FALSE(consent->showing());
    EXPECT_FALSE(consent->Screen->active_self());
    EXPECT_EQ(prefs().get_int("isGdrpAnswered"), 1);
    EXPECT_EQ(prefs().get_int("hasGdprConsent"), 1);
    EXPECT_GE(index_of("[HV Mediation] Initialization started"), 0);
}

// Loads Boot over itself. Each copied module must notice the first one, log that and remove itself
// without touching the hubs.
TEST_F(BootScene, LoadingTheFirstSceneAgainKeepsTheFirstModulesAndRemovesTheCopies) {
    auto w = boot();
    // Lets the first modules start before the handler counts are taken as the baseline.
    w->step_frame(1.0f / 60);
    const std::size_t analytics_handlers = HVAnalytics::Initialisation(run()).size();
    const std::size_t consent_handlers = HVTrackingAutorization::Initialisation(run()).size();
    const std::size_t mediation_handlers = HVMediation::Initialisation(run()).size();
    // Instance ids tell the original from its copy, which a count alone could not.
    std::vector<std::uint64_t> first_ids;
    for (auto* m : w->find_components<HVGdprConsentScreen>()) first_ids.push_back(m->instance_id());
    ASSERT_EQ(first_ids.size(), 1u);

    logs->clear();
    w->load_scene(0);
    w->step_frame(1.0f / 60);  // the load happens at the end of this frame
    // One line for each of the ten modules that Boot.json creates.
    EXPECT_EQ(lines_with("Module already initialized").size(), 10u);
    EXPECT_EQ(lines_with("[HV GDPR] Module already initialized").size(), 1u);
    w->step_frame(1.0f / 60);  // the copies are gone at the end of the frame they removed themselves in
    const auto consent = w->find_components<HVGdprConsentScreen>(true);
    ASSERT_EQ(consent.size(), 1u);
    EXPECT_EQ(consent[0]->instance_id(), first_ids[0]);
    // Unchanged counts show both that the copies left no handlers behind and that their removal
    // did not take the originals' handlers away.
    EXPECT_EQ(HVAnalytics::Initialisation(run()).size(), analytics_handlers);
    EXPECT_EQ(HVTrackingAutorization::Initialisation(run()).size(), consent_handlers);
    EXPECT_EQ(HVMediation::Initialisation(run()).size(), mediation_handlers);
    // No module started a second time.
    EXPECT_TRUE(lines_with("Initialization started").empty());
    EXPECT_TRUE(lines_with("Start Initialization").empty());
}

}  // namespace
}  // namespace fr::services
