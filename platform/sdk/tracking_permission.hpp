#pragma once
// fr::sdk::TrackingPermission: stand-in for the phone platform's tracking-permission prompt
// (the system dialog that asks the player whether apps may track them).
//
// request(callback) shows the "prompt". By default it answers at once with the configured answer
// (authorised unless set otherwise). With set_answer(std::nullopt) requests wait until a test
// calls answer(status), which answers every waiting request in order. Callbacks run inside
// request() or answer(), on the caller's thread. One per run: tracking_permission(run).

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sdk/call_journal.hpp"

namespace fr {
class RunContext;
}

namespace fr::sdk {

enum class TrackingStatus { not_determined, restricted, denied, authorized };

/// "NotDetermined", "Restricted", "Denied", "Authorized".
std::string_view tracking_status_name(TrackingStatus status);

class TrackingPermission {
  public:
    using Callback = std::function<void(TrackingStatus)>;

    void request(Callback callback);
    /// The answer given at once; nullopt makes requests wait for answer().
    void set_answer(std::optional<TrackingStatus> answer) { answer_ = answer; }
    /// Answers every waiting request with `status`.
    void answer(TrackingStatus status);
    std::size_t waiting() const { return waiting_.size(); }

    const CallJournal& journal() const { return journal_; }
    /// Back to the start state (authorised at once, nothing waiting, empty journal).
    void reset();

  private:
    std::optional<TrackingStatus> answer_ = TrackingStatus::authorized;
    std::vector<Callback> waiting_;
    CallJournal journal_{"tracking-permission"};
};

/// The run's TrackingPermission (a RunContext slot: each run starts with a fresh stand-in).
TrackingPermission& tracking_permission(RunContext& run);

}  // namespace fr::sdk
