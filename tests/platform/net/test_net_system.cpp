// NetSystem: replies arrive inside a frame (never inside the call that queued them), the trace
// line per finished request without the address's query, and waiting for replies in headless runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "local_server.hpp"
#include "platform/core/log.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"
#include "platform/net/net_system.hpp"

namespace fr::net {
namespace {

using testing::LocalServer;

constexpr float k_frame = 1.0f / 60;

void serve_json(LocalServer& server) {
    server.http().Get("/json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    server.start();
}

TEST(NetSystem, RepliesArriveAtTheStartOfAFrameAndAreTracedWithoutTheQuery) {
    LocalServer server;
    serve_json(server);
    log::LogCapture logs;
    trace::enable("net");
    World w;
    // Each frame waits for the transfer, so the reply's frame does not depend on the machine.
    NetSystem::of(w).set_wait_for_replies(true);
    int replies = 0;
    NetSystem::of(w).client().get(server.url("/json?key=account-secret"), {}, [&](const Response& r) {
        EXPECT_TRUE(r.ok());
        ++replies;
    });
    EXPECT_EQ(replies, 0);  // never inside the call that queued it
    w.step_frame(k_frame);
    EXPECT_EQ(replies, 1);
    std::vector<std::string> traces;
    for (const auto& text : logs.texts())
        if (text.find("[trace] net ") != std::string::npos) traces.push_back(text);
    trace::disable_all();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "[trace] net GET " + server.url("/json") + " 200");
}

TEST(NetSystem, WaitingForRepliesAnswersEveryRequestInTheNextFrame) {
    LocalServer server;
    serve_json(server);
    for (int round = 0; round < 3; ++round) {
        World w;
        NetSystem::of(w).set_wait_for_replies(true);
        w.step_frame(k_frame);
        std::uint64_t answered_in = 0;
        NetSystem::of(w).client().get(server.url("/json"), {},
                                      [&](const Response&) { answered_in = w.time().frame_count(); });
        w.step_frame(k_frame);
        EXPECT_EQ(answered_in, 2u) << "round " << round;
    }
    // Off by default, and a run's default can be switched for its worlds made afterwards; a
    // fresh run starts with it off again.
    RunContext run;
    {
        World w(run);
        EXPECT_FALSE(NetSystem::of(w).wait_for_replies());
    }
    NetSystem::set_default_wait_for_replies(run, true);
    {
        World w(run);
        EXPECT_TRUE(NetSystem::of(w).wait_for_replies());
    }
    {
        World w;
        EXPECT_FALSE(NetSystem::of(w).wait_for_replies());
    }
}

}  // namespace
}  // namespace fr::net
