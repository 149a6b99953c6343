#pragma once
// fr::net::RestClient: HTTP GET and POST on libcurl's multi interface, driven from the main loop.
//
// How it runs: `get` and `post` only queue a transfer and return its id. Nothing moves until
// `poll()`, which the owner calls once per frame on the main thread: it advances every transfer
// without blocking and then calls the callbacks of the ones that finished, on that thread, inside
// `poll()` — never inside `get`/`post`, never on another thread. The client starts no threads.
// Transfers run concurrently and may finish in any order.
//
// Who owns what: the client owns each request (URL, headers, body — a POST body is kept alive
// until its transfer ends) and the callback until it has been called once or the request was
// cancelled. Callbacks may start new requests or cancel others; they must not destroy the client.
// Destroying the client drops every unfinished request without calling its callback.
//
// Outcomes: every request's callback is called exactly once (unless cancelled) with a Response:
//   - the transfer completed: `error` is empty and `status` holds the HTTP status. A 404 or 500 is a
//     response, not a transport failure; `ok()` tells a 2xx apart.
//   - the transfer failed (bad URL, refused connection, timeout, TLS failure, reply over the size
//     limit, header with a line break...): `error` says what happened, `body` and `headers` are
//     empty (a partial reply is never handed out), `ok()` is false. `status` is 0, except for a
//     reply over the size limit: its status line had arrived, so `status` keeps it (a caller that
//     never reads the body may still take a 2xx as accepted: `status_ok()`).
//
// Guarantees: TLS peer and host-name verification are always on (options can add trusted roots,
// never remove the check). Only http:// and https:// URLs are accepted. Redirects are not followed
// (a 3xx is returned as is). Each request carries only the headers given to it. Timeouts are
// curl's own (monotonic clock); sizes are bytes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fr::net {

/// Request or response headers as (name, value) pairs, in order. Names compare case-insensitively.
using Headers = std::vector<std::pair<std::string, std::string>>;

/// Identifies one request of one client; never 0.
using RequestId = std::uint64_t;

struct Response {
    long status = 0;    ///< HTTP status code; 0 when no status line was received
    std::string body;   ///< reply body bytes
    Headers headers;    ///< headers of the final response, in order, as received
    std::string error;  ///< empty when the transfer completed; otherwise what went wrong

    /// The transfer completed (whatever the status).
    bool completed() const { return error.empty(); }
    /// The transfer completed with a 2xx status.
    bool ok() const { return completed() && status >= 200 && status < 300; }
    /// The peer answered with a 2xx status, whether or not its body could be taken.
    bool status_ok() const { return status >= 200 && status < 300; }
    /// The value of the first header named `name` (case-insensitive), if any.
    std::optional<std::string_view> header(std::string_view name) const;
};

using Callback = std::function<void(const Response&)>;

/// Called once per finished request, just before its callback: method ("GET"/"POST"), URL and
/// status (0 for a failed transfer). Meant for trace lines such as "[trace] net POST <url> 200".
using FinishedHook = std::function<void(std::string_view method, std::string_view url, long status)>;

struct RestClientOptions {
    std::chrono::milliseconds connect_timeout{10'000};  ///< limit for DNS + TCP + TLS handshake
    std::chrono::milliseconds total_timeout{30'000};    ///< limit for the whole transfer
    std::size_t max_body_bytes = 1u << 20;              ///< a reply body above this fails the transfer
    /// PEM text of certificates to trust instead of the system's bundle (staging hosts, tests).
    /// Empty: the system's trust store. Verification stays on either way.
    std::string ca_certificates_pem;
};

class RestClient {
  public:
    explicit RestClient(RestClientOptions options = {});
    ~RestClient();
    RestClient(const RestClient&) = delete;
    RestClient& operator=(const RestClient&) = delete;

    /// Queues a GET; `callback` runs inside a later `poll()`.
    RequestId get(std::string url, Headers headers, Callback callback);
    /// Queues a POST of `body` (sent byte for byte; set "Content-Type" in `headers`).
    RequestId post(std::string url, Headers headers, std::string body, Callback callback);

    /// Drops a request that has not been delivered yet; its callback is never called.
    /// Returns false when the id is unknown or already delivered.
    bool cancel(RequestId id);

    /// Advances all transfers without blocking and delivers the finished ones (see the manual).
    void poll();

    /// For tests and tools: polls, waiting on the transfers' sockets (curl_multi_poll, at most
    /// `wait_per_iteration` each time) between polls, until no request is left or
    /// `max_iterations` polls have run. Returns true when the client is idle.
    bool poll_until_idle(int max_iterations,
                         std::chrono::milliseconds wait_per_iteration = std::chrono::milliseconds(100));

    /// Requests queued or running and not yet delivered.
    std::size_t pending() const;

    /// Installs (or, with an empty function, removes) the finished-request hook.
    void on_finished(FinishedHook hook);

    const RestClientOptions& options() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The address without its query and fragment (what trace lines may show: queries may carry
/// account keys).
std::string address_without_query(std::string_view url);

}  // namespace fr::net
