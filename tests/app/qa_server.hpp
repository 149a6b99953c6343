#pragma once
// Test support: the QA dev server (tools/devserver) on a free port of 127.0.0.1, serving from its
// own thread while alive, in a region that needs no consent screen, checking signatures with `key`.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tools/devserver/dev_server.hpp"

namespace fr::app::testing {

class QaServer {
  public:
    explicit QaServer(std::string key)
        : server_(
              config(std::move(key)), [this](const std::string& l) { add(events_, l); },
              [this](const std::string& l) { add(rejections_, l); }) {
        std::string error;
        const bool bound = server_.bind(&error);
        EXPECT_TRUE(bound) << error;
        if (bound) thread_ = std::thread([this] { server_.run(); });
    }
    ~QaServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    QaServer(const QaServer&) = delete;
    QaServer& operator=(const QaServer&) = delete;

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    /// Accepted (signed, well-formed) tracking documents, one JSON line each, in arrival order.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::string> rejections() const {
        std::lock_guard lock(mutex_);
        return rejections_;
    }

  private:
    static devserver::DevServerConfig config(std::string key) {
        devserver::DevServerConfig c;
        c.port = 0;
        c.country = "US";  // no consent screen on the way
        c.region = "NY";
        c.key = std::move(key);
        return c;
    }
    void add(std::vector<std::string>& to, const std::string& line) {
        std::lock_guard lock(mutex_);
        to.push_back(line);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_, rejections_;
    devserver::DevServer server_;
    std::thread thread_;
};

}  // namespace fr::app::testing
