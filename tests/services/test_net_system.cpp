// NetSystem: replies arrive inside a frame (never inside the call that queued them), the trace
// line per finished request without the address's query, and waiting for replies in headless runs.

#include "platform/core/trace.hpp"
#include "services/net_system.hpp"
#include "support/service_server.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::ServiceServer;
using testing::ServicesTest;

class Net : public ServicesTest {};

TEST_F(Net, RepliesArriveAtTheStartOfAFrameAndAreTracedWithoutTheQuery) {
    ServiceServer server(testing::k_test_key);
    trace::enable("net");
    World w;
    int replies = 0;
    NetSystem::of(w).client().get(server.base_url() + "/json?key=account-secret", {}, [&](const net::Response& r) {
        EXPECT_TRUE(r.ok());
        ++replies;
    });
    EXPECT_EQ(replies, 0);
    ASSERT_TRUE(run_until(w, [&] { return replies == 1; }));
    const auto traces = lines_with("[trace] net ");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "[trace] net GET " + server.base_url() + "/json 200");
}

TEST_F(Net, WaitingForRepliesAnswersEveryRequestInTheNextFrame) {
    ServiceServer server(testing::k_test_key);
    for (int round = 0; round < 3; ++round) {
        World w;
        NetSystem::of(w).set_wait_for_replies(true);
        w.step_frame(1.0f / 60);
        std::uint64_t answered_in = 0;
        NetSystem::of(w).client().get(server.base_url() + "/json", {}, [&](const net::Response&) {
            answered_in = w.time().frame_count();
        });
        w.step_frame(1.0f / 60);
        EXPECT_EQ(answered_in, 2u) << "round " << round;
    }
    // Off by default, and the default can be switched for worlds made afterwards.
    {
        World w;
        EXPECT_FALSE(NetSystem::of(w).wait_for_replies());
    }
    NetSystem::set_default_wait_for_replies(true);
    {
        World w;
        EXPECT_TRUE(NetSystem::of(w).wait_for_replies());
    }
    NetSystem::set_default_wait_for_replies(false);
}

}  // namespace
}  // namespace fr::services
