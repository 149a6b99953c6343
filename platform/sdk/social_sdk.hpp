#pragma once
// fr::sdk::SocialSdk: stand-in for the outside social-network SDK (app-activation reporting).
//
// init(callback) starts initialising; by default it finishes at once and calls the callback
// inside init(). With set_deferred(true) it stays "initialising" until a test calls
// finish_initialization(), which marks it initialised and calls the waiting callbacks in order
// (the real SDK answers later, on the main thread). is_initialized() reports the state;
// activate_app() records one app-activation event (refused, and journalled, before the SDK is
// initialised). One per run: social_sdk(run). Single-threaded.

#include <functional>
#include <vector>

#include "platform/sdk/call_journal.hpp"

namespace fr {
class RunContext;
}

namespace fr::sdk {

class SocialSdk {
  public:
    using Callback = std::function<void()>;

    void init(Callback on_initialized);
    bool is_initialized() const { return initialized_; }
    void activate_app();
    /// App activations recorded while initialised.
    int activations() const { return activations_; }

    void set_deferred(bool deferred) { deferred_ = deferred; }
    /// Completes a deferred initialisation.
    void finish_initialization();

    const CallJournal& journal() const { return journal_; }
    void reset();

  private:
    bool initialized_ = false;
    bool deferred_ = false;
    int activations_ = 0;
    std::vector<Callback> waiting_;
    CallJournal journal_{"social"};
};

/// The run's SocialSdk (a RunContext slot: each run starts with a fresh stand-in).
SocialSdk& social_sdk(RunContext& run);

}  // namespace fr::sdk
