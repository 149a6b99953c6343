// The tracking-API client against a local tracking server that checks every signature: the
// "ga_user" announcement, the four event kinds, the body and header forms, warnings before
// initialisation, a second initialisation, the shared second, a missing configuration, a known
// signing vector and the key's absence from every log line.

#include <algorithm>
#include <set>

#include "platform/core/trace.hpp"
#include "platform/device/advertising_id.hpp"
#include "platform/device/device_info.hpp"
#include "platform/net/json.hpp"
#include "services/analytics_lvl_data_sent_manager.hpp"
#include "services/hv_analytics_manager.hpp"
#include "services/hv_api_helpers.hpp"
#include "services/hv_api_manager.hpp"
#include "services/hv_tracking_autorization.hpp"
#include "support/service_server.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::ServiceServer;
using testing::ServicesTest;
using testing::TrackingRecord;

// "hmac " + 32 lowercase hex digits + " " + 43 Base64 characters.
bool is_authorization_form(const std::string& h) {
    // The prefix fills offsets 0 to 4, the hex digits 5 to 36, the space sits at 37 and the Base64
    // text runs from 38 to 80. The length is compared first, so h[37] is read only when it exists.
    if (h.size() != 5 + 32 + 1 + 43 || h.compare(0, 5, "hmac ") != 0 || h[37] != ' ') return false;
    for (std::size_t i = 5; i < 37; ++i)
        if (!((h[i] >= '0' && h[i] <= '9') || (h[i] >= 'a' && h[i] <= 'f'))) return false;
    // A 32-byte digest takes 43 Base64 characters plus one '=' of padding. The header carries it
    // unpadded, so '=' is refused here.
    for (std::size_t i = 38; i < h.size(); ++i) {
        const char c = h[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
              c == '/'))
            return false;
    }
    return true;
}

class TrackingClient : public ServicesTest {
  protected:
    // Analytics main module + the API module; runs until the "ga_user" post was answered.
    void start(World& w, ServiceServer& server) {
        // The analytics module triggers initialisation; an API module alone stays uninitialised,
        // as a later test shows. When this succeeds, the ga_user request is record 0 and
        // answered() is 1, and callers count on from there. A failing ASSERT leaves only this
        // helper, not the calling test.
        w.create_object("Analytics").add_component<HVAnalyticsManager>();
        api = &w.create_object("APIManager").add_component<HVAPIManager>();
        ASSERT_TRUE(run_until(w, [&] { return answered() == 1; })) << "no ga_user reply";
        ASSERT_EQ(server.records().size(), 1u);
    }
    // Finds the text anywhere in a line, so a failed post ("API POST failed : ...") counts as
    // answered too. Success has to be checked separately, through the verdict.
    std::size_t answered() const { return lines_with("API POST").size(); }

    // Uses EXPECT because ASSERT returns without a value, which a function with a result does not
    // allow. Only the first metric is read, as each event travels in its own request.
    static Json metric(const TrackingRecord& r) {
        auto parsed = parse_json_text(r.body, "body");
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        return parsed.value["metrics"][0];
    }

    HVAPIManager* api = nullptr;
};

TEST_F(TrackingClient, AnnouncesTheRunWithOneSignedGaUserEventAfterTheAdvertisingIdAnswer) {
    ServiceServer server(testing::k_test_key);
    configure_services(server.base_url());
    // Consent has to be set before the first step: without it the client does not wait for the
    // advertising id and announces the run with the all-zero one.
    HVTrackingAutorization::state(run()).isGDPRCompliant = true;  // the player has consented
    World w{run()};
    w.create_object("Analytics").add_component<HVAnalyticsManager>();
    w.create_object("APIManager").add_component<HVAPIManager>();
    step(w);  // initialisation: the advertising id is asked for
    EXPECT_TRUE(HVAPIManager::state(run()).isInit);
    EXPECT_EQ(device::pending_advertising_id_requests(w), 1u);
    clock_seconds += 3;  // the answer comes later; the event keeps the time of initialisation
    ASSERT_TRUE(run_until(w, [&] { return answered() == 1; }));
    EXPECT_EQ(HVAPIManager::state(run())._idfa, testing::k_test_idfa);

    const auto records = server.records();
    ASSERT_EQ(records.size(), 1u);
    const TrackingRecord& r = records[0];
    EXPECT_EQ(r.verdict, "");
    EXPECT_EQ(r.content_type, "application/json");
    EXPECT_EQ(r.user_agent, device::device_model());
    EXPECT_TRUE(is_authorization_form(r.authorization)) << r.authorization;
    // Characters 5 to 36 depend on the key and not on the body, so they equal what GetBitString
    // gives in the known-vector test.
    EXPECT_EQ(r.authorization.substr(5, 32), "fa80a31cf0cac0373034f382d5ebc8c5");
    // The body is compared as text, so member order and spacing count too. The clock moved 3
    // seconds between initialisation and the answer, which separates the two times: "value" keeps
    // 1767225600 while "ts" is 1767225603. The system name goes through Json::dump to get its
    // quotes and escapes.
    const std::string expected = std::string("{\"idfa\":\"") + testing::k_test_idfa +
                                 "\",\"bundle_id\":\"com.fruitroll.test\",\"session_id\":\"" +
                                 std::to_string(device::analytics_session(run()).session_id) +
                                 "\",\"os\":" + Json(device::operating_system()).dump() +
                                 ",\"build\":\"9.9\",\"metrics\":[{\"evt\":\"ga_user\",\"value\":"
                                 "\"1767225600\",\"ts\":\"1767225603\"}]}";
    EXPECT_EQ(r.body, expected);
    EXPECT_EQ(r.body.find("user_id"), std::string::npos);
}

TEST_F(TrackingClient, EachEventKindBecomesOneRequestWithItsNameAndValue) {
    ServiceServer server(testing::k_test_key);
    configure_services(server.base_url());
    World w{run()};
    start(w, server);
    CustomFields fields{{"where", "menu"}};
    // The value joins the last three arguments without a separator: "Level_12", "" and -1 give
    // "Level_12-1", where the dash is the minus sign, and "Level_3", "b" and 40 give "Level_3b40".
    HVAnalytics::NewProgressionEvent(run(), LevelStatus::Complete, "Level_12", "", -1);
    HVAnalytics::NewProgressionEvent(run(), LevelStatus::Start, "Level_3", "b", 40);
    HVAnalytics::NewDesignEvent(run(), "tap", 2.5f);
    // With a fields argument the value gains a dash and the type name of the fields, not their
    // content, so "where" and "menu" are not sent. A null pointer leaves the dash with nothing
    // behind it: 0.15f becomes "0.15-".
    HVAnalytics::NewDesignEvent(run(), "tap", &fields, 2.5f);
    HVAnalytics::NewDesignEvent(run(), "tap", nullptr, 0.15f);
    HVAnalytics::NewAdEvent(run(), AdAction::Show, AdType::Interstitial, "sdk", "menu");
    ASSERT_TRUE(run_until(w, [&] { return answered() == 7; }));
    auto records = server.records();
    ASSERT_EQ(records.size(), 7u);
    // Requests may complete in any order; compare the set of (evt, value).
    std::multiset<std::pair<std::string, std::string>> got;
    // Record 0 is the ga_user event. start() waited for its answer before the six events were
    // sent, so its place is fixed although theirs is not.
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].verdict, "") << records[i].body;
        EXPECT_TRUE(is_authorization_form(records[i].authorization)) << records[i].authorization;
        const Json m = metric(records[i]);
        got.insert({m["evt"].get<std::string>(), m["value"].get<std::string>()});
        EXPECT_EQ(m["ts"], "1767225600");  // the same second for all of them
    }
    EXPECT_EQ(got, (std::multiset<std::pair<std::string, std::string>>{
                       {"Complete", "Level_12-1"},
                       {"Start", "Level_3b40"},
                       {"tap", "2.5"},
                       {"tap", "2.5-fr::services::CustomFields"},
                       {"tap", "0.15-"},
                       {"Show-Interstitial", "sdk-menu"},
                   }));
}

TEST_F(TrackingClient, TheReporterReachesTheServiceThroughTheHub) {
    ServiceServer server(testing::k_test_key);
    configure_services(server.base_url());
    World w{run()};
    start(w, server);
    auto& reporter = w.create_object("Reporter").add_component<Analytics_LVL_Data_sent_Manager>();
    // The reporter is given only the level number. Its event has the same form as a progression
    // event with an empty text and -1, so 3 becomes "Level_3-1".
    reporter.Halvane_SentLevelStartData(3);
    ASSERT_TRUE(run_until(w, [&] { return answered() == 2; }));
    const Json m = metric(server.records()[1]);
    EXPECT_EQ(m, Json::parse(R"({"evt":"Start","value":"Level_3-1","ts":"1767225600"})"));
}

TEST_F(TrackingClient, BeforeInitialisationEventsOnlyWarnAndASecondInitialisationOnlyWarns) {
    ServiceServer server(testing::k_test_key);
    configure_services(server.base_url());
    World w{run()};
    w.create_object("APIManager").add_component<HVAPIManager>();  // no main module: nobody initialises
    HVAnalytics::NewProgressionEvent(run(), LevelStatus::Start, "Level_1", "", -1);
    HVAnalytics::NewAdEvent(run(), AdAction::Clicked, AdType::Banner, "a", "b");
    // The extra steps give a request started by mistake the time to reach the server before the
    // list is checked for being empty.
    step(w, 30);
    EXPECT_TRUE(server.records().empty());
    const auto warnings = lines_with("not initialized");
    // The warning names the event as its "evt" would: the status alone, or action and ad type
    // joined by a dash. The vectors are compared in order, so each call must warn once, in call
    // order.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "[HV APIManager] HVAPIManager not initialized : Start not sent",
                            "[HV APIManager] HVAPIManager not initialized : Clicked-Banner not sent"}));
    for (const auto& l : logs->lines())
        if (l.text.find("not initialized") != std::string::npos) {
            EXPECT_EQ(l.level, log::Level::warning);
        }

    // The events refused above are not kept: the first Init leads to the ga_user request and
    // nothing else, and the second adds just a warning.
    HVAnalytics::Init(run());
    HVAnalytics::Init(run());
    ASSERT_TRUE(run_until(w, [&] { return answered() == 1; }));
    step(w, 30);
    EXPECT_EQ(server.records().size(), 1u);  // one ga_user only
    EXPECT_EQ(lines_with("[HV APIManager] HVAPIManager already initialized").size(), 1u);
}

TEST_F(TrackingClient, EventsBeforeTheAdvertisingIdAnswerGoOutWithAnEmptyIdfa) {
    ServiceServer server(testing::k_test_key);
    configure_services(server.base_url());
    HVTrackingAutorization::state(run()).isGDPRCompliant = true;  // the player has consented
    World w{run()};
    w.create_object("Analytics").add_component<HVAnalyticsManager>();
    w.create_object("APIManager").add_component<HVAPIManager>();
    step(w);  // initialised, answer pending
    // An ordinary event does not wait for the advertising id as ga_user does. It takes the idfa as
    // it stands now, still empty, while the ga_user event goes out later with the answered id.
    HVAnalytics::NewProgressionEvent(run(), LevelStatus::Start, "Level_1", "", -1);
    ASSERT_TRUE(run_until(w, [&] { return answered() == 2; }));
    // Counts the Start events, because the checks in the loop would pass unnoticed if no record
    // took the first branch.
    int empty_idfa = 0;
    for (const auto& r : server.records()) {
        const Json body = Json::parse(r.body);
        if (body["metrics"][0]["evt"] == "Start") {
            EXPECT_EQ(body["idfa"], "");
            ++empty_idfa;
        } else {
            EXPECT_EQ(body["idfa"], testing::k_test_idfa);
        }
    }
    EXPECT_EQ(empty_idfa, 1);
}

TEST_F(TrackingClient, TheAdvertisingIdWaitsForConsentAndTheAllZeroIdGoesOutBefore) {
    ServiceServer server(testing::k_test_key);
    configure_services(server.base_url());
    World w{run()};
    w.create_object("Analytics").add_component<HVAnalyticsManager>();
    w.create_object("APIManager").add_component<HVAPIManager>();
    ASSERT_FALSE(HVTrackingAutorization::state(run()).isGDPRCompliant);
    // Without consent there is no wait for the id, so ga_user goes out with the all-zero one. Its
    // reply is awaited before consent is given, so that the consent cannot change the id it
    // carries.
    ASSERT_TRUE(run_until(w, [&] { return answered() == 1; }));  // "ga_user", before any answer
    HVTrackingAutorization::GDPRInitialized(run(), true);        // the player consents
    HVAnalytics::NewProgressionEvent(run(), LevelStatus::Start, "Level_1", "", -1);
    ASSERT_TRUE(run_until(w, [&] { return answered() == 2; }));
    std::vector<std::pair<std::string, std::string>> sent;  // (evt, idfa)
    for (const auto& r : server.records()) {
        EXPECT_EQ(r.verdict, "");
        const Json body = Json::parse(r.body);
        sent.emplace_back(body["metrics"][0]["evt"], body["idfa"]);
    }
    // Removes the dependence on arrival order. Capitals sort before small letters, so "Start"
    // precedes "ga_user" in the expected list.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                        {"Start", testing::k_test_idfa}, {"ga_user", HVAPIManager::k_zero_idfa}}));
}

TEST_F(TrackingClient, WithoutKeyOrHostItWarnsOnceAtStartUpAndSendsNothing) {
    ServiceServer server(testing::k_test_key);
    struct Case {
        std::optional<std::string> key, host;
        const char* warning;
    };
    for (const Case& c :
         {Case{std::nullopt, server.base_url(), "no tracking signing key is configured"},
          Case{"short", server.base_url(), "must be 16 characters long"},
          Case{testing::k_test_key, std::nullopt, "no tracking host is configured"},
          Case{testing::k_test_key, "http://tracking.example.com", "plain http is accepted only"}}) {
        new_run();  // each case is a start of the game: the warning comes once per run
        set_env("FRUITROLL_TRACKING_KEY", c.key);
        set_env("FRUITROLL_TRACKING_HOST", c.host);
        // Emptied for each case, so that the count of one warning below covers this case alone.
        logs->clear();
        World w{run()};
        w.create_object("Analytics").add_component<HVAnalyticsManager>();
        w.create_object("APIManager").add_component<HVAPIManager>();
        step(w, 30);
        HVAnalytics::NewProgressionEvent(run(), LevelStatus::Start, "Level_1", "", -1);
        step(w, 30);
        const auto warnings = lines_with("Tracking is off, no event will be sent: ");
        ASSERT_EQ(warnings.size(), 1u) << c.warning;
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        // The warning may say what is wrong with the key but must not quote it, and this holds for
        // the unusable five-character key as well.
        if (c.key) {
            EXPECT_EQ(warnings[0].find(*c.key), std::string::npos);
        }
        EXPECT_TRUE(lines_with("API POST").empty());
    }
    EXPECT_TRUE(server.records().empty());
}

TEST_F(TrackingClient, AWrongKeyIsRejectedByTheServiceAndLogged) {
    // The server checks against a different key from the one the client signs with. The client's
    // own configuration is valid, so it sends as usual and the refusal comes back as HTTP 401.
    ServiceServer server("another-key-16ch");
    configure_services(server.base_url());
    World w{run()};
    w.create_object("Analytics").add_component<HVAnalyticsManager>();
    w.create_object("APIManager").add_component<HVAPIManager>();
    ASSERT_TRUE(run_until(w, [&] { return !lines_with("API POST failed").empty(); }));
    EXPECT_EQ(lines_with("API POST failed"), (std::vector<std::string>{"API POST failed : HTTP 401"}));
    EXPECT_NE(server.records()[0].verdict, "");
}

TEST_F(TrackingClient, SigningMatchesAKnownVector) {
    set_env("FRUITROLL_TRACKING_KEY", std::string(testing::k_test_key));
    // Computed independently: printf '%s' '{"a":"b"}' | openssl dgst -sha256 -hmac KEY -binary | base64
    EXPECT_EQ(HVAPIHelpers::CreateToken(run(), R"({"a":"b"})"),
              "iWA12ttC3CDD0fNkbZaV0CB+lzLkgvW8QVlPGAuNldI");
    EXPECT_EQ(HVAPIHelpers::GetBitString(run()), "fa80a31cf0cac0373034f382d5ebc8c5");
    EXPECT_TRUE(HVAPIHelpers::has_key(run()));
}

TEST_F(TrackingClient, TheSigningKeyNeverAppearsInAnyLogLine) {
    ServiceServer server(testing::k_test_key);
    configure_services(server.base_url());
    trace::enable("net");
    trace::enable("sdk");
    World w{run()};
    start(w, server);
    auto& reporter = w.create_object("Reporter").add_component<Analytics_LVL_Data_sent_Manager>();
    reporter.Halvane_SentLevelStartData(1);
    reporter.Halvane_SentLevelFailData(1);
    ASSERT_TRUE(run_until(w, [&] { return answered() == 3; }));
    // Makes sure there is something to search: the trace line of an accepted post must be present
    // and the log must hold more than ten lines, otherwise the loop could pass on a nearly empty
    // log.
    EXPECT_FALSE(lines_with("[trace] net POST " + server.base_url() + "/v1/tracking 200").empty());
    ASSERT_GT(logs->lines().size(), 10u);
    for (const auto& line : logs->lines()) {
        EXPECT_EQ(line.text.find(testing::k_test_key), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("T3st-Key"), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace fr::services
