// Level reporting and SDK start-up: the reporter's events and plain lines, the analytics hub and
// its child-module subscriptions and log texts, the analytics main module's start, the analytics
// SDK adapter, the analytics and social-network SDK starters.

#include "platform/device/device_info.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/social_sdk.hpp"
#include "platform/sdk/tracking_permission.hpp"
#include "services/analytics_init.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"
#include "services/hv_analytics_manager.hpp"
#include "services/hv_analytics_sdk_adapter.hpp"
#include "services/social_sdk_init.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::ServicesTest;

// One received progression event. The defaulted equality lets a whole sequence be compared in a
// single expectation, order included.
struct Progression {
    LevelStatus status;
    std::string level, sub;
    int score;
    bool operator==(const Progression&) const = default;
};

class Analytics : public ServicesTest {};

// Subscribes to the hub directly, with no adapter in the world, so the log holds the reporter's
// own lines and nothing else.
TEST_F(Analytics, ReporterSendsProgressionEventsAndWritesItsPlainLines) {
    World w{run()};
    EXPECT_EQ(Analytics_LVL_Data_sent_Manager::instance(run()), nullptr);
    auto& r = w.create_object("Reporter").add_component<Analytics_LVL_Data_sent_Manager>();
    EXPECT_EQ(Analytics_LVL_Data_sent_Manager::instance(run()), &r);

    std::vector<Progression> sent;
    HVAnalytics::ProgressionEvent(run()).subscribe(
        [&](LevelStatus s, const std::string& l, const std::string& sub, int score) {
            sent.push_back({s, l, sub, score});
        });
    r.Halvane_SentLevelStartData(1);
    r.Halvane_SentLevelCompleteData(1);
    r.Halvane_SentLevelFailData(7);
    // The level number becomes text, 7 giving "Level_7"; the sub-level stays empty and the score
    // is -1, the value that the adapter later turns into "no score".
    EXPECT_EQ(sent, (std::vector<Progression>{{LevelStatus::Start, "Level_1", "", -1},
                                              {LevelStatus::Complete, "Level_1", "", -1},
                                              {LevelStatus::Fail, "Level_7", "", -1}}));
    // Whole texts are compared, so spacing counts: the Start line has a space after the colon, the
    // other two do not.
    EXPECT_EQ(logs->texts(), (std::vector<std::string>{"Halvane Data String Start : Level_1",
                                                       "Halvane Data String Complete :Level_1",
                                                       "Halvane Data String Fail :Level_7"}));

    // The instance reads as absent once its object is gone; a new reporter replaces it.
    w.destroy(r.object());
    // The destroyed object is checked after a full frame, not straight after destroy().
    step(w);
    EXPECT_EQ(Analytics_LVL_Data_sent_Manager::instance(run()), nullptr);
    auto& again = w.create_object("Reporter 2").add_component<Analytics_LVL_Data_sent_Manager>();
    EXPECT_EQ(Analytics_LVL_Data_sent_Manager::instance(run()), &again);
    // The instance belongs to its run: another run has none.
    RunContext other;
    EXPECT_EQ(Analytics_LVL_Data_sent_Manager::instance(other), nullptr);
}

TEST_F(Analytics, ChildModulesSubscribeInOrderAndLogBeforeHandling) {
    World w{run()};
    w.create_object("Analytics").add_component<HVAnalyticsManager>();
    w.create_object("Adapter").add_component<HVAnalyticsSdkAdapter>();
    auto& reporter = w.create_object("Reporter").add_component<Analytics_LVL_Data_sent_Manager>();
    // Drops what the modules wrote while waking, so the next comparison sees the start lines
    // alone.
    logs->clear();

    step(w);  // the manager's start raises Initialisation
    EXPECT_EQ(logs->texts(), (std::vector<std::string>{"[HV Analytics] Initialization started !",
                                                       "[HV AnalyticsSDK] Initialization started",
                                                       "[HV AnalyticsSDK] Initializing the analytics SDK"}));
    EXPECT_TRUE(sdk::analytics_sdk(run()).initialized());

    // Winning the first level: start then complete, both Level_1, empty sub-level, score -1.
    logs->clear();
    reporter.Halvane_SentLevelStartData(1);
    reporter.Halvane_SentLevelCompleteData(1);
    // Each report gives three lines: the adapter's generic trace, its own handling, then the
    // reporter's plain line. The reporter's line comes last because the hub calls its handlers
    // before the raising call returns. Score -1 appears raw in the first line and as "no score" in
    // the second.
    EXPECT_EQ(logs->texts(),
              (std::vector<std::string>{
                  "[HV AnalyticsSDK] Progression Event triggered : { Start ; Level_1 ;  ; -1}",
                  "[HV AnalyticsSDK] Sending progression event : Start ; Level_1 ;  ; no score",
                  "Halvane Data String Start : Level_1",
                  "[HV AnalyticsSDK] Progression Event triggered : { Complete ; Level_1 ;  ; -1}",
                  "[HV AnalyticsSDK] Sending progression event : Complete ; Level_1 ;  ; no score",
                  "Halvane Data String Complete :Level_1"}));
    const auto& events = sdk::analytics_sdk(run()).progression_events();
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].status, sdk::ProgressionStatus::start);
    EXPECT_EQ(events[1].status, sdk::ProgressionStatus::complete);
    EXPECT_EQ(events[1].level, "Level_1");
    // The -1 reaches the SDK as an absent score, not as a number.
    EXPECT_FALSE(events[1].score.has_value());

    // Design events: the simple form, the map form (its text is the map's type name), no map.
    logs->clear();
    CustomFields fields{{"where", "menu"}};
    HVAnalytics::NewDesignEvent(run(), "tap", 2.5f);
    HVAnalytics::NewDesignEvent(run(), "tap", &fields, 2.5f);
    HVAnalytics::NewDesignEvent(run(), "tap", nullptr, 0.15f);
    HVAnalytics::NewAdEvent(run(), AdAction::Show, AdType::Interstitial, "sdk",
                            "menu");  // not logged by the base
    // The overload without a map prints two parts, while the map overload always prints three: a
    // null map leaves the middle one blank, as in "{tap ;  ; 0.15}".
    EXPECT_EQ(lines_with("Design Event triggered"),
              (std::vector<std::string>{
                  "[HV AnalyticsSDK] Design Event triggered : {tap ; 2.5}",
                  "[HV AnalyticsSDK] Design Event triggered : {tap ; fr::services::CustomFields ; 2.5}",
                  "[HV AnalyticsSDK] Design Event triggered : {tap ;  ; 0.15}"}));
    EXPECT_TRUE(lines_with("Progression").empty());
    // The ad event left no trace in the log, so its arrival is checked at the SDK itself.
    ASSERT_EQ(sdk::analytics_sdk(run()).ad_events().size(), 1u);
    EXPECT_EQ(sdk::analytics_sdk(run()).ad_events()[0].action, "Show");
    // Index 1 is the second design event, the one raised with a map.
    EXPECT_TRUE(sdk::analytics_sdk(run()).design_events()[1].with_fields);

    // A failed level reports the same level text as its start; a score other than -1 is kept.
    HVAnalytics::NewProgressionEvent(run(), LevelStatus::Fail, "Level_4", "b", 12);
    // The SDK list still holds the Start and Complete events from above, hence back() and not
    // index 0.
    EXPECT_EQ(sdk::analytics_sdk(run()).progression_events().back().status, sdk::ProgressionStatus::fail);
    EXPECT_EQ(sdk::analytics_sdk(run()).progression_events().back().score, std::optional<int>(12));
    EXPECT_EQ(lines_with("{ Fail ; Level_4 ; b ; 12}").size(), 1u);
}

// There is no manager here and no frame is stepped: Init() calls the adapter's handler directly,
// once per call. The hub does not filter repeats, so the SDK has to accept a second request while
// staying initialised.
TEST_F(Analytics, RaisingInitTwiceRunsEveryInitialisationHandlerTwice) {
    World w{run()};
    w.create_object("Adapter").add_component<HVAnalyticsSdkAdapter>();
    HVAnalytics::Init(run());
    HVAnalytics::Init(run());
    EXPECT_EQ(lines_with("Initialization started").size(), 2u);
    EXPECT_EQ(sdk::analytics_sdk(run()).initialize_requests(), 2);  // the second is tolerated
    EXPECT_TRUE(sdk::analytics_sdk(run()).initialized());
}

// No world is created, so the run's hubs are empty. Raising an event must neither fail nor write a
// line.
TEST_F(Analytics, HubEventsWithoutSubscribersDoNothing) {
    HVAnalytics::Init(run());
    HVAnalytics::NewProgressionEvent(run(), LevelStatus::Start, "Level_1", "", -1);
    HVAnalytics::NewDesignEvent(run(), "x", 1.0f);
    HVAnalytics::NewAdEvent(run(), AdAction::Clicked, AdType::Banner, "a", "b");
    EXPECT_TRUE(logs->lines().empty());
}

// Pins the numeric values, so inserting or reordering an enumerator shows up here. A value outside
// the enumeration is named by its number: 9 gives "9".
TEST_F(Analytics, EnumerationValuesAndNames) {
    EXPECT_EQ(static_cast<int>(LevelStatus::Start), 1);
    EXPECT_EQ(static_cast<int>(LevelStatus::Fail), 3);
    EXPECT_EQ(static_cast<int>(AdAction::Show), 6);
    EXPECT_EQ(static_cast<int>(AdAction::Undefined), 7);
    EXPECT_EQ(static_cast<int>(AdType::RewardedVideo), 5);
    EXPECT_EQ(enum_name(AdType::OfferWall), "OfferWall");
    EXPECT_EQ(enum_name(AdAction::RewardReceived), "RewardReceived");
    EXPECT_EQ(enum_name(static_cast<LevelStatus>(9)), "9");
}

TEST_F(Analytics, AnalyticsSdkStartsAtOnceOffIphoneAndAfterThePermissionAnswerOnIphone) {
    {
        // The inner block destroys this world before the loop resets the SDK it started.
        World w{run()};
        w.create_object("Init").add_component<Analytics_Init>();
        step(w);
        EXPECT_TRUE(sdk::analytics_sdk(run()).initialized());
        // Off iPhone the permission is not even requested.
        EXPECT_EQ(sdk::tracking_permission(run()).journal().count("request"), 0u);
    }
    struct Case {
        sdk::TrackingStatus answer;
    };
    // All four answers must start the SDK, denial included: the start depends on an answer
    // arriving, not on what it says.
    for (const Case c : {Case{sdk::TrackingStatus::not_determined}, Case{sdk::TrackingStatus::restricted},
                         Case{sdk::TrackingStatus::denied}, Case{sdk::TrackingStatus::authorized}}) {
        // The cases share one run. Without these resets the SDK would still be initialised from
        // the previous case and the check before the answer would fail.
        sdk::analytics_sdk(run()).reset();
        sdk::tracking_permission(run()).reset();
        // With no preset answer the request stays pending until answer() is called below.
        sdk::tracking_permission(run()).set_answer(std::nullopt);
        // Declared before the world, so the world is destroyed while the platform is still iPhone.
        device::ScopedPlatform iphone(device::Platform::iphone);
        World w{run()};
        w.create_object("Init").add_component<Analytics_Init>();
        step(w, 3);
        EXPECT_FALSE(sdk::analytics_sdk(run()).initialized());
        EXPECT_EQ(sdk::tracking_permission(run()).waiting(), 1u);
        // The waiting callback runs inside answer(), so the SDK is ready without another frame.
        sdk::tracking_permission(run()).answer(c.answer);
        EXPECT_TRUE(sdk::analytics_sdk(run()).initialized()) << sdk::tracking_status_name(c.answer);
    }
}

// An activation is counted when initialisation completes and on each later return to the
// foreground. Pausing, or returning before the SDK is ready, adds nothing.
TEST_F(Analytics, SocialSdkReportsActivationsOnlyOnceInitialised) {
    // Holds initialisation open until finish_initialization(), which makes the time before
    // readiness testable.
    sdk::social_sdk(run()).set_deferred(true);
    World w{run()};
    // No frame is stepped in this test: adding the component is enough to request initialisation.
    auto& starter = w.create_object("Social").add_component<Social_SDK_Init>();
    EXPECT_EQ(w.app().target_frame_rate, -1);  // only an iPhone asks for 60
    starter.OnApplicationPause(false);         // back to the foreground before the SDK is ready
    EXPECT_EQ(sdk::social_sdk(run()).activations(), 0);
    sdk::social_sdk(run()).finish_initialization();
    EXPECT_EQ(sdk::social_sdk(run()).activations(), 1);  // the completion callback
    starter.OnApplicationPause(true);
    EXPECT_EQ(sdk::social_sdk(run()).activations(), 1);
    starter.OnApplicationPause(false);
    EXPECT_EQ(sdk::social_sdk(run()).activations(), 2);

    // Clears the count of 2 and the deferral as well, so the phone's starter below completes
    // immediately and the count is 1, not 3.
    sdk::social_sdk(run()).reset();
    device::ScopedPlatform iphone(device::Platform::iphone);
    World phone{run()};
    phone.create_object("Social").add_component<Social_SDK_Init>();
    // The frame rate is set on the starter's own world, so it is read from the phone's app and not
    // from the first one's.
    EXPECT_EQ(phone.app().target_frame_rate, 60);
    EXPECT_EQ(sdk::social_sdk(run()).activations(), 1);  // initialised at once by default
}

}  // namespace
}  // namespace fr::services
