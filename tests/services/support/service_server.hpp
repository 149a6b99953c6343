#pragma once
// Test helper: a real cpp-httplib server on 127.0.0.1 (ephemeral port, own thread) that plays the
// geolocation service (GET /json) and the tracking service (POST /v1/tracking).
//
// Each endpoint answers in a chosen Mode. Tracking requests are recorded with their headers,
// body and the signature verdict (checked with the test key, exactly as the real service does).
// Mode::hold keeps the request open until the server is destroyed, so the client's timeout fires.
// The test thread reads the records under the server's lock (records()).

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fr::services::testing {

enum class Mode { ok, http_500, malformed_json, number_overflow, huge_body, hold };

struct TrackingRecord {
    std::string content_type;
    std::string authorization;
    std::string user_agent;
    std::string body;
    std::string verdict;  ///< "" when the signature is valid, else why not
    std::vector<std::string> header_names;
};

class ServiceServer {
  public:
    explicit ServiceServer(std::string key);
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    void set_location(std::string country, std::string region);
    void set_geo_mode(Mode mode);
    void set_tracking_mode(Mode mode);

    /// "http://127.0.0.1:<port>"
    std::string base_url() const;
    std::vector<TrackingRecord> records() const;
    int geo_requests() const;

  private:
    void answer(Mode mode, httplib::Response& res, const std::string& ok_body);

    std::string key_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool closing_ = false;
    std::string country_ = "DE";
    std::string region_ = "BY";
    Mode geo_mode_ = Mode::ok;
    Mode tracking_mode_ = Mode::ok;
    std::vector<TrackingRecord> records_;
    int geo_requests_ = 0;
};

/// A port on 127.0.0.1 that nothing listens on.
int closed_port();

}  // namespace fr::services::testing
