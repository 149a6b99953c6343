#include "services/hv_mediation.hpp"

namespace fr::services {

#define FR_HV_EVENT(Type, Name) \
    Type& HVMediation::Name() { \
        static Type event;      \
        return event;           \
    }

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

void HVMediation::Initialize() {
    Initialisation().raise();
    InitializeAds().raise();
}

void HVMediation::ShowInterstial(const ShowCallback& InterCallback,
                                 const std::string& interstitalPlacementName,
                                 const std::string& callbackArgsString, int callbackArgsInt) {
    ShowInter().raise(InterCallback, interstitalPlacementName, callbackArgsString, callbackArgsInt);
}

void HVMediation::ShowRewarded(const ShowCallback& RVCallback, const std::string& rewardedPlacementName,
                               const std::string& callbackArgsString, int callbackArgsInt) {
    ShowRV().raise(RVCallback, rewardedPlacementName, callbackArgsString, callbackArgsInt);
}

void HVMediation::ShowBanner() {
    ShowBan().raise();
}

void HVMediation::HideBanner() {
    HideBan().raise();
}

void HVMediation::clear() {
    Initialisation().clear();
    InitializeAds().clear();
    ShowInter().clear();
    ShowRV().clear();
    ShowBan().clear();
    HideBan().clear();
    OnBannerAdRevenuePaidEvent().clear();
    OnInterAdRevenuePaidEvent().clear();
    OnRewardedAdRevenuePaidEvent().clear();
    OnCrosspromoAdRevenuePaidEvent().clear();
    OnMrecAdRevenuePaidEvent().clear();
    OnRvInterAdRevenuePaidEvent().clear();
}

}  // namespace fr::services
