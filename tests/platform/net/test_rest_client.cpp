// RestClient against real local HTTP servers: round trips, statuses, transport failures,
// timeouts, size limits, delivery rules (only inside poll, once, cancel) and the trace hook.

#include "platform/net/rest_client.hpp"

#include "platform/net/curl_library.hpp"

#include "local_server.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fr::net {
namespace {

using testing::LocalServer;

// At 100 ms each, 300 polls bound a wait to about 30 seconds, so a request that never finishes
// fails its test instead of hanging it.
constexpr int k_max_polls = 300;  // each waits at most 100 ms on the sockets

// Runs one request to completion and returns what its callback saw.
struct Outcome {
    // A count rather than a flag, so that a second delivery shows up as well as a missing one.
    int calls = 0;
    Response response;
};

// Queues the request, then polls until the client has nothing left to do. That waits for
// everything pending on the client, so use it on a client with no other stalled requests. The
// callback writes into the local out, which is why the polling has to happen before the return.
Outcome run(RestClient& client, const std::string& method, const std::string& url, Headers headers = {},
            std::string body = {}) {
    Outcome out;
    const auto callback = [&out](const Response& r) {
        ++out.calls;
        out.response = r;
    };
    // Any method other than "POST" goes out as a GET, and body is then ignored.
    if (method == "POST") {
        client.post(url, std::move(headers), std::move(body), callback);
    } else {
        client.get(url, std::move(headers), callback);
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so only
    // compile in functions returning void.
    EXPECT_TRUE(client.poll_until_idle(k_max_polls)) << method << " " << url << " did not finish";
    EXPECT_EQ(out.calls, 1) << method << " " << url;
    return out;
}

// libcurl and its TLS stack come into the process with the first request, not with the client or
// its polling. Checked in a fresh process (the threadsafe death-test style re-runs the test binary),
// so no earlier test in the same run has loaded it.
TEST(RestClient, LibcurlIsLoadedByTheFirstRequestNotBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells which step failed: 2 means libcurl was already loaded after construction
    // and one poll, 3 that the request did not load it, 4 that the reply was wrong. Only 0 passes.
    EXPECT_EXIT(
        {
            LocalServer server;
            server.http().Get("/hi", [](const httplib::Request&, httplib::Response& res) {
                res.set_content("hi", "text/plain");
            });
            server.start();
            RestClient client;
            client.poll();
            if (curl_is_loaded()) std::exit(2);
            Outcome out = run(client, "GET", server.url("/hi"));
            if (!curl_is_loaded()) std::exit(3);
            std::exit(out.response.ok() && out.response.body == "hi" ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RestClient, GetAndPostRoundTripWithHeaders) {
    LocalServer server;
    server.http().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Reply", "yes");
        res.set_header("X-Empty", "");
        // has_header returns a bool, which to_string prints as 0 or 1. It comes last so that the
        // second request can check it with back().
        res.set_content("get:" + req.get_header_value("X-Test") + ":" + req.get_header_value("User-Agent") +
                            ":" + std::to_string(req.has_header("X-Only-First")),
                        "text/plain");
    });
    server.http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        // The bars keep empty fields visible: a request without an Expect header gives two bars in
        // a row before the body.
        res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("Authorization") +
                            "|" + req.get_header_value("Expect") + "|" + req.body,
                        "application/octet-stream");
    });
    server.start();
    RestClient client;

    const Outcome got = run(client, "GET", server.url("/echo"),
                            {{"X-Test", "one two"}, {"User-Agent", "Pixel 7"}, {"X-Only-First", "1"}});
    ASSERT_TRUE(got.response.ok()) << got.response.error;
    EXPECT_EQ(got.response.status, 200);
    EXPECT_EQ(got.response.body, "get:one two:Pixel 7:1");
    EXPECT_EQ(got.response.header("x-reply"), "yes");  // names compare case-insensitively
    EXPECT_EQ(got.response.header("X-Empty"), "");
    EXPECT_EQ(got.response.header("Content-Type"), "text/plain");
    EXPECT_FALSE(got.response.header("X-Missing").has_value());

    // Headers belong to their own request only.
    const Outcome second = run(client, "GET", server.url("/echo"));
    // rfind with position 0 is a prefix test. An absent X-Test leaves nothing between the two
    // colons; the User-Agent after them is not compared, as this request sets none.
    EXPECT_EQ(second.response.body.rfind("get::", 0), 0u) << second.response.body;
    EXPECT_EQ(second.response.body.back(), '0');

    // The body goes out byte for byte, NUL bytes and non-ASCII text included.
    const std::string body = std::string("{\"a\":\"D\xC3\xBC\"}\0tail", 15);
    const Outcome posted = run(client, "POST", server.url("/echo"),
                               {{"Content-Type", "application/json"}, {"Authorization", "hmac k t"}}, body);
    ASSERT_TRUE(posted.response.ok()) << posted.response.error;
    EXPECT_EQ(posted.response.status, 201);
    // The empty field before the body shows that no Expect header was sent. The comparison is
    // between std::strings, so it does not stop at the NUL byte.
    EXPECT_EQ(posted.response.body, "application/json|hmac k t||" + body);
}

TEST(RestClient, LargePostBodyIsSentWhole) {
    LocalServer server;
    server.http().Post("/size", [](const httplib::Request& req, httplib::Response& res) {
        // body.back() is a char and is promoted to int, so its numeric code is printed: 'z' gives
        // 122.
        res.set_content(std::to_string(req.body.size()) + ":" + std::to_string(req.body.back()),
                        "text/plain");
    });
    server.start();
    RestClient client;
    std::string body(300'000, 'x');
    // The last byte differs from the rest, so the reply "300000:122" confirms the end of the body
    // as well as its length.
    body.back() = 'z';
    const Outcome out = run(client, "POST", server.url("/size"), {{"Content-Type", "text/plain"}}, body);
    ASSERT_TRUE(out.response.ok()) << out.response.error;
    EXPECT_EQ(out.response.body, "300000:" + std::to_string('z'));
}

// A reply with any of these statuses counts as completed with an empty error; ok() additionally
// needs a success status, so here it holds for 200 and 204 only.
TEST(RestClient, ErrorStatusesAreResponsesNotTransportFailures) {
    LocalServer server;
    server.http().Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        // A client that followed the redirect would ask for /elsewhere, which has no handler, and
        // would end with a status other than 302.
        if (res.status == 302) res.set_header("Location", "/elsewhere");
        // HTTP allows no body with a 204, so none is set.
        if (res.status != 204) res.set_content("body " + std::string(req.matches[1]), "text/plain");
    });
    server.start();
    RestClient client;

    struct Case {
        int status;
        bool ok;
        std::string body;
    };
    for (const Case& c : std::vector<Case>{{200, true, "body 200"},
                                           {204, true, ""},
                                           {302, false, "body 302"},  // redirects are not followed
                                           {404, false, "body 404"},
                                           {500, false, "body 500"}}) {
        const Outcome out = run(client, "GET", server.url("/status/" + std::to_string(c.status)));
        EXPECT_TRUE(out.response.completed()) << c.status << ": " << out.response.error;
        EXPECT_EQ(out.response.error, "") << c.status;
        EXPECT_EQ(out.response.status, c.status);
        EXPECT_EQ(out.response.ok(), c.ok) << c.status;
        EXPECT_EQ(out.response.body, c.body) << c.status;
    }
}

TEST(RestClient, TransportFailuresCarryAClearError) {
    RestClient client;
    // Nothing listens on this port, so a connection attempt is refused at once and the test needs
    // no server.
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/v1/tracking";

    struct Case {
        const char* name;
        std::string method;
        std::string url;
        Headers headers;
        // Only a part of the message is compared, since the exact wording around it is not what
        // the test fixes.
        std::string error_part;
    };
    // Both header cases use the refused address. Had the client tried to connect, the error would
    // be the one from the first case, so seeing the header's message shows that the header was
    // rejected instead. The line break in the value would otherwise put X-Injected on a header
    // line of its own.
    const std::vector<Case> cases = {
        {"connection refused", "POST", refused, {}, "Couldn't connect to server"},
        {"unsupported scheme", "GET", "ftp://127.0.0.1/file", {}, "ftp"},
        {"file URLs are refused", "GET", "file:///etc/hostname", {}, "file"},
        {"malformed URL", "GET", "http://", {}, "URL"},
        {"line break in a header value",
         "POST",
         refused,
         {{"User-Agent", "Pixel\r\nX-Injected: 1"}},
         "request header \"User-Agent\" has a line break"},
        {"bad header name", "GET", refused, {{"Bad Name", "v"}}, "\"Bad Name\" is not a valid header name"},
    };
    for (const Case& c : cases) {
        const Outcome out = run(client, c.method, c.url, c.headers);
        // Without an HTTP reply there is no status, so it stays 0 and the error text is the only
        // explanation.
        EXPECT_FALSE(out.response.completed()) << c.name;
        EXPECT_FALSE(out.response.ok()) << c.name;
        EXPECT_EQ(out.response.status, 0) << c.name;
        EXPECT_NE(out.response.error.find(c.error_part), std::string::npos)
            << c.name << ": " << out.response.error;
    }
}

TEST(RestClient, TotalTimeoutEndsAStalledTransfer) {
    LocalServer server;
    auto gate = server.gate();
    // The handler holds its own shared_ptr to the gate, because it runs on a server thread and may
    // still be using it while the test body moves on.
    server.http().Get("/stall", [gate](const httplib::Request&, httplib::Response& res) {
        gate->wait();
        res.set_content("too late", "text/plain");
    });
    server.start();

    RestClientOptions options;
    options.total_timeout = std::chrono::milliseconds(200);  // curl's own timer, not a sleep here
    RestClient client(options);
    const Outcome out = run(client, "GET", server.url("/stall"));
    EXPECT_FALSE(out.response.completed());
    EXPECT_EQ(out.response.status, 0);
    EXPECT_NE(out.response.error.find("timed out"), std::string::npos) << out.response.error;
    EXPECT_EQ(out.response.body, "");
    // Releases the handler, which is still blocked after the client has given up; the server
    // cannot stop while it waits.
    gate->open();
}

// Covers both ways a reply can exceed the limit: a Content-Length that announces the size up
// front, and a chunked reply without one, where the excess shows only as the bytes arrive.
TEST(RestClient, ReplyOverTheSizeLimitFails) {
    LocalServer server;
    server.http().Get("/sized/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'a'), "text/plain");
    });
    server.http().Get("/chunked/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t total = std::stoul(req.matches[1]);
        res.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
            // The provider is called again with a growing offset until done() is called. For 40000
            // bytes the pieces are 16384, 16384 and 7232; the last one reaches the total and ends
            // the stream.
            const std::string piece(std::min<std::size_t>(16 * 1024, total - offset), 'b');
            sink.write(piece.data(), piece.size());
            if (offset + piece.size() >= total) sink.done();
            return true;
        });
    });
    server.start();

    struct Case {
        const char* name;
        std::size_t limit;  // 0: the default limit
        std::string path;
        bool fits;
    };
    const std::size_t mib = 1u << 20;
    const std::vector<Case> cases = {
        {"announced length over", 1024, "/sized/4096", false},
        {"announced length at the limit", 1024, "/sized/1024", true},
        {"chunked over", 1024, "/chunked/40000", false},
        {"chunked at the limit", 40000, "/chunked/40000", true},
        {"default limit, chunked over", 0, "/chunked/" + std::to_string(mib + 1), false},
        {"default limit, announced over", 0, "/sized/" + std::to_string(2 * mib), false},
    };
    for (const Case& c : cases) {
        RestClientOptions options;
        // A limit of 0 leaves the option untouched, so those cases run with the client's built-in
        // value, which the next check fixes at 1 MiB (1048576 bytes).
        if (c.limit > 0) options.max_body_bytes = c.limit;
        RestClient client(options);
        EXPECT_EQ(client.options().max_body_bytes, c.limit > 0 ? c.limit : mib) << c.name;
        const Outcome out = run(client, "GET", server.url(c.path));
        EXPECT_EQ(out.response.ok(), c.fits) << c.name << ": " << out.response.error;
        if (c.fits) {
            // This holds because each fitting case asks for exactly its limit, which also shows
            // that the limit itself is still allowed.
            EXPECT_EQ(out.response.body.size(), c.limit) << c.name;
        } else {
            EXPECT_EQ(out.response.error, "reply is larger than the limit of " +
                                              std::to_string(client.options().max_body_bytes) + " bytes")
                << c.name;
            EXPECT_EQ(out.response.body, "") << c.name;
            // The status survives the failure, so status_ok() is true here while ok() is false.
            // Code that needs the body has to test ok().
            EXPECT_EQ(out.response.status, 200) << c.name << ": the status line had arrived";
            EXPECT_TRUE(out.response.status_ok()) << c.name;
        }
    }
}

TEST(RestClient, CallbacksRunOnlyInsidePollOnThePollingThread) {
    LocalServer server;
    server.http().Get(
        "/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.start();
    RestClient client;

    std::vector<std::string> delivered;
    bool inside_poll = false;
    const auto main_thread = std::this_thread::get_id();
    const auto record = [&](std::string name) {
        // name is copied because it is a parameter of record and is gone by the time poll()
        // delivers. The other captures are locals of the test and outlive the polling.
        return [&, name](const Response&) {
            EXPECT_TRUE(inside_poll) << name << " was delivered outside poll()";
            EXPECT_EQ(std::this_thread::get_id(), main_thread) << name;
            delivered.push_back(name);
        };
    };
    const RequestId a = client.get(server.url("/ok"), {}, record("ok"));
    // Requests that cannot even start are still delivered by poll(), not on the spot.
    const RequestId b = client.get(server.url("/ok"), {{"X", "a\nb"}}, record("bad header"));
    const RequestId c = client.get("ftp://127.0.0.1/", {}, record("bad scheme"));
    EXPECT_EQ(delivered.size(), 0u);
    // Requests that failed to start count as pending too, until their callbacks have run.
    EXPECT_EQ(client.pending(), 3u);
    EXPECT_EQ(std::set<RequestId>({a, b, c}).size(), 3u);
    EXPECT_NE(a, 0u);

    inside_poll = true;  // poll_until_idle delivers through poll()
    ASSERT_TRUE(client.poll_until_idle(k_max_polls));
    inside_poll = false;
    EXPECT_EQ(client.pending(), 0u);
    // The order between a network reply and the two immediate failures is not fixed, so it is
    // ignored. A multiset, unlike a set, would still reveal a callback that ran twice.
    EXPECT_EQ(std::multiset<std::string>(delivered.begin(), delivered.end()),
              std::multiset<std::string>({"ok", "bad header", "bad scheme"}));
}

TEST(RestClient, CancelDropsTheCallbackAndCallbacksMayStartRequests) {
    LocalServer server;
    server.http().Get("/n/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.matches[1], "text/plain");
    });
    server.start();
    RestClient client;

    int cancelled_calls = 0;
    const RequestId dropped = client.get(server.url("/n/1"), {}, [&](const Response&) { ++cancelled_calls; });
    // cancel() returns true only while the request is pending: a second call with the same id, or
    // an id that was not handed out, returns false.
    EXPECT_TRUE(client.cancel(dropped));
    EXPECT_FALSE(client.cancel(dropped));
    EXPECT_FALSE(client.cancel(12345));

    // A chain: each callback starts the next request from inside poll().
    std::vector<std::string> chain;
    // A std::function rather than auto, since the lambda has to name itself to pass on the next
    // request. It is captured by reference, so it must live until polling ends. The chain runs "0"
    // (size 1, asks for 1), "1" (size 2, asks for 2), "2" (size 3, stops).
    std::function<void(const Response&)> next = [&](const Response& r) {
        chain.push_back(r.body);
        if (chain.size() < 3) client.get(server.url("/n/" + std::to_string(chain.size())), {}, next);
    };
    client.get(server.url("/n/0"), {}, next);

    // Several at once (within cpp-httplib's listen backlog of 5, beyond which the kernel drops
    // connection attempts and they wait for a SYN retry): each delivered exactly once, in
    // whatever order they finish.
    std::vector<int> hits(4, 0);
    // With the chain's one outstanding request this makes at most five live requests, which just
    // fits that backlog.
    for (int i = 0; i < 4; ++i) {
        client.get(server.url("/n/" + std::to_string(i)), {}, [&hits, i](const Response& r) {
            EXPECT_EQ(r.body, std::to_string(i));
            ++hits[static_cast<std::size_t>(i)];
        });
    }
    ASSERT_TRUE(client.poll_until_idle(k_max_polls));
    // /n/1 is also fetched by the chain and by the loop, so the cancelled request needs a counter
    // of its own to be told apart.
    EXPECT_EQ(cancelled_calls, 0);
    EXPECT_EQ(chain, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(hits, std::vector<int>(4, 1));
}

// The client is destroyed in an inner scope while both handlers are still blocked, so neither
// request can have finished. calls is declared outside that scope and can be checked afterwards.
TEST(RestClient, DestroyingTheClientDropsUnfinishedRequests) {
    LocalServer server;
    auto gate = server.gate();
    const auto stall = [gate](const httplib::Request&, httplib::Response& res) {
        gate->wait();
        res.set_content("late", "text/plain");
    };
    server.http().Get("/stall", stall);
    server.http().Post("/stall", stall);
    server.start();
    int calls = 0;
    {
        RestClient client;
        client.get(server.url("/stall"), {}, [&](const Response&) { ++calls; });
        client.post(server.url("/stall"), {}, "body", [&](const Response&) { ++calls; });
        // Drives the client one poll at a time until both handlers have reached the gate. Waiting
        // for idle would be no use, as the requests cannot finish yet, and without the loop the
        // client might go before the server had seen them. The poll count bounds the wait.
        for (int i = 0; i < k_max_polls && gate->waiters() < 2; ++i) client.poll_until_idle(1);
        EXPECT_EQ(gate->waiters(), 2);
        EXPECT_EQ(client.pending(), 2u);
    }
    // Opened only after the client is gone, so the late replies have nobody left to receive them.
    gate->open();
    EXPECT_EQ(calls, 0);
}

TEST(RestClient, FinishedHookSeesEveryRequestBeforeItsCallback) {
    LocalServer server;
    server.http().Post("/v1/tracking", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    server.http().Get("/json", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    server.start();
    RestClient client;
    std::vector<std::string> events;
    // The hook and the callbacks append to the same vector, so its order shows which of them ran
    // first for each request.
    client.on_finished([&](std::string_view method, std::string_view url, long status) {
        events.push_back("[trace] net " + std::string(method) + " " + std::string(url) + " " +
                         std::to_string(status));
    });
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/x";
    const auto note = [&](std::string what) {
        return [&events, what](const Response&) { events.push_back(what); };
    };

    // Each request is run to idle before the next is queued; otherwise the order of finishing, and
    // so of the events, could vary.
    client.post(server.url("/v1/tracking"), {}, "{}", note("posted"));
    ASSERT_TRUE(client.poll_until_idle(k_max_polls));
    client.get(server.url("/json"), {}, note("got"));
    ASSERT_TRUE(client.poll_until_idle(k_max_polls));
    client.get(refused, {}, note("refused"));
    ASSERT_TRUE(client.poll_until_idle(k_max_polls));

    // The hook's line precedes the callback's note each time. It also runs for the 503 reply and
    // for the refused connection, which it reports with status 0.
    EXPECT_EQ(events, (std::vector<std::string>{"[trace] net POST " + server.url("/v1/tracking") + " 200",
                                                "posted", "[trace] net GET " + server.url("/json") + " 503",
                                                "got", "[trace] net GET " + refused + " 0", "refused"}));

    // An empty function removes the hook; callbacks are still delivered, so only "got" is
    // recorded.
    client.on_finished({});
    events.clear();
    client.get(server.url("/json"), {}, note("got"));
    ASSERT_TRUE(client.poll_until_idle(k_max_polls));
    EXPECT_EQ(events, std::vector<std::string>{"got"});
}

}  // namespace
}  // namespace fr::net
