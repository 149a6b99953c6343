#pragma once
// fr::sdk::AttributionSdk: stand-in for the outside attribution SDK (install attribution).
//
// initialize(app_identifier) starts it once; a repeat is tolerated and journalled. Attribution
// needs no answer from the game, so there is nothing else to ask. One per run: attribution_sdk(run).

#include <string>

#include "platform/sdk/call_journal.hpp"

namespace fr {
class RunContext;
}

namespace fr::sdk {

class AttributionSdk {
  public:
    void initialize(const std::string& app_identifier);
    bool initialized() const { return initialized_; }
    int initialize_requests() const { return initialize_requests_; }
    const std::string& app_identifier() const { return app_identifier_; }

    const CallJournal& journal() const { return journal_; }
    void reset();

  private:
    bool initialized_ = false;
    int initialize_requests_ = 0;
    std::string app_identifier_;
    CallJournal journal_{"attribution"};
};

/// The run's AttributionSdk (a RunContext slot: each run starts with a fresh stand-in).
AttributionSdk& attribution_sdk(RunContext& run);

}  // namespace fr::sdk
