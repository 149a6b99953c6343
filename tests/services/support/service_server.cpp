/*
 * Runs a real HTTP server on a loopback port that answers location lookups and tracking posts,
 * either properly or with a chosen failure. Handlers run on the server's threads while a test
 * changes modes and reads records, so that shared state is guarded by one mutex. A handler takes
 * what it needs under the lock and lets go before answer() writes the reply, because the hold mode
 * locks the same mutex. On destruction held requests are released first, then the server is
 * stopped and its thread joined.
 */
#include "service_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/crypto/tracking_signature.hpp"
#include "platform/net/json.hpp"

namespace fr::services::testing {

ServiceServer::ServiceServer(std::string key) : key_(std::move(key)) {
    server_.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
        Mode mode;
        std::string body;
        {
            // Mode, country and region are read in one step, so a set_location() call during a
            // request cannot pair the old country with the new region.
            std::lock_guard lock(mutex_);
            ++geo_requests_;
            mode = geo_mode_;
            Json j = Json::object();
            j["status"] = "success";
            j["countryCode"] = country_;
            j["region"] = region_;
            body = j.dump();
        }
        answer(mode, res, body);
    });
    server_.Post("/v1/tracking", [this](const httplib::Request& req, httplib::Response& res) {
        TrackingRecord r;
        r.content_type = req.get_header_value("Content-Type");
        r.authorization = req.get_header_value("Authorization");
        r.user_agent = req.get_header_value("User-Agent");
        r.body = req.body;
        for (const auto& [name, value] : req.headers) r.header_names.push_back(name);
        Mode mode;
        {
            std::lock_guard lock(mutex_);
            r.verdict = crypto::check_tracking_authorization(key_, r.body, r.authorization);
            // The request is recorded before the verdict is acted on and whatever the mode, so
            // tests can also inspect rejected and failed posts. An empty verdict means the
            // signature was accepted.
            records_.push_back(r);
            mode = tracking_mode_;
        }
        // A bad signature gives 401 only in ok mode; any other mode sends its own failure
        // regardless.
        if (!r.verdict.empty() && mode == Mode::ok) {
            res.status = 401;
            res.set_content("{\"error\":\"bad signature\"}", "application/json");
            return;
        }
        answer(mode, res, "{\"status\":\"ok\"}");
    });
    // Binding happens before the thread starts, so the port is already known to base_url() when
    // the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    EXPECT_GT(port_, 0) << "could not bind 127.0.0.1";
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Wait until the socket accepts connections (the listening socket exists after bind already;
    // this only makes sure the accept loop runs before the first request is timed).
    while (!server_.is_running()) std::this_thread::yield();
}

ServiceServer::~ServiceServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a held handler cannot check the flag, find it false and then miss
        // the notification just before it starts to wait.
        closing_ = true;
    }
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void ServiceServer::answer(Mode mode, httplib::Response& res, const std::string& ok_body) {
    switch (mode) {
        case Mode::ok:
            res.set_content(ok_body, "application/json");
            return;
        case Mode::http_500:
            res.status = 500;
            res.set_content("{\"error\":\"internal\"}", "application/json");
            return;
        case Mode::malformed_json:
            res.set_content("{\"countryCode\": \"DE\", ", "application/json");
            return;
        case Mode::number_overflow:
            // The text is well-formed JSON, but 1e400 is beyond the largest double, about 1.8e308,
            // so it tests the number's range rather than the syntax.
            res.set_content(R"({"countryCode":"DE","region":"BY","lat":1e400})", "application/json");
            return;
        case Mode::huge_body:
            res.set_content(std::string(2 * 1024 * 1024, 'x'), "application/json");
            return;
        case Mode::hold: {
            std::unique_lock lock(mutex_);
            // Waiting gives the mutex up, so other requests and the setters carry on. The client
            // hears nothing until the destructor sets closing_.
            released_.wait(lock, [this] { return closing_; });
            res.status = 503;
            return;
        }
    }
}

void ServiceServer::set_location(std::string country, std::string region) {
    std::lock_guard lock(mutex_);
    country_ = std::move(country);
    region_ = std::move(region);
}

void ServiceServer::set_geo_mode(Mode mode) {
    std::lock_guard lock(mutex_);
    geo_mode_ = mode;
}

void ServiceServer::set_tracking_mode(Mode mode) {
    std::lock_guard lock(mutex_);
    tracking_mode_ = mode;
}

std::string ServiceServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<TrackingRecord> ServiceServer::records() const {
    std::lock_guard lock(mutex_);
    // The caller gets a copy made under the lock and can read it while further requests arrive.
    return records_;
}

int ServiceServer::geo_requests() const {
    std::lock_guard lock(mutex_);
    return geo_requests_;
}

int closed_port() {
    // The address leaves the port at 0, so the system picks a free one, which getsockname() reads
    // back. The socket never listens and is closed again, so connecting to that port should be
    // refused. If any step fails the result is -1.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace fr::services::testing
