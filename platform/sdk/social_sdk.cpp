/*
 * Queues init callbacks and runs them on completion, either within init() or later when deferred;
 * app activations count only after that.
 */
#include "platform/sdk/social_sdk.hpp"

#include "platform/core/run_context.hpp"

#include <utility>

namespace fr::sdk {

void SocialSdk::init(Callback on_initialized) {
    journal_.add("init");
    waiting_.push_back(std::move(on_initialized));
    if (!deferred_) finish_initialization();
}

void SocialSdk::finish_initialization() {
    if (!initialized_) journal_.add("initialized");
    initialized_ = true;
    std::vector<Callback> due;
    // Swapping first lets a callback call init() again without changing the list being walked.
    due.swap(waiting_);
    for (auto& cb : due)
        if (cb) cb();
}

void SocialSdk::activate_app() {
    if (!initialized_) {
        journal_.add("activate_app (refused: not initialized)");
        return;
    }
    ++activations_;
    journal_.add("activate_app");
}

// Waiting callbacks are dropped uncalled, and deferral is switched off.
void SocialSdk::reset() {
    *this = SocialSdk();
}

SocialSdk& social_sdk(RunContext& run) {
    return run.slot<SocialSdk>();
}

}  // namespace fr::sdk
