// The consent flow end to end against a local geolocation server: Germany first and second start,
// California, another US state, a failed lookup; the stored answer; the screen's toggle rule;
// ClearConf.

#include "platform/sdk/tracking_permission.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/selectable.hpp"
#include "services/hv_att.hpp"
#include "services/hv_gdpr_consent_screen.hpp"
#include "services/hv_mediation.hpp"
#include "services/hv_mediation_manager.hpp"
#include "services/hv_tracking_autorization_manager.hpp"
#include "support/service_server.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::Mode;
using testing::ServiceServer;
using testing::ServicesTest;

class ConsentFlow : public ServicesTest {
  protected:
    // Counts the mediation start lines since the log was last cleared. The tests use it as the
    // sign that the flow has ended: 0 while it waits, 1 when it is done, 2 if it were raised
    // twice.
    int mediation_starts() const {
        return static_cast<int>(lines_with("[HV Mediation] Initialization started").size());
    }
};

// Builds the consent-screen module with its fields set before it wakes.
HVGdprConsentScreen& add_screen_module(SceneObject& holder, SceneObject& screen,
                                       const std::vector<ui::Toggle*>& toggles, ui::Button& play) {
    // Built detached and attached last: add_component() would wake the module before its screen,
    // toggles and button were set.
    auto module = std::make_unique<HVGdprConsentScreen>();
    module->Screen = Ref<SceneObject>(&screen);
    for (ui::Toggle* t : toggles) module->Toggles.emplace_back(t);
    module->PlayButton = Ref<ui::Button>(&play);
    return static_cast<HVGdprConsentScreen&>(holder.attach_component(std::move(module)));
}

// A minimal world for the flow: tracking manager, ATT, consent screen and mediation. The world
// owns the objects, so the raw pointers are valid only as long as this struct keeps it alive.
struct FlowScene {
    explicit FlowScene(RunContext& run) : world(run) { build(); }
    World world;
    SceneObject* screen = nullptr;
    std::vector<ui::Toggle*> toggles;
    ui::Button* play = nullptr;
    HVGdprConsentScreen* consent = nullptr;

    void build() {
        World& w = world;
        w.create_object("Tracking").add_component<HVTrackingAutorizationManager>();
        w.create_object("ATT").add_component<HVATT>();
        SceneObject& gdpr = w.create_object("GDPR");
        screen = &w.create_object("Screen", &gdpr.transform());
        // One toggle more than the rule needs, so that too many can be tested as well as too few.
        for (int i = 0; i < 4; ++i) {
            SceneObject& t = w.create_object("Toggle " + std::to_string(i), &screen->transform());
            t.add_component<ui::RectNode>();
            toggles.push_back(&t.add_component<ui::Toggle>());
        }
        SceneObject& b = w.create_object("Play", &screen->transform());
        b.add_component<ui::RectNode>();
        play = &b.add_component<ui::Button>();
        // Comes after the toggles and the button exist, because the module receives references to
        // them.
        consent = &add_screen_module(gdpr, *screen, toggles, *play);
        w.create_object("Mediation").add_component<HVMediationManager>();
    }
};

// Takes a player in Germany from the hidden screen through the toggles and the play button to the
// stored answer and the mediation start.
TEST_F(ConsentFlow, FirstStartInGermanyShowsTheScreenAndTheAnswerIsStored) {
    ServiceServer server(testing::k_test_key);
    server.set_location("DE", "BY");
    configure_services(server.base_url());
    FlowScene s{run()};
    EXPECT_FALSE(s.screen->active_self());  // hidden until asked for
    EXPECT_FALSE(s.play->interactable());

    ASSERT_TRUE(run_until(s.world, [&] { return s.consent->showing(); }));
    EXPECT_TRUE(s.screen->active_in_hierarchy());
    EXPECT_EQ(mediation_starts(), 0);  // waiting for the player
    // Off iPhone the ATT flag is granted without asking anyone.
    EXPECT_TRUE(HVTrackingAutorization::state(run()).isATTCompliant);
    EXPECT_EQ(index_of("[HV ATT] Current platform : Android - No need for ATT") >= 0, true);
    EXPECT_GE(index_of("[HV TrackingAuthorization] Localisation found : {DE ; BY}"), 0);

    // Exactly three toggles on make the button interactable; two or four do not.
    s.toggles[0]->set_is_on(true);
    s.toggles[1]->set_is_on(true);
    EXPECT_FALSE(s.play->interactable());
    s.consent->BT_Play();  // not allowed yet: nothing happens
    EXPECT_TRUE(s.consent->showing());
    s.toggles[2]->set_is_on(true);
    EXPECT_TRUE(s.play->interactable());
    s.toggles[3]->set_is_on(true);
    EXPECT_FALSE(s.play->interactable());
    s.toggles[3]->set_is_on(false);
    EXPECT_TRUE(s.play->interactable());

    s.play->click();  // the player presses play
    EXPECT_FALSE(s.consent->showing());
    EXPECT_FALSE(s.screen->active_self());
    EXPECT_EQ(prefs().get_int("isGdrpAnswered"), 1);
    EXPECT_EQ(prefs().get_int("hasGdprConsent"), 1);
    EXPECT_EQ(mediation_starts(), 1);
    EXPECT_TRUE(HVTrackingAutorization::HasFullConsent(run()));
    // Mediation starts from inside the answer, so the result lines come after it.
    const int succeeded = index_of("[HV TrackingAuthorization] Initialization succeded !");
    const int mediation = index_of("[HV Mediation] Initialization started");
    const int result = index_of("[HV GDPR] Result : ");
    // Together with the two comparisons below this also proves that all three lines exist: a
    // missing one has index -1 and breaks the chain.
    ASSERT_GE(succeeded, 0);
    EXPECT_LT(succeeded, mediation);
    EXPECT_LT(mediation, result);
    // The four detail lines must directly follow the "Result" header, so they are read by offset
    // from its index.
    EXPECT_EQ(logs->texts()[static_cast<std::size_t>(result) + 1],
              "[HV GDPR]    - Is GDPR Compliant ? : True");
    EXPECT_EQ(logs->texts()[static_cast<std::size_t>(result) + 2],
              "[HV GDPR]    - Is COPPA Compliant ? : True");
    EXPECT_EQ(logs->texts()[static_cast<std::size_t>(result) + 3],
              "[HV GDPR]    - Is CCPA Compliant ? : True");
    EXPECT_EQ(logs->texts()[static_cast<std::size_t>(result) + 4], "[HV GDPR]    - IAB Compliance string : ");

    // A second press answers nothing more.
    s.consent->BT_Play();
    EXPECT_EQ(mediation_starts(), 1);
}

// New York needs no consent screen, so the flow runs through without input and its whole log can
// be compared.
TEST_F(ConsentFlow, TheFlowLogsItsStepsInOrder) {
    ServiceServer server(testing::k_test_key);
    server.set_location("US", "NY");
    configure_services(server.base_url());
    FlowScene s{run()};
    // Removes the lines written while the modules woke, leaving the flow's own.
    logs->clear();
    ASSERT_TRUE(run_until(s.world, [&] { return mediation_starts() == 1; }));
    const std::vector<std::string> expected = {
        "[HV TrackingAuthorization] Start Initialization",
        "[HV TrackingAuthorization] Fetching localization...",
        "[HV ATT] Start Initializing",
        "[HV ATT] Current platform : Android - No need for ATT",
        "[HV ATT] Initialization Completed !",
        "[HV TrackingAuthorization] Localisation found : {US ; NY}",
        "[HV GDPR] Start Initializing...",
        "[HV GDPR] No need for GDPR",
        "[HV GDPR] Initialization Completed !",
        "[HV TrackingAuthorization] Initialization succeded !",
        "[HV Mediation] Initialization started",
        "[HV GDPR] Result : ",
    };
    std::vector<std::string> got;
    for (const auto& t : logs->texts())
        if (t.rfind("[HV ", 0) == 0) got.push_back(t);
    // Compares only the first twelve lines, so the details after "Result" are ignored. A shorter
    // log is not padded and still fails the comparison.
    got.resize(std::min(got.size(), expected.size()));
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(s.consent->showing());
    EXPECT_EQ(server.geo_requests(), 1);
}

// Each case is a run of its own with its own server. "CA" as a country gets no screen while US
// with region "CA" does, and lower-case "de" is not recognised as Germany.
TEST_F(ConsentFlow, CountryRuleDecidesTheScreen) {
    struct Case {
        const char* country;
        const char* region;
        bool screen;
    };
    for (const Case c : {Case{"DE", "BY", true}, Case{"GB", "ENG", true}, Case{"US", "CA", true},
                         Case{"US", "TX", false}, Case{"CA", "QC", false}, Case{"de", "", false}}) {
        new_run();
        prefs().delete_all();  // each case is a first start
        // Mediation lines left from an earlier case would be counted again: after US/TX the count
        // is already 1, and the next case would stop waiting before its flow had run.
        logs->clear();
        ServiceServer server(testing::k_test_key);
        server.set_location(c.country, c.region);
        configure_services(server.base_url());
        FlowScene s{run()};
        // Waits for either outcome, so a wrong decision fails in the next line with the case's
        // name instead of using up the frame limit.
        ASSERT_TRUE(run_until(s.world, [&] { return s.consent->showing() || mediation_starts() == 1; }))
            << c.country << "/" << c.region;
        EXPECT_EQ(s.consent->showing(), c.screen) << c.country << "/" << c.region;
        EXPECT_EQ(index_of("[HV GDPR] No need for GDPR") >= 0, !c.screen) << c.country << "/" << c.region;
    }
    EXPECT_TRUE(LocalisationUtils::isGDPRApplied(Location{"SE", ""}));
    EXPECT_FALSE(LocalisationUtils::isGDPRApplied(Location{"CH", ""}));
    // An unknown location counts as one where the rule does not apply.
    EXPECT_FALSE(LocalisationUtils::isGDPRApplied(std::optional<Location>{}));
    // The region alone decides nothing; "CA" matters only together with the country US.
    EXPECT_FALSE(LocalisationUtils::isGDPRApplied(Location{"", "CA"}));
    EXPECT_EQ(LocalisationUtils::_countryCodesGdpr.size(), 28u);
}

// Both keys are written beforehand, as an earlier start would have left them. The lookup still
// runs, and a request count of 1 proves it.
TEST_F(ConsentFlow, AStoredYesSkipsTheScreenButStillLooksUpTheCountry) {
    ServiceServer server(testing::k_test_key);
    server.set_location("DE", "BY");
    configure_services(server.base_url());
    prefs().set_int("isGdrpAnswered", 1);
    prefs().set_int("hasGdprConsent", 1);
    FlowScene s{run()};
    ASSERT_TRUE(run_until(s.world, [&] { return mediation_starts() == 1; }));
    EXPECT_FALSE(s.consent->showing());
    EXPECT_GE(index_of("[HV GDPR] GDPR already responded - Accepted : True"), 0);
    EXPECT_EQ(server.geo_requests(), 1);
    EXPECT_TRUE(HVTrackingAutorization::HasFullConsent(run()));

    // A stored refusal (or a key holding another number) is no yes: the country rule runs again.
    new_run();
    // Only this key changes. The store is shared between runs, so isGdrpAnswered is still 1, which
    // shows that being answered is not enough to skip the screen: the stored consent must be a
    // yes.
    prefs().set_int("hasGdprConsent", 2);
    // The environment still names the same server, so this run finds Germany again without another
    // configure_services() call.
    FlowScene again{run()};
    ASSERT_TRUE(run_until(again.world, [&] { return again.consent->showing(); }));
}

// Uses an address where nothing listens, so the request fails without a server having to
// misbehave.
TEST_F(ConsentFlow, AFailedLookupMeansNoScreenAndMediationStarts) {
    configure_services("http://127.0.0.1:" + std::to_string(testing::closed_port()));
    FlowScene s{run()};
    ASSERT_TRUE(run_until(s.world, [&] { return mediation_starts() == 1; }));
    EXPECT_FALSE(s.consent->showing());
    const auto errors = lines_with("An error happened when trying to get country code : ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_GE(index_of("[HV TrackingAuthorization] Couldn't retrieve localisation code !"), 0);
    // After a failure the location is present but has an empty country code. The country rule does
    // not apply to it, so the flow passes the consent step and goes on.
    EXPECT_TRUE(HVTrackingAutorization::state(run()).location.has_value());
    EXPECT_EQ(HVTrackingAutorization::state(run()).location->countryCode, "");
}

TEST_F(ConsentFlow, WithoutAGeolocationServiceTheFlowGoesOnAsForAFailedLookup) {
    FlowScene s{run()};  // nothing configured
    // Ten frames are enough because there is no request to wait for; the large default limit would
    // only hide a flow that stalls.
    ASSERT_TRUE(run_until(
        s.world, [&] { return mediation_starts() == 1; }, 10));
    EXPECT_EQ(lines_with("no geolocation service is configured").size(), 1u);
}

// The flow has no timeout of its own: while the screen stays open, mediation stays off and nothing
// is stored.
TEST_F(ConsentFlow, NoAnswerOnTheScreenMeansMediationNeverStarts) {
    ServiceServer server(testing::k_test_key);
    server.set_location("FR", "IDF");
    configure_services(server.base_url());
    FlowScene s{run()};
    ASSERT_TRUE(run_until(s.world, [&] { return s.consent->showing(); }));
    // 600 frames of 1/60 s are ten seconds of game time.
    step(s.world, 600);
    EXPECT_EQ(mediation_starts(), 0);
    EXPECT_EQ(prefs().has_key("isGdrpAnswered"), false);
}

// With the lookup failing at once, the permission request is the one step still open, which
// separates its effect from that of the location.
TEST_F(ConsentFlow, OnIphoneTheFlowWaitsForThePermissionAndADenialIsReported) {
    device::ScopedPlatform iphone(device::Platform::iphone);
    // Leaves the request unanswered until the test answers it.
    sdk::tracking_permission(run()).set_answer(std::nullopt);
    FlowScene s{run()};  // no geolocation service: the lookup fails at once
    step(s.world, 5);
    EXPECT_EQ(sdk::tracking_permission(run()).waiting(), 1u);
    EXPECT_EQ(mediation_starts(), 0);
    sdk::tracking_permission(run()).answer(sdk::TrackingStatus::denied);
    // The rest of the flow runs inside answer(), so no frame is needed here. A denial does not
    // stop mediation; it only clears the ATT flag and changes the report.
    EXPECT_EQ(mediation_starts(), 1);
    EXPECT_FALSE(HVTrackingAutorization::state(run()).isATTCompliant);
    const auto failed = lines_with("Initialization failed with current status :");
    ASSERT_EQ(failed.size(), 1u);
    // Only ATT reads False. The other three read True because no consent screen was needed, and
    // the IAB string is blank because none was set.
    EXPECT_EQ(failed[0],
              "[HV TrackingAuthorization] Initialization failed with current status :\n\tATT Consent : "
              "False\n\tGDPR "
              "Consent : True\n\tCCPA Consent : True\n\tCOPPA Consent : True\n\tIAB Compliant : ");
    EXPECT_GE(index_of("[HV ATT] Initialization Failed !"), 0);
}

// Building the scene has already subscribed the modules, so silence after ClearConf() means that
// their handlers were removed, not that there were none.
TEST_F(ConsentFlow, ClearConfThenInitRaisesToNobody) {
    FlowScene s{run()};
    // Set by hand so that the clearing has something to undo.
    HVTrackingAutorization::state(run()).isATTCompliant = true;
    HVTrackingAutorization::state(run()).isGDPRCompliant = true;
    HVTrackingAutorization::state(run()).TcfV2String = "kept";
    HVTrackingAutorization::ClearConf(run());
    EXPECT_FALSE(HVTrackingAutorization::state(run()).isATTCompliant);
    EXPECT_FALSE(HVTrackingAutorization::state(run()).isGDPRCompliant);
    EXPECT_TRUE(HVTrackingAutorization::isIABCompliant(run()));  // the string is not a flag
    // The modules wrote lines while waking; without this the empty-log check would fail.
    logs->clear();
    HVTrackingAutorization::Init(run());
    HVTrackingAutorization::Initialized(run());
    HVTrackingAutorization::AttInitialized(run(), true);
    EXPECT_TRUE(logs->lines().empty());
    step(s.world, 3);  // the manager's start raises Init again: still nobody
    EXPECT_TRUE(lines_with("[HV").empty());
    EXPECT_TRUE(HVTrackingAutorization::state(run()).isATTCompliant);  // AttInitialized still sets its flag

    HVTrackingAutorization::ResetPlayerPrefs(run());
    EXPECT_EQ(prefs().get_int("isGdrpAnswered"), 0);
    // The test never wrote this key itself, so finding it shows that the reset stores values and
    // does not delete the keys.
    EXPECT_TRUE(prefs().has_key("hasGdprConsent"));
}

}  // namespace
}  // namespace fr::services
