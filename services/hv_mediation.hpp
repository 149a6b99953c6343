#pragma once
// HVMediation: the publisher SDK's static hub between code that wants advertisements and the ad
// network module (HVAdNetwork) that drives the outside ad-mediation SDK. Its lists belong to the
// run: every operation names its RunContext (each run starts with empty lists).
//
// Events, in declaration order; all are ordered subscriber lists (Multicast) except
// InitializeAds, which holds one handler at most (subscribing replaces the one held before):
//   Initialisation, InitializeAds                       ()
//   ShowInter, ShowRV          (callback, placement name, callback argument string, callback argument int)
//   ShowBan, HideBan                                    ()
//   On{Banner,Inter,Rewarded,Crosspromo,Mrec,RvInter}AdRevenuePaidEvent  (ad unit id, HVadInfo)
// Entry points: Initialize (raises Initialisation, then InitializeAds), ShowInterstial,
// ShowRewarded, ShowBanner, HideBanner; each raise does nothing without subscribers — a show
// request then is dropped and its callback never runs. A show callback gets a status text
// ("success" or "fail"), the caller's argument string and the caller's argument integer.
// The game itself never requests an advertisement. Main thread only; clear() empties every list
// (a fresh run in the same process: tests, tools).

#include <functional>
#include <string>
#include <utility>

#include "platform/core/multicast.hpp"
#include "services/hv_ad_info.hpp"

namespace fr {
class RunContext;
}

namespace fr::services {

/// Multicast<> that holds one handler at most: subscribing replaces the one held before.
class SingleHandler {
  public:
    template <class... A>
    Multicast<>::Token subscribe(A&&... args) {
        list_.clear();
        return list_.subscribe(std::forward<A>(args)...);
    }
    template <class... A>
    bool unsubscribe(A&&... args) {
        return list_.unsubscribe(std::forward<A>(args)...);
    }
    void raise() { list_.raise(); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    void clear() { list_.clear(); }

  private:
    Multicast<> list_;
};

class HVMediation {
  public:
    HVMediation() = delete;

    /// The show callback: (status "success"/"fail", callback argument string, callback argument int).
    using ShowCallback =
        std::function<void(const std::string& status, const std::string& argsString, int argsInt)>;
    using ShowList = Multicast<const ShowCallback&, const std::string&, const std::string&, int>;
    using RevenueList = Multicast<const std::string&, const HVadInfo&>;

    static Multicast<>& Initialisation(RunContext& run);
    static SingleHandler& InitializeAds(RunContext& run);
    static ShowList& ShowInter(RunContext& run);
    static ShowList& ShowRV(RunContext& run);
    static Multicast<>& ShowBan(RunContext& run);
    static Multicast<>& HideBan(RunContext& run);
    static RevenueList& OnBannerAdRevenuePaidEvent(RunContext& run);
    static RevenueList& OnInterAdRevenuePaidEvent(RunContext& run);
    static RevenueList& OnRewardedAdRevenuePaidEvent(RunContext& run);
    static RevenueList& OnCrosspromoAdRevenuePaidEvent(RunContext& run);
    static RevenueList& OnMrecAdRevenuePaidEvent(RunContext& run);
    static RevenueList& OnRvInterAdRevenuePaidEvent(RunContext& run);

    static void Initialize(RunContext& run);
    static void ShowInterstial(RunContext& run, const ShowCallback& InterCallback,
                               const std::string& interstitalPlacementName,
                               const std::string& callbackArgsString, int callbackArgsInt);
    static void ShowRewarded(RunContext& run, const ShowCallback& RVCallback,
                             const std::string& rewardedPlacementName, const std::string& callbackArgsString,
                             int callbackArgsInt);
    static void ShowBanner(RunContext& run);
    static void HideBanner(RunContext& run);

    static void clear(RunContext& run);
};

}  // namespace fr::services
