/*
 * Carries requests from the mediation hub to the ad SDK, and the SDK's results and paid
 * impressions back. The hub's initialisation event must succeed first: it picks the unit ids,
 * hands over the key and sets started_, which gates all loading, showing and hiding. Loading comes
 * next, then shows, each of which loads its own replacement. SDK callbacks can arrive after the
 * module is gone, so they hold it through weak handles.
 */
#include "services/hv_ad_network.hpp"

#include "platform/core/ref.hpp"
#include "platform/device/device_info.hpp"
#include "platform/sdk/ad_mediation_sdk.hpp"
#include "services/hv_ad_settings.hpp"
#include "services/hv_debug_settings.hpp"
#include "services/service_config.hpp"

namespace fr::services {
namespace {

// The hub's revenue event for an impression of `format`.
HVMediation::RevenueList& revenue_event(RunContext& run, sdk::AdFormat format) {
    // The cases have no default, so a compiler that warns about unhandled enumerators can point
    // out a newly added format here.
    switch (format) {
        case sdk::AdFormat::banner:
            return HVMediation::OnBannerAdRevenuePaidEvent(run);
        case sdk::AdFormat::interstitial:
            return HVMediation::OnInterAdRevenuePaidEvent(run);
        case sdk::AdFormat::rewarded:
            return HVMediation::OnRewardedAdRevenuePaidEvent(run);
        case sdk::AdFormat::mrec:
            return HVMediation::OnMrecAdRevenuePaidEvent(run);
        case sdk::AdFormat::rewarded_interstitial:
            return HVMediation::OnRvInterAdRevenuePaidEvent(run);
        case sdk::AdFormat::cross_promo:
            return HVMediation::OnCrosspromoAdRevenuePaidEvent(run);
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum; it counts
    // as an interstitial impression, because some list must be returned.
    return HVMediation::OnInterAdRevenuePaidEvent(run);
}

}  // namespace

Color HVAdNetwork::LogColor() const {
    return HVDebugSettings::settings(world().run()).color(HVDebugSettings::Slot::Mediation);
}

// Waking only subscribes; no SDK call is made until the hub raises one of these events.
void HVAdNetwork::InitializeCallbacks() {
    HVMediation::Initialisation(this->world().run()).subscribe(*this, &HVAdNetwork::Initialize);
    HVMediation::InitializeAds(this->world().run()).subscribe(*this, &HVAdNetwork::InitializeAds);
    HVMediation::ShowInter(this->world().run()).subscribe(*this, &HVAdNetwork::ShowInterstitial);
    HVMediation::ShowRV(this->world().run()).subscribe(*this, &HVAdNetwork::ShowRewarded);
    HVMediation::ShowBan(this->world().run()).subscribe(*this, &HVAdNetwork::ShowBanner);
    HVMediation::HideBan(this->world().run()).subscribe(*this, &HVAdNetwork::HideBanner);
}

void HVAdNetwork::Initialize() {
    // Returning here leaves started_ unchanged, so on a first attempt it stays false and later
    // requests are refused. Raising the event again repeats the whole attempt.
    const HVAdSettings* settings = HVAdSettings::settings(world().run());
    if (!settings) {
        LogWarning("No ad settings (Halvane/HVAdSettings): ads stay off");
        return;
    }
    // Any platform other than iPhone takes the Android ids, desktop builds included.
    const bool iphone = device::platform() == device::Platform::iphone;
    interstitial_unit_ = iphone ? settings->iOSInterstitialAdUnitId : settings->androidInterstitialAdUnitId;
    rewarded_unit_ = iphone ? settings->iOSRewardedAdUnitId : settings->androidRewardedAdUnitId;
    banner_unit_ = iphone ? settings->iOSBannerAdUnitId : settings->androidBannerAdUnitId;

    sdk::AdMediationSdk& ads = sdk::ad_mediation_sdk(this->world().run());
    ads.set_sdk_key(settings->SdkKey);
    // The callback captures a weak handle instead of this, so an impression reported after the
    // module's destruction is dropped.
    const WeakHandle<HVAdNetwork> self(this);
    ads.set_revenue_callback([self](sdk::AdFormat format, const sdk::AdImpression& imp) {
        if (!self) return;
        const HVadInfo info(imp.ad_unit, imp.format, imp.network_name, imp.network_placement, imp.placement,
                            imp.creative_id, imp.revenue, imp.revenue_precision);
        // The enum value chooses the hub list; imp.format is only text inside the record. The ad
        // unit is passed separately as well as within info.
        revenue_event(self.get()->world().run(), format).raise(imp.ad_unit, info);
    });
    if (!ads.initialize(nullptr)) {
        LogWarning("Ads stay off: " + service_config(world().run()).ad_sdk_key_problem);
        return;
    }
    // Set last, so a true value means that the unit ids are chosen and the SDK accepted its start.
    started_ = true;
    Log("Ad SDK initialized");
}

void HVAdNetwork::InitializeAds() {
    // Silent because the paths on which Initialize gives up have already logged their warning.
    if (!started_) return;
    sdk::AdMediationSdk& ads = sdk::ad_mediation_sdk(this->world().run());
    // The unit members are references into this module, so the table copies no strings and is
    // valid only during this call.
    const struct {
        sdk::AdFormat format;
        const std::string& unit;
        const char* label;
    } units[] = {{sdk::AdFormat::interstitial, interstitial_unit_, "interstitial"},
                 {sdk::AdFormat::rewarded, rewarded_unit_, "rewarded"},
                 {sdk::AdFormat::banner, banner_unit_, "banner"}};
    // Each format stands alone: with an empty rewarded id, interstitial and banner are still
    // loaded.
    for (const auto& u : units) {
        if (u.unit.empty()) {
            LogWarning(std::string("No ") + u.label + " ad unit for this platform: " + u.label +
                       " ads stay off");
            continue;
        }
        Log(std::string("Loading ") + u.label + " ad " + u.unit);
        ads.load(u.format, u.unit);
    }
}

// Expects rewarded or interstitial only; any other format would be treated as interstitial by the
// two choices below.
void HVAdNetwork::show(sdk::AdFormat f, const HVMediation::ShowCallback& callback,
                       const std::string& placement, const std::string& argsString, int argsInt) {
    const std::string& unit = f == sdk::AdFormat::rewarded ? rewarded_unit_ : interstitial_unit_;
    const char* label = f == sdk::AdFormat::rewarded ? "rewarded" : "interstitial";
    Log(std::string("Show ") + label + " : " + placement);
    // The refusal is answered before show returns, so callers must be ready for their callback to
    // run inside their own request. Arguments "x" and 3 come back as ("fail", "x", 3).
    if (!started_ || unit.empty()) {
        if (callback) callback("fail", argsString, argsInt);
        return;
    }
    const WeakHandle<HVAdNetwork> self(this);
    // Copied, like the captured strings, because the parameters are references that may be gone
    // when the SDK answers.
    HVMediation::ShowCallback cb = callback;
    sdk::ad_mediation_sdk(this->world().run())
        .show(f, unit, placement, [self, cb, argsString, argsInt, f, unit](bool shown) {
            // The caller is answered even if the module no longer exists. The handle is checked
            // only afterwards, so a callback that destroys the module just prevents the reload,
            // which otherwise follows a failed show too.
            if (cb) cb(shown ? "success" : "fail", argsString, argsInt);
            if (HVAdNetwork* n = self.get()) sdk::ad_mediation_sdk(n->world().run()).load(f, unit);
        });
}

void HVAdNetwork::ShowInterstitial(const HVMediation::ShowCallback& callback, const std::string& placement,
                                   const std::string& argsString, int argsInt) {
    show(sdk::AdFormat::interstitial, callback, placement, argsString, argsInt);
}

void HVAdNetwork::ShowRewarded(const HVMediation::ShowCallback& callback, const std::string& placement,
                               const std::string& argsString, int argsInt) {
    show(sdk::AdFormat::rewarded, callback, placement, argsString, argsInt);
}

void HVAdNetwork::ShowBanner() {
    Log("Show banner");
    if (started_ && !banner_unit_.empty())
        sdk::ad_mediation_sdk(this->world().run()).show_banner(banner_unit_);
}

void HVAdNetwork::HideBanner() {
    Log("Hide banner");
    if (started_ && !banner_unit_.empty())
        sdk::ad_mediation_sdk(this->world().run()).hide_banner(banner_unit_);
}

}  // namespace fr::services
