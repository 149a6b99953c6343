// The SDK stand-ins: what each does when asked, the tolerated second initialisation, deferred
// answers, and journals that never hold the ad SDK key.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/trace.hpp"
#include "platform/sdk/ad_mediation_sdk.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/attribution_sdk.hpp"
#include "platform/sdk/social_sdk.hpp"
#include "platform/sdk/tracking_permission.hpp"

namespace fr::sdk {
namespace {

/// Each test is a run of its own, so every stand-in starts fresh.
class Standins : public ::testing::Test {
  protected:
    // Tracing is switched on without naming a run, so it could outlast this fixture's RunContext;
    // turning it off here keeps one test's tracing out of the next.
    void TearDown() override { trace::disable_all(); }
    RunContext run;
};

TEST_F(Standins, AnalyticsToleratesASecondInitialiseAndDropsEventsBeforeTheFirst) {
    AnalyticsSdk& a = analytics_sdk(run);
    // Sent before initialize, this event reaches the journal marked as dropped but not
    // progression_events. It is not replayed later: the list checked below holds just the Complete
    // event.
    a.add_progression_event(ProgressionStatus::start, "Level_1", "", std::nullopt);
    EXPECT_TRUE(a.progression_events().empty());
    a.initialize();
    a.initialize();
    EXPECT_TRUE(a.initialized());
    EXPECT_EQ(a.initialize_requests(), 2);
    a.add_progression_event(ProgressionStatus::complete, "Level_1", "", std::nullopt);
    a.add_design_event("tap", 2.5f, true);
    ASSERT_EQ(a.progression_events().size(), 1u);
    // Comparing the whole journal pins the order as well as the wording: the dropped event and the
    // repeated initialize each leave a line of their own.
    EXPECT_EQ(
        a.journal().lines(),
        (std::vector<std::string>{"progression Start Level_1 [] no score (dropped: not initialized)",
                                  "initialize", "initialize (already initialized)",
                                  "progression Complete Level_1 [] no score", "design tap 2.5 with fields"}));
}

TEST_F(Standins, TrackingAuthorizationCallsExactlyTheMatchingOutcome) {
    for (const auto status : {TrackingStatus::not_determined, TrackingStatus::restricted,
                              TrackingStatus::denied, TrackingStatus::authorized}) {
        // The four statuses share one run, so the answer given in the previous round has to be
        // cleared first.
        tracking_permission(run).reset();
        // With no answer preset, the request stays waiting and got stays empty until answer() is
        // called.
        tracking_permission(run).set_answer(std::nullopt);
        std::string got;
        AuthorizationListener l;
        // Each outcome appends its own letter, so a repeated or extra callback shows up too: "DD"
        // or "DA" would not equal "D".
        l.not_determined = [&] { got += "N"; };
        l.restricted = [&] { got += "R"; };
        l.denied = [&] { got += "D"; };
        l.authorized = [&] { got += "A"; };
        analytics_sdk(run).request_tracking_authorization(l);
        EXPECT_EQ(got, "");
        tracking_permission(run).answer(status);
        const char* expected = status == TrackingStatus::not_determined ? "N"
                               : status == TrackingStatus::restricted   ? "R"
                               : status == TrackingStatus::denied       ? "D"
                                                                        : "A";
        EXPECT_EQ(got, expected);
        EXPECT_EQ(tracking_permission(run).waiting(), 0u);
    }
}

TEST_F(Standins, SocialSdkRefusesActivationsBeforeItIsInitialised) {
    SocialSdk& s = social_sdk(run);
    s.set_deferred(true);
    int completions = 0;
    // While deferred, init holds its completion back and the SDK still counts as uninitialised, so
    // the activation that follows is refused. finish_initialization then runs the completion once.
    s.init([&] { ++completions; });
    s.activate_app();
    EXPECT_EQ(s.activations(), 0);
    EXPECT_FALSE(s.is_initialized());
    s.finish_initialization();
    EXPECT_EQ(completions, 1);
    s.activate_app();
    // The count is 1 and not 2: the activation refused earlier was not kept for later.
    EXPECT_EQ(s.activations(), 1);
}

TEST_F(Standins, AdMediationNeedsAWellFormedKeyShowsLoadedAdsAndReportsRevenue) {
    AdMediationSdk& ads = ad_mediation_sdk(run);
    trace::enable("sdk");
    // The capture starts before the key is set, so the search for the key at the end also covers
    // what set_sdk_key and initialize log.
    log::LogCapture logs;
    const std::string key(86, 'Z');
    EXPECT_FALSE(ads.initialize(nullptr));
    ads.set_sdk_key("too-short");
    EXPECT_FALSE(ads.initialize(nullptr));
    ads.set_sdk_key(key);
    int inits = 0;
    EXPECT_TRUE(ads.initialize([&] { ++inits; }));
    EXPECT_EQ(inits, 1);

    std::vector<std::string> paid;
    ads.set_revenue_callback([&](AdFormat f, const AdImpression& imp) {
        paid.push_back(std::string(ad_format_name(f)) + " " + imp.placement);
    });
    int shown = 0, failed = 0;
    const auto done = [&](bool ok) { ok ? ++shown : ++failed; };
    // A load pays for one showing. This call fails with nothing loaded, the one after the load
    // succeeds and uses the ad up, and the third fails again: shown 1, failed 2.
    ads.show(AdFormat::interstitial, "inter", "menu", done);  // not loaded
    ads.load(AdFormat::interstitial, "inter");
    ads.show(AdFormat::interstitial, "inter", "menu", done);
    ads.show(AdFormat::interstitial, "inter", "menu", done);  // used up
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(failed, 2);
    ads.load(AdFormat::banner, "ban");
    ads.show_banner("ban");
    ads.show_banner("ban");  // already visible: no second impression
    // Failed shows and the repeated show_banner earn nothing. The banner was shown without a
    // placement, so its entry ends in the separating space.
    EXPECT_EQ(paid, (std::vector<std::string>{"INTER menu", "BANNER "}));
    for (const auto& line : ads.journal().lines()) EXPECT_EQ(line.find(key), std::string::npos);
    for (const auto& line : logs.texts()) EXPECT_EQ(line.find(key), std::string::npos);
    EXPECT_TRUE(logs.contains("[trace] sdk mediation show INTER inter menu"));
    // This key has 43 + 2 + 41 = 86 characters, which shows that '-' and '_' are accepted. The
    // next one has 85 + 1 = 86 as well, so it is the '=' that gets it refused, not its length.
    EXPECT_TRUE(is_well_formed_sdk_key(std::string(43, 'a') + "-_" + std::string(41, '0')));
    EXPECT_FALSE(is_well_formed_sdk_key(std::string(85, 'a') + "="));
}

TEST_F(Standins, AttributionStartsOnce) {
    attribution_sdk(run).initialize("com.fruitroll.game");
    attribution_sdk(run).initialize("com.fruitroll.game");
    EXPECT_TRUE(attribution_sdk(run).initialized());
    EXPECT_EQ(attribution_sdk(run).initialize_requests(), 2);
    EXPECT_EQ(attribution_sdk(run).journal().count("initialize"), 2u);
    // The stand-ins belong to their run: the next run starts with fresh ones.
    RunContext next;
    EXPECT_FALSE(attribution_sdk(next).initialized());
    EXPECT_EQ(&attribution_sdk(run), &attribution_sdk(run));
}

}  // namespace
}  // namespace fr::sdk
