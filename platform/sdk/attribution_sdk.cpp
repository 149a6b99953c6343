/*
 * Tracks one start of the SDK per object, with every request counted and journalled; reset() goes
 * back to a freshly built object.
 */
#include "platform/sdk/attribution_sdk.hpp"

#include "platform/core/run_context.hpp"

namespace fr::sdk {

void AttributionSdk::initialize(const std::string& app_identifier) {
    ++initialize_requests_;
    if (initialized_) {
        // The identifier passed now is journalled but not stored, so app_identifier() still
        // returns the first one.
        journal_.add("initialize " + app_identifier + " (already initialized)");
        return;
    }
    initialized_ = true;
    app_identifier_ = app_identifier;
    journal_.add("initialize " + app_identifier);
}

void AttributionSdk::reset() {
    *this = AttributionSdk();
}

AttributionSdk& attribution_sdk(RunContext& run) {
    return run.slot<AttributionSdk>();
}

}  // namespace fr::sdk
