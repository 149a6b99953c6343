#pragma once
// Test helper: a real cpp-httplib server (plain or TLS) on 127.0.0.1 at an ephemeral port, run on
// its own std::thread. The client under test stays single-threaded; only this server has threads.
//
// Register handlers on http() before start(). A Gate lets a handler block until the test opens
// it; the destructor opens every gate before stopping, so a failed test cannot hang the server.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace fr::net::testing {

class Gate {
  public:
    void open();
    void wait();
    /// True once a handler has started waiting (set before it blocks).
    bool reached() const { return waiters() > 0; }
    /// How many handlers have started waiting so far.
    int waiters() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiters_ = 0;
};

class LocalServer {
  public:
    LocalServer();
    explicit LocalServer(std::unique_ptr<httplib::Server> server);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& http() { return *server_; }
    std::shared_ptr<Gate> gate() const { return gate_; }

    /// Binds 127.0.0.1 on a free port and starts serving; the accept loop runs before this
    /// returns, so the server may be destroyed at once.
    void start();
    int port() const { return port_; }
    /// "<scheme>://127.0.0.1:<port>" + path.
    std::string url(std::string_view path, std::string_view scheme = "http") const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::thread thread_;
    std::atomic<bool> serving_ended_{false};
    int port_ = -1;
};

/// A port on 127.0.0.1 that nothing listens on (bound once, then closed).
int closed_port();

}  // namespace fr::net::testing
