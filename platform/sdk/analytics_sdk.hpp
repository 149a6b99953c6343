#pragma once
// fr::sdk::AnalyticsSdk: stand-in for the outside analytics SDK.
//
// What it does: initialize() switches it on; later initialize() calls are tolerated (journalled
// as "initialize (already initialized)") because both the start-up component and the analytics
// adapter ask for it. Events are recorded only once initialised; an event before that is
// journalled as dropped, as the real SDK ignores events before its start. The tracking
// authorisation request goes through the platform prompt stand-in (tracking_permission.hpp) and
// calls exactly one of the listener's four outcome callbacks. Nothing leaves the process.
// One per run: analytics_sdk(run). Single-threaded.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/call_journal.hpp"

namespace fr {
class RunContext;
}

namespace fr::sdk {

class TrackingPermission;

enum class ProgressionStatus { start, complete, fail };

struct ProgressionRecord {
    ProgressionStatus status = ProgressionStatus::start;
    std::string level;
    std::string sub_level;
    std::optional<int> score;  ///< absent when the game attached no score
};

struct DesignRecord {
    std::string event_id;
    float value = 0;
    bool with_fields = false;
};

struct AdEventRecord {
    std::string action;
    std::string type;
    std::string sdk_name;
    std::string placement;
};

/// The analytics SDK's tracking-authorisation listener: one callback per outcome.
struct AuthorizationListener {
    std::function<void()> not_determined;
    std::function<void()> restricted;
    std::function<void()> denied;
    std::function<void()> authorized;
};

class AnalyticsSdk {
  public:
    void initialize();
    bool initialized() const { return initialized_; }
    /// Every initialize() call, the tolerated repeats included.
    int initialize_requests() const { return initialize_requests_; }

    /// Asks the platform for tracking permission; calls the listener's matching callback.
    void request_tracking_authorization(AuthorizationListener listener);

    void add_progression_event(ProgressionStatus status, const std::string& level,
                               const std::string& sub_level, std::optional<int> score);
    void add_design_event(const std::string& event_id, float value, bool with_fields);
    void add_ad_event(const std::string& action, const std::string& type, const std::string& sdk_name,
                      const std::string& placement);

    const std::vector<ProgressionRecord>& progression_events() const { return progression_; }
    const std::vector<DesignRecord>& design_events() const { return design_; }
    const std::vector<AdEventRecord>& ad_events() const { return ads_; }
    const CallJournal& journal() const { return journal_; }

    /// Back to the start state (not initialised, nothing recorded).
    void reset();
    /// The permission prompt the tracking-authorisation request asks (the run's; set by analytics_sdk).
    void set_permission(TrackingPermission& permission) { permission_ = &permission; }

  private:
    TrackingPermission* permission_ = nullptr;
    bool initialized_ = false;
    int initialize_requests_ = 0;
    std::vector<ProgressionRecord> progression_;
    std::vector<DesignRecord> design_;
    std::vector<AdEventRecord> ads_;
    CallJournal journal_{"analytics"};
};

/// "Start", "Complete", "Fail".
const char* progression_status_name(ProgressionStatus status);

/// The run's AnalyticsSdk (a RunContext slot: each run starts with a fresh stand-in).
AnalyticsSdk& analytics_sdk(RunContext& run);

}  // namespace fr::sdk
