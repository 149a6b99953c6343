// The fault matrix of both web calls — the country lookup and the tracking post — against a local
// server: connection refused, HTTP 500, a timeout, a malformed JSON reply and a reply over the size
// limit. Each is logged once, dropped (nothing retried), and the game goes on.

#include "platform/net/net_system.hpp"
#include "services/hv_analytics_manager.hpp"
#include "services/hv_api_manager.hpp"
#include "services/hv_att.hpp"
#include "services/hv_gdpr_abstract.hpp"
#include "services/hv_mediation_manager.hpp"
#include "services/hv_tracking_autorization_manager.hpp"
#include "support/service_server.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::Mode;
using testing::ServiceServer;
using testing::ServicesTest;

// A consent-screen module that records being asked instead of showing anything.
struct RecordingGdpr : HVGdprAbstract<RecordingGdpr> {
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "GDPR"; }
    Color LogColor() const override { return {1, 1, 1, 1}; }
    void ShowGDPR() override { ++shown; }
    int shown = 0;
};

enum class Fault { refused, http_500, timeout, malformed_json, number_overflow, huge_body };

struct FaultCase {
    Fault fault;
    const char* name;
    const char* geo_error;      // expected in the lookup's error line
    const char* tracking_line;  // how the tracking client's plain line begins
};

const FaultCase k_cases[] = {
    {Fault::refused, "refused", "Couldn't connect to server",
     "API POST failed : Failed to connect to 127.0.0.1"},
    {Fault::http_500, "http 500", "the service answered HTTP 500", "API POST failed : HTTP 500"},
    {Fault::timeout, "timeout", "Timeout was reached", "API POST failed : Timeout was reached"},
    // The tracking reply is not read: a malformed body on a 200 is still a success.
    {Fault::malformed_json, "malformed json", "the reply:1:23: malformed JSON: ", "API POST"},
    // A number too large for a double is malformed input like any other, never a crash.
    {Fault::number_overflow, "number overflow",
     "the reply:1:41: malformed JSON: number overflow parsing '1e400'", "API POST"},
    // Nor is a 2xx reply too large to take: the service accepted the event.
    {Fault::huge_body, "huge body", "reply is larger than the limit of 65536 bytes", "API POST"},
};

Mode mode_of(Fault f) {
    switch (f) {
        case Fault::http_500:
            return Mode::http_500;
        case Fault::timeout:
            return Mode::hold;
        case Fault::malformed_json:
            return Mode::malformed_json;
        case Fault::number_overflow:
            return Mode::number_overflow;
        case Fault::huge_body:
            return Mode::huge_body;
        case Fault::refused:
            break;
    }
    return Mode::ok;
}

class WebFaults : public ServicesTest {
  protected:
    void use_short_timeouts(World& w) {
        net::RestClientOptions o = net::NetSystem::default_options();
        o.connect_timeout = std::chrono::milliseconds(2000);
        o.total_timeout = std::chrono::milliseconds(300);
        net::NetSystem::of(w).set_options(o);
    }
};

TEST_F(WebFaults, TheCountryLookupLogsTheFaultAndTheFlowGoesOnWithoutAScreen) {
    for (const FaultCase& c : k_cases) {
        new_run();
        logs->clear();
        ServiceServer server(testing::k_test_key);
        server.set_geo_mode(mode_of(c.fault));
        configure_services(c.fault == Fault::refused
                               ? "http://127.0.0.1:" + std::to_string(testing::closed_port())
                               : server.base_url());
        World w{run()};
        use_short_timeouts(w);
        w.create_object("Tracking").add_component<HVTrackingAutorizationManager>();
        w.create_object("ATT").add_component<HVATT>();
        auto& gdpr = w.create_object("GDPR").add_component<RecordingGdpr>();
        w.create_object("Mediation").add_component<HVMediationManager>();
        ASSERT_TRUE(run_until(w, [&] {
            return !lines_with("[HV Mediation] Initialization started").empty();
        })) << c.name;
        const auto errors = lines_with("An error happened when trying to get country code : ");
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.geo_error), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_EQ(errors[0].find("/json"), std::string::npos) << "the address stays out of the line";
        EXPECT_EQ(lines_with("Couldn't retrieve localisation code !").size(), 1u) << c.name;
        EXPECT_EQ(gdpr.shown, 0) << c.name;
        step(w, 30);
        EXPECT_LE(server.geo_requests(), 1) << c.name << ": never retried";
    }
}

TEST_F(WebFaults, TheTrackingPostLogsTheFaultDropsTheEventAndGoesOn) {
    for (const FaultCase& c : k_cases) {
        new_run();
        logs->clear();
        ServiceServer server(testing::k_test_key);
        server.set_tracking_mode(mode_of(c.fault));
        configure_services(c.fault == Fault::refused
                               ? "http://127.0.0.1:" + std::to_string(testing::closed_port())
                               : server.base_url());
        World w{run()};
        use_short_timeouts(w);
        w.create_object("Analytics").add_component<HVAnalyticsManager>();
        w.create_object("APIManager").add_component<HVAPIManager>();
        ASSERT_TRUE(run_until(w, [&] { return !lines_with("API POST").empty(); })) << c.name;
        const auto posts = lines_with("API POST");
        ASSERT_EQ(posts.size(), 1u) << c.name;
        if (c.fault == Fault::malformed_json || c.fault == Fault::number_overflow ||
            c.fault == Fault::huge_body) {
            EXPECT_EQ(posts[0], "API POST");
        } else {
            EXPECT_EQ(posts[0].rfind(c.tracking_line, 0), 0u) << c.name << ": " << posts[0];
        }
        // The next event is sent as usual (nothing queued, nothing retried).
        HVAnalytics::NewProgressionEvent(run(), LevelStatus::Start, "Level_1", "", -1);
        ASSERT_TRUE(run_until(w, [&] { return lines_with("API POST").size() == 2; })) << c.name;
        step(w, 30);
        EXPECT_EQ(lines_with("API POST").size(), 2u) << c.name;
        if (c.fault != Fault::refused) {
            EXPECT_EQ(server.records().size(), 2u) << c.name;
        }
        EXPECT_EQ(net::NetSystem::of(w).client().pending(), 0u);
    }
}

}  // namespace
}  // namespace fr::services
