#pragma once
// Test support: the QA dev server (tools/devserver) on a free port of 127.0.0.1, serving from its
// own thread while alive, in a region that needs no consent screen, checking signatures with `key`.

#include <cstdlib>
#include <filesystem>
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

/// While alive, the game's publisher services point at `server` as on a QA machine: the tracking
/// key `key`, the tracking host and the country lookup at the server, and the secrets file looked
/// for under `config_dir` (made here), never the developer's own ~/.config.
class QaServerSettings {
  public:
    QaServerSettings(const QaServer& server, const char* key, const std::filesystem::path& config_dir) {
        std::filesystem::create_directories(config_dir);
        ::setenv("XDG_CONFIG_HOME", config_dir.c_str(), 1);
        ::setenv("FRUITROLL_TRACKING_KEY", key, 1);
        ::setenv("FRUITROLL_TRACKING_HOST", server.base_url().c_str(), 1);
        ::setenv("FRUITROLL_GEO_URL", server.base_url().c_str(), 1);
    }
    ~QaServerSettings() {
        for (const char* v :
             {"FRUITROLL_TRACKING_KEY", "FRUITROLL_TRACKING_HOST", "FRUITROLL_GEO_URL", "XDG_CONFIG_HOME"})
            ::unsetenv(v);
    }
    QaServerSettings(const QaServerSettings&) = delete;
    QaServerSettings& operator=(const QaServerSettings&) = delete;
};

}  // namespace fr::app::testing
