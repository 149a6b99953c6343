#pragma once
// fr::devserver::DevServer: the local QA server behind fruitroll-devserver.
//
// Endpoints (plain HTTP):
//   GET  /json         200 {"countryCode": country, "region": region} — the geolocation answer.
//   POST /v1/tracking  the tracking service: the "Authorization" header must be
//                      "hmac <key id> <token>" for the configured key and the exact body
//                      (platform/crypto/tracking_signature.hpp). Then:
//                        401 bad or missing signature        (one log line saying why)
//                        400 body is not JSON / not a tracking document (one log line)
//                        413 body over the size limit         (one log line)
//                        200 {"status":"ok"}, and the document goes to the event sink as one
//                            compact JSON line, members in the order received.
//   anything else      404 (one log line).
//
// Threads: cpp-httplib serves requests on its own worker threads; the two sinks are called one at
// a time (under a lock), never concurrently. `run` blocks the calling thread until `stop`, which
// any thread may call; destroy the server only after `run` has returned. The key is held in memory only; no
// sink ever receives it, nor the key id or token expected for a request.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace fr::devserver {

struct DevServerConfig {
    std::string host = "127.0.0.1";
    int port = 8787;  ///< 0 picks a free port; see DevServer::port()
    std::string country = "DE";
    std::string region = "BY";
    std::string key;  ///< the tracking signing key (a secret)
    std::size_t max_body_bytes = 1u << 20;
};

/// Receives one line of text without its line break.
using LineSink = std::function<void(const std::string& line)>;

class DevServer {
  public:
    /// `events` gets each accepted tracking document; `log` gets rejections and notices.
    DevServer(DevServerConfig config, LineSink events, LineSink log);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    /// Binds the listening socket. False (reason in `*error`) when the address or port cannot be used.
    bool bind(std::string* error);
    /// The bound port (after a successful bind).
    int port() const;
    /// Serves until stop(); returns false when serving failed. Requires a successful bind().
    bool run();
    /// Ends run(); safe from any thread, also before run() started.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fr::devserver
