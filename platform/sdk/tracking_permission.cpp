/*
 * Passes a tracking status to callbacks, at once when an answer is configured, otherwise through a
 * waiting list that answer() empties in order.
 */
#include "platform/sdk/tracking_permission.hpp"

#include "platform/core/run_context.hpp"

#include <string>
#include <utility>

namespace fr::sdk {

std::string_view tracking_status_name(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::not_determined:
            return "NotDetermined";
        case TrackingStatus::restricted:
            return "Restricted";
        case TrackingStatus::denied:
            return "Denied";
        case TrackingStatus::authorized:
            return "Authorized";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast.
    return "Unknown";
}

void TrackingPermission::request(Callback callback) {
    journal_.add("request");
    if (!answer_) {
        waiting_.push_back(std::move(callback));
        return;
    }
    journal_.add("answer " + std::string(tracking_status_name(*answer_)));
    if (callback) callback(*answer_);
}

// The configured answer stays as it is, so while that is nullopt, later requests keep waiting for
// another call.
void TrackingPermission::answer(TrackingStatus status) {
    std::vector<Callback> due;
    due.swap(waiting_);  // a callback may request again: that request waits for the next answer
    for (auto& cb : due) {
        // One line per waiting request, written even when its callback is empty.
        journal_.add("answer " + std::string(tracking_status_name(status)));
        if (cb) cb(status);
    }
}

// Waiting callbacks are dropped without being called.
void TrackingPermission::reset() {
    answer_ = TrackingStatus::authorized;
    waiting_.clear();
    journal_.clear();
}

TrackingPermission& tracking_permission(RunContext& run) {
    return run.slot<TrackingPermission>();
}

}  // namespace fr::sdk
