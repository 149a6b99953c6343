/*
 * Answers two HTTP endpoints through cpp-httplib: GET /json returns the configured country and
 * region, and POST /v1/tracking checks a signed document, passing accepted ones to the events sink
 * and refusals to the log sink. The constructor registers the handlers, bind() must then succeed
 * before run(), and run() blocks in the accept loop until stop() is called from another thread.
 * The handlers read the configuration without a lock, so it stays unchanged after construction.
 * Two atomics, stop_requested and run_state, let stop() work even when it arrives while run() is
 * still starting.
 */
#include "tools/devserver/dev_server.hpp"

#include "platform/crypto/tracking_signature.hpp"
#include "platform/net/json.hpp"
#include "tools/devserver/tracking_document.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace fr::devserver {

struct DevServer::Impl {
    DevServerConfig config;
    LineSink events;
    LineSink log;
    // Handlers can run at the same time on several library threads; one lock for both sinks keeps
    // their lines from overlapping. It is not recursive, so a sink must not emit through this
    // object again.
    std::mutex sink_mutex;
    httplib::Server server;
    int port = -1;
    // Not reset anywhere, so after stop() a later run() returns without serving.
    std::atomic<bool> stop_requested{false};
    // 0 run() not entered, 1 inside run(), 2 run() returned; lets stop() close the window
    // between run() starting and cpp-httplib marking itself running.
    std::atomic<int> run_state{0};

    void emit_event(const std::string& line) {
        std::lock_guard lock(sink_mutex);
        if (events) events(line);
    }
    void emit_log(const std::string& line) {
        std::lock_guard lock(sink_mutex);
        if (log) log(line);
    }

    static void reply(httplib::Response& res, int status, const Json& body) {
        res.status = status;
        res.set_content(to_json_text(body), "application/json");
    }

    void geolocation(const httplib::Request&, httplib::Response& res) {
        Json body;
        body["countryCode"] = config.country;
        body["region"] = config.region;
        reply(res, 200, body);
    }

    void tracking(const httplib::Request& req, httplib::Response& res) {
        const std::string where = "POST /v1/tracking from " + req.remote_addr;
        // The signature covers the body bytes as received, so it is checked before anything is
        // parsed. An unsigned request with broken JSON gets 401, not 400.
        const std::string auth_problem =
            crypto::check_tracking_authorization(config.key, req.body, req.get_header_value("Authorization"));
        if (!auth_problem.empty()) {
            emit_log("rejected " + where + " (401): " + auth_problem);
            reply(res, 401, Json{{"error", auth_problem}});
            return;
        }
        // Exact comparison: a missing header or an added charset parameter also ends in 415.
        if (const std::string type = req.get_header_value("Content-Type"); type != "application/json") {
            const std::string problem = "Content-Type is \"" + type + "\", not \"application/json\"";
            emit_log("rejected " + where + " (415): " + problem);
            reply(res, 415, Json{{"error", problem}});
            return;
        }
        const JsonRead parsed = parse_json_text(req.body, "body");
        if (!parsed.ok()) {
            emit_log("rejected " + where + " (400): " + parsed.error);
            reply(res, 400, Json{{"error", parsed.error}});
            return;
        }
        // Looks at the raw text rather than the parsed value and goes first, so a body that also
        // has a wrong shape is refused for the duplicate.
        std::string problem = json_duplicate_member(req.body);
        if (problem.empty()) problem = check_tracking_document(parsed.value);
        if (!problem.empty()) {
            emit_log("rejected " + where + " (400): " + problem);
            reply(res, 400, Json{{"error", problem}});
            return;
        }
        // Writing out the parsed value puts a document sent with line breaks between its members
        // onto one line. The sink is called before the reply is filled in, so a client that sees
        // 200 knows the line was handed over.
        emit_event(to_json_text(parsed.value));
        reply(res, 200, Json{{"status", "ok"}});
    }

    // Called by cpp-httplib for every status >= 400; only fills in replies our handlers did not
    // write (unknown endpoints, bodies over the size limit).
    httplib::Server::HandlerResponse error(const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string problem;
        if (res.status == 413) {
            problem = "body is larger than " + std::to_string(config.max_body_bytes) + " bytes";
        } else if (res.status == 404) {
            problem = "no such endpoint (GET /json and POST /v1/tracking are served)";
        } else {
            problem = "request refused";
        }
        emit_log("rejected " + req.method + " " + req.path + " from " + req.remote_addr + " (" +
                 std::to_string(res.status) + "): " + problem);
        reply(res, res.status, Json{{"error", problem}});
        return httplib::Server::HandlerResponse::Handled;
    }
};

DevServer::DevServer(DevServerConfig config, LineSink events, LineSink log)
    : impl_(std::make_unique<Impl>()) {
    Impl& im = *impl_;
    im.config = std::move(config);
    im.events = std::move(events);
    im.log = std::move(log);
    im.server.set_payload_max_length(im.config.max_body_bytes);
    im.server.set_tcp_nodelay(true);
    // cpp-httplib's default also sets SO_REUSEPORT, which lets a second server bind the same port
    // and silently take half the requests. Keep only SO_REUSEADDR (quick restarts).
    im.server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    im.server.Get("/json",
                  [&im](const httplib::Request& req, httplib::Response& res) { im.geolocation(req, res); });
    im.server.Post("/v1/tracking",
                   [&im](const httplib::Request& req, httplib::Response& res) { im.tracking(req, res); });
    im.server.set_error_handler(httplib::Server::HandlerWithResponse(
        [&im](const httplib::Request& req, httplib::Response& res) { return im.error(req, res); }));
    im.server.set_exception_handler(
        [&im](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            im.emit_log("internal error while serving " + req.method + " " + req.path);
            Impl::reply(res, 500, Json{{"error", "internal error"}});
        });
}

// stop() does not wait for run() to return, so a thread inside run() must be joined before
// destruction.
DevServer::~DevServer() {
    stop();
}

bool DevServer::bind(std::string* error) {
    Impl& im = *impl_;
    const bool ok = im.config.port == 0 ? (im.port = im.server.bind_to_any_port(im.config.host)) > 0
                                        : im.server.bind_to_port(im.config.host, im.config.port);
    if (!ok) {
        if (error) {
            *error = "cannot listen on " + im.config.host + ":" + std::to_string(im.config.port) +
                     " (address not available or port in use)";
        }
        // With port 0 the failed call has already stored its result in im.port, so it is reset.
        im.port = -1;
        return false;
    }
    if (im.config.port != 0) im.port = im.config.port;
    return true;
}

int DevServer::port() const {
    return impl_->port;
}

bool DevServer::run() {
    Impl& im = *impl_;
    if (im.port <= 0) return false;
    im.run_state = 1;
    // run_state is set before stop_requested is read, and stop() sets the request before reading
    // run_state. So either run() sees the request and skips the loop, or stop() sees 1 and waits
    // for the server to come up.
    const bool ok = im.stop_requested ? true : im.server.listen_after_bind();
    im.run_state = 2;
    return ok;
}

void DevServer::stop() {
    Impl& im = *impl_;
    im.stop_requested = true;
    // cpp-httplib ignores stop() until its accept loop has started: wait out that short window
    // when run() has been entered on another thread.
    while (im.run_state == 1 && !im.server.is_running()) std::this_thread::yield();
    im.server.stop();
}

}  // namespace fr::devserver
