// The test server the REST client is tested against: it must stop however soon after start() it
// is destroyed, or a test that ends early hangs instead of failing.

#include "local_server.hpp"

#include "platform/net/rest_client.hpp"

#include <gtest/gtest.h>

namespace fr::net::testing {
namespace {

TEST(LocalServer, ADestroyedServerStopsHoweverSoonAfterStartItGoes) {
    // cpp-httplib ignores stop() until its accept loop runs; a server destroyed in that window
    // used to leave its thread serving and the destructor waiting for it forever.
    for (int round = 0; round < 50; ++round) {
        LocalServer server;
        server.start();
    }
    // The last one of the same kind still answers, so start() really serves.
    LocalServer server;
    server.http().Get(
        "/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.start();
    RestClient client;
    std::string body;
    client.get(server.url("/ok"), {}, [&](const Response& r) { body = r.body; });
    ASSERT_TRUE(client.poll_until_idle(300));
    EXPECT_EQ(body, "ok");
}

}  // namespace
}  // namespace fr::net::testing
