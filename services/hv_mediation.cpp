/*
 * Connects code that asks for advertisements with the handlers that carry the requests out,
 * without either knowing the other. The accessors each fetch one subscriber list from the run, and
 * the entry points just raise the matching list with the arguments they were given. No state is
 * kept here: two runs never share subscribers.
 */
#include "services/hv_mediation.hpp"

#include "services/run_event.hpp"

namespace fr::services {

// The local Tag is a different type in each generated function, so events with the same list type,
// such as ShowBan and HideBan, still get separate lists.
#define FR_HV_EVENT(Type, Name)                \
    Type& HVMediation::Name(RunContext& run) { \
        struct Tag;                            \
        return run_event<Tag, Type>(run);      \
    }

// List types with several arguments are passed by alias, since a comma between template arguments
// would split the macro argument.
FR_HV_EVENT(Multicast<>, Initialisation)
FR_HV_EVENT(SingleHandler, InitializeAds)
FR_HV_EVENT(HVMediation::ShowList, ShowInter)
FR_HV_EVENT(HVMediation::ShowList, ShowRV)
FR_HV_EVENT(Multicast<>, ShowBan)
FR_HV_EVENT(Multicast<>, HideBan)
FR_HV_EVENT(HVMediation::RevenueList, OnBannerAdRevenuePaidEvent)
FR_HV_EVENT(HVMediation::RevenueList, OnInterAdRevenuePaidEvent)
FR_HV_EVENT(HVMediation::RevenueList, OnRewardedAdRevenuePaidEvent)
FR_HV_EVENT(HVMediation::RevenueList, OnCrosspromoAdRevenuePaidEvent)
FR_HV_EVENT(HVMediation::RevenueList, OnMrecAdRevenuePaidEvent)
FR_HV_EVENT(HVMediation::RevenueList, OnRvInterAdRevenuePaidEvent)

#undef FR_HV_EVENT

void HVMediation::Initialize(RunContext& run) {
    // Initialisation goes first, so its subscribers have been called before the InitializeAds
    // handler runs.
    Initialisation(run).raise();
    InitializeAds(run).raise();
}

void HVMediation::ShowInterstial(RunContext& run, const ShowCallback& InterCallback,
                                 const std::string& interstitalPlacementName,
                                 const std::string& callbackArgsString, int callbackArgsInt) {
    // The callback is only handed on; running it is up to the subscribers.
    ShowInter(run).raise(InterCallback, interstitalPlacementName, callbackArgsString, callbackArgsInt);
}

void HVMediation::ShowRewarded(RunContext& run, const ShowCallback& RVCallback,
                               const std::string& rewardedPlacementName,
                               const std::string& callbackArgsString, int callbackArgsInt) {
    ShowRV(run).raise(RVCallback, rewardedPlacementName, callbackArgsString, callbackArgsInt);
}

void HVMediation::ShowBanner(RunContext& run) {
    ShowBan(run).raise();
}

void HVMediation::HideBanner(RunContext& run) {
    HideBan(run).raise();
}

// Names each list by hand: an event added above needs its own line here, or its subscribers
// survive the clear.
void HVMediation::clear(RunContext& run) {
    Initialisation(run).clear();
    InitializeAds(run).clear();
    ShowInter(run).clear();
    ShowRV(run).clear();
    ShowBan(run).clear();
    HideBan(run).clear();
    OnBannerAdRevenuePaidEvent(run).clear();
    OnInterAdRevenuePaidEvent(run).clear();
    OnRewardedAdRevenuePaidEvent(run).clear();
    OnCrosspromoAdRevenuePaidEvent(run).clear();
    OnMrecAdRevenuePaidEvent(run).clear();
    OnRvInterAdRevenuePaidEvent(run).clear();
}

}  // namespace fr::services
