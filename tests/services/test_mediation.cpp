// The mediation hub, its main module and the ad network module: the single InitializeAds
// handler, show requests with and without subscribers, paid impressions, the start order once the
// consent flow ends, and the ad settings asset with its secret key.

#include <fstream>

#include "platform/core/resources.hpp"
#include "platform/sdk/ad_mediation_sdk.hpp"
#include "services/hv_ad_network.hpp"
#include "services/hv_ad_settings.hpp"
#include "services/hv_mediation.hpp"
#include "services/hv_mediation_manager.hpp"
#include "services/hv_tracking_autorization.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::ServicesTest;

// The length is the point: a shorter ad SDK key is refused with a message that speaks of 86
// letters, as the secrets configuration tests show. A string of another length would leave ads off
// in the tests that set it.
const std::string k_ad_key(86, 'k');  // a well-formed stand-in key (not a real one)

class Mediation : public ServicesTest {
  protected:
    // Puts the asset where the lookup expects it below the resources root, then points the run at
    // that root. The stream is a temporary, so it is flushed and closed at the end of its
    // statement, before the root changes. Call it before the code under test asks for the
    // settings.
    void write_ad_settings(const std::string& json) {
        const auto dir = temp_dir / "resources" / "Halvane";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "HVAdSettings.json") << json;
        run().set_resources_root(temp_dir / "resources");
    }
    // The two interstitial units differ on purpose. The expected log lines name "inter-a", so a
    // run that picked the iOS unit would show "inter-i" and fail.
    void ad_units() {
        write_ad_settings(R"({"androidInterstitialAdUnitId": "inter-a", "androidRewardedAdUnitId": "rv-a",
                              "androidBannerAdUnitId": "ban-a", "iOSInterstitialAdUnitId": "inter-i"})");
    }
};

// Keeps the arguments of the latest answer, while calls adds up over the life of the object. A
// test that reuses one result for several shows must therefore expect a running total.
struct ShowResult {
    int calls = 0;
    std::string status, args;
    int arg = 0;
};

// The callback holds a reference to the result, not a copy, so the ShowResult must outlive
// whatever keeps the callback.
HVMediation::ShowCallback recorder(ShowResult& r) {
    return [&r](const std::string& status, const std::string& s, int i) {
        ++r.calls;
        r.status = status;
        r.args = s;
        r.arg = i;
    };
}

// Contrasts two kinds of subscription. Initialisation keeps both of its handlers in the order they
// came, while a second subscribe on InitializeAds replaces the first, so "ads A" never runs. One
// Initialize call raises Initialisation first and InitializeAds after it.
TEST_F(Mediation, InitializeAdsHoldsOneHandlerAndInitializeRaisesBothInOrder) {
    std::vector<std::string> order;
    HVMediation::Initialisation(run()).subscribe([&] { order.push_back("init 1"); });
    HVMediation::Initialisation(run()).subscribe([&] { order.push_back("init 2"); });
    HVMediation::InitializeAds(run()).subscribe([&] { order.push_back("ads A"); });
    HVMediation::InitializeAds(run()).subscribe([&] { order.push_back("ads B"); });
    EXPECT_EQ(HVMediation::InitializeAds(run()).size(), 1u);
    HVMediation::Initialize(run());
    EXPECT_EQ(order, (std::vector<std::string>{"init 1", "init 2", "ads B"}));
}

TEST_F(Mediation, ShowRequestsReachEverySubscriberInOrderOrAreDroppedWithoutOne) {
    ShowResult r;
    // A dropped request gets no answer at all, not even "fail". Code that waits for the callback
    // has to allow for this.
    HVMediation::ShowRewarded(run(), recorder(r), "shop", "coins", 5);  // nobody subscribed
    HVMediation::ShowInterstial(run(), recorder(r), "menu", "x", 1);
    EXPECT_EQ(r.calls, 0);

    std::vector<std::string> order;
    HVMediation::ShowBan(run()).subscribe([&] { order.push_back("first"); });
    HVMediation::ShowBan(run()).subscribe([&] { order.push_back("second"); });
    HVMediation::ShowBanner(run());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    HVMediation::HideBanner(run());  // nobody: nothing

    // The subscriber receives the caller's own callback and answers through it. The hub passes on
    // the placement, the text and the number: "shop", "coins" and 5 come back as "success",
    // "coins" and 5.
    HVMediation::ShowRV(run()).subscribe([](const HVMediation::ShowCallback& cb, const std::string& placement,
                                            const std::string& s,
                                            int i) { cb(placement == "shop" ? "success" : "fail", s, i); });
    HVMediation::ShowRewarded(run(), recorder(r), "shop", "coins", 5);
    // One call, not two: the rewarded request made before anybody subscribed was dropped, not kept
    // and replayed to the later subscriber.
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, "success");
    EXPECT_EQ(r.args, "coins");
    EXPECT_EQ(r.arg, 5);
}

TEST_F(Mediation, AdInfoTextPutsTheCreativeBeforeThePlacement) {
    // The constructor takes the placement "menu" before the creative "creative-7", but the text
    // prints them the other way round. Both are strings, so swapping them would still compile; the
    // full text comparison is what catches it.
    const HVadInfo info("unit", "INTER", "Net", "net-place", "menu", "creative-7", 0.0015, "exact");
    EXPECT_EQ(
        info.ToString(),
        "[AdInfo adUnitIdentifier: unit, adFormat: INTER, networkName: Net, networkPlacement: net-place, "
        "creativeIdentifier: creative-7, placement: menu, revenue: 0.0015, revenuePrecision: exact]");
    EXPECT_EQ(info.Revenue(), 0.0015);
    EXPECT_EQ(info.Placement(), "menu");
}

// Raises the hub's events directly, with no ad SDK involved and no frame stepped. The manager must
// therefore have subscribed while its component was being added. Three of the six events give a
// line, and the other three must pass without one.
TEST_F(Mediation, ValidatedImpressionsAreLoggedForBannerInterAndRewardedOnly) {
    World w{run()};
    w.create_object("Mediation").add_component<HVMediationManager>();
    // Adding the component already wakes the module, which may write lines of its own. They are
    // dropped here because the whole log is compared below.
    logs->clear();
    const HVadInfo info("u", "f", "n", "np", "p", "c", 1, "exact");
    HVMediation::OnBannerAdRevenuePaidEvent(run()).raise("u", info);
    HVMediation::OnInterAdRevenuePaidEvent(run()).raise("u", info);
    HVMediation::OnRewardedAdRevenuePaidEvent(run()).raise("u", info);
    HVMediation::OnMrecAdRevenuePaidEvent(run()).raise("u", info);
    HVMediation::OnCrosspromoAdRevenuePaidEvent(run()).raise("u", info);
    HVMediation::OnRvInterAdRevenuePaidEvent(run()).raise("u", info);
    EXPECT_EQ(logs->texts(), (std::vector<std::string>{"[HV Mediation] Banner Impression validated",
                                                       "[HV Mediation] Interstitial Impression validated",
                                                       "[HV Mediation] Rewarded Impression validated"}));
}

// Follows the full chain: the end of the consent flow starts mediation, mediation starts the ad
// SDK, and the SDK's start leads to the three loads. The asset and the key are in place before the
// modules are created, so the missing consent is what holds the start back.
TEST_F(Mediation, MediationStartsOnlyWhenTheConsentFlowEndsThenAdsLoadAndShow) {
    ad_units();
    set_env("FRUITROLL_AD_SDK_KEY", k_ad_key);
    World w{run()};
    w.create_object("Mediation").add_component<HVMediationManager>();
    w.create_object("AdNetwork").add_component<HVAdNetwork>();
    // Several frames pass so that the modules' own start steps have run. Starting the components
    // alone must not initialise the SDK.
    step(w, 3);
    EXPECT_FALSE(sdk::ad_mediation_sdk(run()).initialized());  // no consent flow end yet

    logs->clear();
    // No frame is stepped between this call and the log check, so the whole chain has to run
    // inside the call. The exact list also fixes the order: the SDK reports itself initialised
    // before the first load is asked for.
    HVTrackingAutorization::Initialized(run());
    EXPECT_EQ(logs->texts(),
              (std::vector<std::string>{
                  "[HV Mediation] Initialization started", "[HV AdNetwork] Ad SDK initialized",
                  "[HV AdNetwork] Loading interstitial ad inter-a", "[HV AdNetwork] Loading rewarded ad rv-a",
                  "[HV AdNetwork] Loading banner ad ban-a"}));
    EXPECT_TRUE(sdk::ad_mediation_sdk(run()).initialized());
    // The key was handed to the SDK, so both places that record what happened are searched for it:
    // the log and the SDK's journal.
    for (const auto& line : logs->texts()) EXPECT_EQ(line.find(k_ad_key), std::string::npos);
    for (const auto& line : sdk::ad_mediation_sdk(run()).journal().lines())
        EXPECT_EQ(line.find(k_ad_key), std::string::npos);

    logs->clear();
    ShowResult r;
    // The answer arrives before this call returns, with "after-level" and 3 unchanged. The
    // placement "menu" is not handed back to the callback; it shows up in the log line instead.
    HVMediation::ShowInterstial(run(), recorder(r), "menu", "after-level", 3);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, "success");
    EXPECT_EQ(r.args, "after-level");
    EXPECT_EQ(r.arg, 3);
    EXPECT_EQ(logs->texts(), (std::vector<std::string>{"[HV AdNetwork] Show interstitial : menu",
                                                       "[HV Mediation] Interstitial Impression validated"}));
    EXPECT_TRUE(sdk::ad_mediation_sdk(run()).ready(sdk::AdFormat::interstitial,
                                                   "inter-a"));  // the next one is loaded

    // Makes the SDK's shows fail from here on. The same result object is reused, so calls goes
    // from 1 to 2, which proves that a failed show is answered exactly once.
    sdk::ad_mediation_sdk(run()).set_show_succeeds(false);
    HVMediation::ShowRewarded(run(), recorder(r), "shop", "coins", 9);
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(r.status, "fail");

    logs->clear();
    HVMediation::ShowBanner(run());
    EXPECT_TRUE(sdk::ad_mediation_sdk(run()).banner_visible("ban-a"));
    // Showing the banner brings a paid impression back through the hub to the manager, which logs
    // it. The banner is hidden afterwards so that visibility is checked in both directions.
    EXPECT_EQ(lines_with("Banner Impression validated").size(), 1u);
    HVMediation::HideBanner(run());
    EXPECT_FALSE(sdk::ad_mediation_sdk(run()).banner_visible("ban-a"));

    // A medium-rectangle impression reaches the hub but is not logged.
    logs->clear();
    sdk::ad_mediation_sdk(run()).report_paid_impression(sdk::AdFormat::mrec,
                                                        sdk::AdImpression{"mrec-1", "MREC"});
    EXPECT_TRUE(lines_with("validated").empty());
}

// Same set-up as the full start, except that no key is set. The consent flow ends and mediation
// runs, but the SDK must stay uninitialised and the reason must be logged once.
TEST_F(Mediation, WithoutAKeyAdsStayOffAndShowsFail) {
    ad_units();
    World w{run()};
    w.create_object("Mediation").add_component<HVMediationManager>();
    w.create_object("AdNetwork").add_component<HVAdNetwork>();
    HVTrackingAutorization::Initialized(run());
    EXPECT_FALSE(sdk::ad_mediation_sdk(run()).initialized());
    EXPECT_EQ(lines_with("Ads stay off: no ad SDK key is configured").size(), 1u);
    ShowResult r;
    // The ad network module is subscribed even with ads off, so the caller is told "fail". This
    // differs from a hub without subscribers, where the callback is not called.
    HVMediation::ShowInterstial(run(), recorder(r), "menu", "s", 1);
    EXPECT_EQ(r.status, "fail");
}

TEST_F(Mediation, AdSettingsComeFromTheAssetAndTheKeyOnlyFromTheSecrets) {
    // The repository's asset exists (empty units).
    RunContext repo_run;
    // A fresh RunContext keeps the default resources root, so the asset read here is the
    // repository's and not one written into the temporary directory.
    const HVAdSettings* repo = HVAdSettings::settings(repo_run);
    ASSERT_NE(repo, nullptr);
    EXPECT_EQ(repo->androidBannerAdUnitId, "");
    EXPECT_EQ(repo->SdkKey, "");

    // One asset holds three bad members and a good one: a key that must come from elsewhere, a
    // number where a string belongs, and "ios" in place of "iOS". The good "rv-i" must still be
    // read, so a bad member does not spoil the rest.
    write_ad_settings(
        R"({"SdkKey": "committed-by-mistake", "androidBannerAdUnitId": 5, "iosBannerAdUnitId": "x",
                          "iOSRewardedAdUnitId": "rv-i"})");
    set_env("FRUITROLL_AD_SDK_KEY", k_ad_key);
    const HVAdSettings* s = HVAdSettings::settings(run());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SdkKey, k_ad_key);
    EXPECT_EQ(s->iOSRewardedAdUnitId, "rv-i");
    // The number 5 is not turned into the text "5"; the member keeps its empty default.
    EXPECT_EQ(s->androidBannerAdUnitId, "");
    EXPECT_EQ(lines_with("the SDK key does not belong in the settings asset").size(), 1u);
    EXPECT_EQ(lines_with("\"androidBannerAdUnitId\": expected a string").size(), 1u);
    EXPECT_EQ(lines_with("unknown member \"iosBannerAdUnitId\"; did you mean \"iOSBannerAdUnitId\"?").size(),
              1u);
    // The warning about the misplaced key may say that it is there but must not quote its value.
    for (const auto& line : logs->texts()) EXPECT_EQ(line.find("committed-by-mistake"), std::string::npos);

    // A missing asset gives nothing, warns once, and is looked for again on every query.
    RunContext missing;
    missing.set_resources_root(temp_dir / "nowhere");
    EXPECT_EQ(HVAdSettings::settings(missing), nullptr);
    EXPECT_EQ(HVAdSettings::settings(missing), nullptr);
    // Two failed queries share a single warning. The count relies on the log capture also
    // receiving lines from a RunContext other than run().
    EXPECT_EQ(lines_with("HVAdSettings: the settings asset").size(), 1u);
    missing.set_resources_root(temp_dir / "resources");
    EXPECT_NE(HVAdSettings::settings(missing), nullptr);
}

}  // namespace
}  // namespace fr::services
