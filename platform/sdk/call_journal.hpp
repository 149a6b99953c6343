#pragma once
// fr::sdk::CallJournal: what an SDK stand-in was asked, for tests and testers.
//
// Every stand-in keeps one journal: each request appends one line such as "initialize" or
// "show_interstitial inter-android menu", and the same line goes to the trace kind "sdk"
// ("[trace] sdk analytics initialize" when that kind is switched on). Secrets handed to a
// stand-in (the ad SDK key) are never journalled. Single-threaded.

#include <string>
#include <string_view>
#include <vector>

namespace fr::sdk {

class CallJournal {
  public:
    /// `sdk` names the stand-in in trace lines ("analytics", "social", "mediation", …).
    explicit CallJournal(std::string sdk) : sdk_(std::move(sdk)) {}

    void add(std::string line);
    const std::vector<std::string>& lines() const { return lines_; }
    /// How many lines are exactly `line` or begin with `line` followed by a blank.
    std::size_t count(std::string_view line) const;
    void clear() { lines_.clear(); }

  private:
    std::string sdk_;
    std::vector<std::string> lines_;
};

}  // namespace fr::sdk
