/*
 * Runs an HTTP server on a free loopback port in a thread of its own, and provides a gate that
 * holds threads until it is opened. start() binds before it launches the thread, so the port is
 * known to url() as soon as it returns. The destructor opens the gate before it stops the server
 * and joins, so that a handler held there can finish.
 */
#include "local_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fr::net::testing {

void Gate::open() {
    {
        // The flag changes under the mutex, so a waiter cannot test it, miss the notification and
        // then sleep for good.
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    changed_.notify_all();
}

void Gate::wait() {
    std::unique_lock lock(mutex_);
    // Counted before waiting and not taken back afterwards, so waiters() tells how many threads
    // have ever arrived, including those already let through.
    ++waiters_;
    // The predicate lets a thread pass at once if the gate is already open, and sends it back to
    // sleep after a spurious wake-up.
    changed_.wait(lock, [this] { return open_; });
}

int Gate::waiters() const {
    std::lock_guard lock(mutex_);
    return waiters_;
}

LocalServer::LocalServer() : LocalServer(std::make_unique<httplib::Server>()) {}

LocalServer::LocalServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    server_->set_tcp_nodelay(true);
}

LocalServer::~LocalServer() {
    gate_->open();
    // Not joinable if start() was not called or failed an ASSERT before creating the thread; there
    // is then nothing to stop.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

void LocalServer::start() {
    ASSERT_TRUE(server_->is_valid()) << "server could not be created (TLS set-up failed?)";
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0) << "could not bind 127.0.0.1";
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Lets the loop in start() end if listening fails, when is_running() might never be seen
        // as true.
        serving_ended_ = true;
    });
    // cpp-httplib ignores stop() until its accept loop runs, so a server destroyed before then
    // would keep serving and its destructor would wait forever: return only once it serves (or
    // has given up).
    while (!server_->is_running() && !serving_ended_) std::this_thread::yield();
}

std::string LocalServer::url(std::string_view path, std::string_view scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back. The socket never
    // listens and is closed before returning, so a connection to that port finds no server. The
    // result is -1 if a step fails.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace fr::net::testing
