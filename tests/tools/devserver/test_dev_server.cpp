// DevServer in-process, reached through the engine's own RestClient over 127.0.0.1: the
// geolocation answer, signature checks, document checks, size limit, and that no line it prints
// carries the key or an expected token.

#include "tools/devserver/dev_server.hpp"

#include "platform/crypto/tracking_signature.hpp"
#include "platform/net/rest_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace fr::devserver {
namespace {

constexpr const char* k_key = "QA-key-16-chars!";

// A DevServer serving on a free port on its own thread, with captured sinks.
class RunningServer {
  public:
    // Binding happens here and serving on the new thread, so url() knows the port as soon as the
    // constructor returns. A failed bind starts no thread. EXPECT is used because ASSERT cannot
    // return from a constructor.
    explicit RunningServer(DevServerConfig config)
        : server_(
              std::move(config), [this](const std::string& l) { add(events_, l); },
              [this](const std::string& l) { add(logs_, l); }) {
        std::string error;
        bound_ = server_.bind(&error);
        EXPECT_TRUE(bound_) << error;
        if (bound_) thread_ = std::thread([this] { server_.run(); });
    }
    // stop() makes run() return, which lets join() finish. Destroying a std::thread that is still
    // joinable would terminate the program; after a failed bind there is nothing to join.
    ~RunningServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
    }
    std::vector<std::string> events() const { return copy(events_); }
    std::vector<std::string> logs() const { return copy(logs_); }

  private:
    // The sinks are called from the server's side while the test reads, so both vectors share one
    // lock. Readers get copies made under it, since a reference would be used after the lock was
    // released.
    void add(std::vector<std::string>& to, const std::string& line) {
        std::lock_guard lock(mutex_);
        to.push_back(line);
    }
    std::vector<std::string> copy(const std::vector<std::string>& from) const {
        std::lock_guard lock(mutex_);
        return from;
    }

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::string> logs_;
    // Declared after the mutex and the vectors, so it is built after them and destroyed before
    // them, and its sinks find them alive.
    DevServer server_;
    bool bound_ = false;
    std::thread thread_;
};

DevServerConfig config_for_tests() {
    DevServerConfig config;
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    config.port = 0;
    config.country = "US";
    config.region = "CA";
    config.key = k_key;
    config.max_body_bytes = 4096;
    return config;
}

// Sends one request and blocks until the reply is in. An HTTP rejection still counts as completed,
// so callers check the status themselves, while a transport failure fails the test here. The body
// is used for POST only.
net::Response send(const std::string& method, const std::string& url, net::Headers headers = {},
                   std::string body = {}) {
    net::RestClient client;
    net::Response seen;
    const auto keep = [&seen](const net::Response& r) { seen = r; };
    if (method == "POST") {
        client.post(url, std::move(headers), std::move(body), keep);
    } else {
        client.get(url, std::move(headers), keep);
    }
    EXPECT_TRUE(client.poll_until_idle(300));
    EXPECT_TRUE(seen.completed()) << seen.error;
    return seen;
}

const std::string k_document =
    R"({"idfa":"","bundle_id":"com.fruitroll.game","session_id":"42","os":"Android OS 13","build":"0.1",)"
    R"("metrics":[{"evt":"Complete","value":"Level_12-1","ts":"1700000000"}]})";

TEST(DevServer, AnswersTheConfiguredLocation) {
    RunningServer server(config_for_tests());
    const net::Response r = send("GET", server.url("/json"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"countryCode":"US","region":"CA"})");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_TRUE(server.logs().empty());
}

TEST(DevServer, AcceptsSignedDocumentsAndRejectsEverythingElseWithOneReason) {
    RunningServer server(config_for_tests());
    const auto signed_with = [](const std::string& key, const std::string& body) {
        return net::Headers{{"Content-Type", "application/json"},
                            {"Authorization", crypto::tracking_authorization(key, body)},
                            {"User-Agent", "Pixel 7"}};
    };
    // The two escaped bytes are the UTF-8 form of one letter. They stand in an ordinary literal
    // because raw strings do not read escapes. The event line must return these bytes unchanged.
    const std::string non_ascii = R"({"idfa":"","bundle_id":"b","session_id":"1","os":"D)"
                                  "\xC3\xBC"
                                  R"(sseldorf","build":"1",)"
                                  R"("metrics":[{"evt":"tap","value":"2.5","ts":"1"}]})";
    // Cuts off the closing brace, adds one more member and closes the object again. Both variants
    // stay well-formed and are signed correctly, which leaves only the member checks to refuse
    // them.
    const std::string with_user_id = k_document.substr(0, k_document.size() - 1) + R"(,"user_id":"u"})";
    const std::string twice = k_document.substr(0, k_document.size() - 1) + R"(,"build":"2"})";

    struct Case {
        const char* name;
        std::string body;
        net::Headers headers;
        int status;
        std::string log_part;  // empty: accepted, the body is the event line
    };
    // The added space leaves the JSON valid but breaks the token. The cut-off document has 8
    // characters, so the parser reports column 9. The 5000 spaces exceed the 4096 bytes set in
    // config_for_tests.
    const std::vector<Case> cases = {
        {"signed document", k_document, signed_with(k_key, k_document), 200, ""},
        {"signed document with non-ASCII text", non_ascii, signed_with(k_key, non_ascii), 200, ""},
        {"no signature",
         k_document,
         {{"Content-Type", "application/json"}},
         401,
         "(401): no Authorization header"},
        {"another key", k_document, signed_with("another-16-chars", k_document), 401,
         "(401): key id " + crypto::tracking_key_id("another-16-chars") + " is not the configured key's"},
        {"body changed after signing", k_document + " ", signed_with(k_key, k_document), 401,
         "(401): token does not match the body"},
        {"signed, not JSON", "{\"idfa\":", signed_with(k_key, "{\"idfa\":"), 400,
         "(400): body:1:9: malformed JSON: "},
        {"signed, user id sent", with_user_id, signed_with(k_key, with_user_id), 400,
         "(400): the document has an unexpected member \"user_id\""},
        {"signed, a member twice", twice, signed_with(k_key, twice), 400,
         "(400): member \"build\" appears twice in the document"},
        {"signed, sent as text",
         k_document,
         {{"Content-Type", "text/plain"},
          {"Authorization", crypto::tracking_authorization(k_key, k_document)}},
         415,
         "(415): Content-Type is \"text/plain\", not \"application/json\""},
        {"over the size limit", std::string(5000, ' '), signed_with(k_key, std::string(5000, ' ')), 413,
         "(413): body is larger than 4096 bytes"},
    };
    // Both expectations grow with the cases, so a wrong line shows up close to the case that
    // caused it. The sinks are read directly after the reply, so the server has to call them
    // before it answers.
    std::vector<std::string> expected_events;
    std::size_t expected_logs = 0;
    for (const Case& c : cases) {
        const net::Response r = send("POST", server.url("/v1/tracking"), c.headers, c.body);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        if (c.log_part.empty()) {
            expected_events.push_back(c.body);
            EXPECT_EQ(r.body, R"({"status":"ok"})") << c.name;
        } else {
            ++expected_logs;
            const std::vector<std::string> logs = server.logs();
            ASSERT_EQ(logs.size(), expected_logs) << c.name << ": one line per rejection";
            EXPECT_EQ(logs.back().rfind("rejected POST /v1/tracking from 127.0.0.1 ", 0), 0u) << logs.back();
            EXPECT_NE(logs.back().find(c.log_part), std::string::npos) << c.name << ": " << logs.back();
            EXPECT_NE(r.body.find("\"error\""), std::string::npos) << c.name << ": " << r.body;
        }
        EXPECT_EQ(server.events(), expected_events) << c.name;
    }

    const net::Response unknown = send("GET", server.url("/v1/status"));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_NE(server.logs().back().find("rejected GET /v1/status from 127.0.0.1 (404): no such endpoint"),
              std::string::npos)
        << server.logs().back();
    // A known path with the wrong method gets the same 404 as an unknown path, not a 405.
    const net::Response wrong_method = send("GET", server.url("/v1/tracking"));
    EXPECT_EQ(wrong_method.status, 404);

    // Nothing printed carries the key or a token the server computed.
    std::vector<std::string> printed = server.logs();
    const std::vector<std::string> events = server.events();
    printed.insert(printed.end(), events.begin(), events.end());
    for (const std::string& line : printed) {
        EXPECT_EQ(line.find(k_key), std::string::npos) << line;
        EXPECT_EQ(line.find(crypto::tracking_key_id(k_key)), std::string::npos) << line;
        // Tokens are computed for each body as sent, so for the changed or unsigned documents this
        // is the token the server would have accepted. The key id searched for above is the
        // configured key's; a foreign key's id does appear in a log line.
        for (const Case& c : cases) {
            EXPECT_EQ(line.find(crypto::tracking_token(k_key, c.body)), std::string::npos) << line;
        }
    }
}

TEST(DevServer, RequestsServedAtOnceReachTheSinksOneAtATimeAndEachOnce) {
    // Many connections at once are served by several of the server's worker threads; the sinks
    // here keep no lock of their own, as the server promises to call them one at a time. A
    // ThreadSanitizer build reports any overlap between them, and so does the count below.
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::string> events, logs;
    // Both sinks share one counter, so an event line overlapping a log line is found too.
    // fetch_add returns the count before the call: a second thread entering while the first is
    // still inside gets 1 and raises overlaps.
    const auto sink_into = [&](std::vector<std::string>& to) {
        return [&inside, &overlaps, &to](const std::string& line) {
            if (inside.fetch_add(1) != 0) ++overlaps;
            to.push_back(line);
            inside.fetch_sub(1);
        };
    };
    DevServer server(config_for_tests(), sink_into(events), sink_into(logs));
    std::string error;
    ASSERT_TRUE(server.bind(&error)) << error;
    std::thread serving([&] { server.run(); });

    // Each connection closes after its reply, so no worker waits out a keep-alive while others queue.
    constexpr int k_pairs = 16;
    net::RestClient client;
    int answered = 0;
    std::vector<std::string> sent;
    for (int i = 0; i < k_pairs; ++i) {
        std::string body = k_document;
        // The search text includes the quotes, four characters in all, so only the session id is
        // replaced. The bodies then carry 100 to 115 and all differ, which lets the comparison
        // below spot a lost or repeated one. Signing must come after this change.
        body.replace(body.find("\"42\""), 4, "\"" + std::to_string(100 + i) + "\"");
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/v1/tracking";
        client.post(url,
                    {{"Content-Type", "application/json"},
                     {"Connection", "close"},
                     {"Authorization", crypto::tracking_authorization(k_key, body)}},
                    body, [&](const net::Response& r) { answered += r.status == 200; });
        // The same body without a signature, so each round gives one event line and one log line.
        // The counter reaches 32 only if all 32 replies have the expected status.
        client.post(url, {{"Content-Type", "application/json"}, {"Connection", "close"}}, body,
                    [&](const net::Response& r) { answered += r.status == 401; });
        sent.push_back(body);
    }
    // EXPECT and not ASSERT: returning early here would destroy a thread object that is still
    // joinable and end the program.
    EXPECT_TRUE(client.poll_until_idle(600));
    server.stop();
    // The vectors have no lock, so they may be read only once the serving thread has been joined.
    serving.join();

    EXPECT_EQ(answered, 2 * k_pairs);
    EXPECT_EQ(overlaps.load(), 0);
    std::sort(events.begin(), events.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(events, sent) << "every signed document arrives exactly once, as sent";
    ASSERT_EQ(logs.size(), static_cast<std::size_t>(k_pairs));
    for (const std::string& line : logs)
        EXPECT_NE(line.find("(401): no Authorization header"), std::string::npos) << line;
}

TEST(DevServer, BindFailsClearlyOnAPortInUse) {
    RunningServer first(config_for_tests());
    DevServerConfig config = config_for_tests();
    // url("") ends right after the port, so cutting off the 17-character prefix leaves just the
    // digits.
    config.port = std::stoi(first.url("").substr(std::string("http://127.0.0.1:").size()));
    DevServer second(config, {}, {});
    std::string error;
    EXPECT_FALSE(second.bind(&error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(config.port)), std::string::npos)
        << error;
    // After a failed bind, run() has to return false instead of blocking the test.
    EXPECT_FALSE(second.run());
}

}  // namespace
}  // namespace fr::devserver
