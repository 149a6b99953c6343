/*
 * Records analytics calls in memory: each event becomes a journal line and, once initialize() has
 * run, also a structured entry in the list for its kind. Events sent earlier are journalled as
 * dropped and are not replayed later. Tracking authorization is separate from that gate: it goes
 * to the run's TrackingPermission, whose answer is routed to one of the listener's four callbacks.
 */
#include "platform/sdk/analytics_sdk.hpp"

#include "platform/core/run_context.hpp"

#include <utility>

#include "platform/core/text_format.hpp"
#include "platform/sdk/tracking_permission.hpp"

namespace fr::sdk {

const char* progression_status_name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::start:
            return "Start";
        case ProgressionStatus::complete:
            return "Complete";
        case ProgressionStatus::fail:
            return "Fail";
    }
    return "Start";
}

void AnalyticsSdk::initialize() {
    // Counts repeated calls too, so it can exceed one while initialized_ changes only once.
    ++initialize_requests_;
    if (initialized_) {
        journal_.add("initialize (already initialized)");
        return;
    }
    initialized_ = true;
    journal_.add("initialize");
}

void AnalyticsSdk::request_tracking_authorization(AuthorizationListener listener) {
    journal_.add("request_tracking_authorization");
    if (!permission_) return;  // only analytics_sdk(run) hands out a stand-in, always with its prompt
    // The listener is moved into the lambda, which does not capture `this`, so the answer does not
    // depend on this object.
    permission_->request([listener = std::move(listener)](TrackingStatus status) {
        // Points into the captured listener, which is const because the lambda is not mutable. It
        // stays null for a status outside the enum.
        const std::function<void()>* cb = nullptr;
        switch (status) {
            case TrackingStatus::not_determined:
                cb = &listener.not_determined;
                break;
            case TrackingStatus::restricted:
                cb = &listener.restricted;
                break;
            case TrackingStatus::denied:
                cb = &listener.denied;
                break;
            case TrackingStatus::authorized:
                cb = &listener.authorized;
                break;
        }
        // A listener may leave callbacks unset; calling an empty std::function would throw.
        if (cb && *cb) (*cb)();
    });
}

void AnalyticsSdk::add_progression_event(ProgressionStatus status, const std::string& level,
                                         const std::string& sub_level, std::optional<int> score) {
    // Built before the check so that a dropped event is journalled in full. Complete, "L1", "boss"
    // and no score give "progression Complete L1 [boss] no score". The test is for presence, so a
    // score of 0 is still written as a number.
    std::string line = std::string("progression ") + progression_status_name(status) + " " + level + " [" +
                       sub_level + "] " + (score ? format_number(*score) : std::string("no score"));
    if (!initialized_) {
        journal_.add(line + " (dropped: not initialized)");
        return;
    }
    journal_.add(std::move(line));
    progression_.push_back({status, level, sub_level, score});
}

void AnalyticsSdk::add_design_event(const std::string& event_id, float value, bool with_fields) {
    std::string line =
        "design " + event_id + " " + format_number(value) + (with_fields ? " with fields" : "");
    if (!initialized_) {
        journal_.add(line + " (dropped: not initialized)");
        return;
    }
    journal_.add(std::move(line));
    design_.push_back({event_id, value, with_fields});
}

void AnalyticsSdk::add_ad_event(const std::string& action, const std::string& type,
                                const std::string& sdk_name, const std::string& placement) {
    std::string line = "ad " + action + " " + type + " " + sdk_name + " " + placement;
    if (!initialized_) {
        journal_.add(line + " (dropped: not initialized)");
        return;
    }
    journal_.add(std::move(line));
    // Keeps the four strings apart, which the space-joined journal line cannot do if one of them
    // contains a space.
    ads_.push_back({action, type, sdk_name, placement});
}

void AnalyticsSdk::reset() {
    // The assignment below overwrites permission_ as well, so the pointer is saved and put back;
    // code holding a reference to this object can go on requesting authorization after a reset.
    TrackingPermission* permission = permission_;
    *this = AnalyticsSdk();
    permission_ = permission;
}

AnalyticsSdk& analytics_sdk(RunContext& run) {
    AnalyticsSdk& sdk = run.slot<AnalyticsSdk>();
    // Runs on every call, not just the first, so the object handed out is tied to this run's
    // prompt.
    sdk.set_permission(tracking_permission(run));
    return sdk;
}

}  // namespace fr::sdk
