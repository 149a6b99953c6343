#pragma once
// fr::sdk::AdMediationSdk: stand-in for the outside ad-mediation SDK.
//
// What it does, as little as the ad network module needs:
//   - set_sdk_key: the account key (a secret: never journalled, never logged). initialize()
//     refuses to start without a well-formed key (86 letters, digits, '-' or '_').
//   - load(format, ad unit): after initialisation an ad of that unit becomes ready at once.
//   - show(format, ad unit, placement, done): done(true) when the SDK is initialised, the ad is
//     ready and shows are set to succeed (set_show_succeeds); the ad is used up (load again for
//     the next one) and one paid impression is reported. Otherwise done(false). done runs inside
//     show() (the real SDK calls back later; callers must not rely on either).
//   - show_banner / hide_banner: a banner of a loaded unit becomes visible (one paid impression
//     per show) or hidden.
//   - paid impressions go to the revenue callback with the ad's format; revenue is 0 (the stand-in
//     earns nothing) unless a test reports its own impression with report_paid_impression.
// One per run: ad_mediation_sdk(run). Single-threaded.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sdk/call_journal.hpp"

namespace fr {
class RunContext;
}

namespace fr::sdk {

enum class AdFormat { banner, interstitial, rewarded, mrec, rewarded_interstitial, cross_promo };

/// "BANNER", "INTER", "REWARDED", "MREC", "REWARDED_INTER", "CROSS_PROMO".
const char* ad_format_name(AdFormat format);

/// One paid impression as the SDK reports it.
struct AdImpression {
    std::string ad_unit;
    std::string format;
    std::string network_name;
    std::string network_placement;
    std::string placement;
    std::string creative_id;
    double revenue = 0;
    std::string revenue_precision;
};

/// True for 86 characters of letters, digits, '-' and '_'.
bool is_well_formed_sdk_key(std::string_view key);

class AdMediationSdk {
  public:
    using InitCallback = std::function<void()>;
    using ShowCallback = std::function<void(bool shown)>;
    using RevenueCallback = std::function<void(AdFormat, const AdImpression&)>;

    void set_sdk_key(std::string key);
    bool has_valid_sdk_key() const { return is_well_formed_sdk_key(key_); }
    /// Starts the SDK and calls `on_initialized`; false (callback not called) without a valid key.
    /// A second call while initialised only calls the callback again.
    bool initialize(InitCallback on_initialized);
    bool initialized() const { return initialized_; }

    void load(AdFormat format, const std::string& ad_unit);
    bool ready(AdFormat format, const std::string& ad_unit) const;
    void show(AdFormat format, const std::string& ad_unit, const std::string& placement, ShowCallback done);
    void show_banner(const std::string& ad_unit);
    void hide_banner(const std::string& ad_unit);
    bool banner_visible(const std::string& ad_unit) const { return visible_banners_.count(ad_unit) != 0; }

    void set_revenue_callback(RevenueCallback callback) { revenue_ = std::move(callback); }
    void set_show_succeeds(bool succeeds) { show_succeeds_ = succeeds; }
    /// Reports a paid impression as the SDK would (tests).
    void report_paid_impression(AdFormat format, const AdImpression& impression);

    const CallJournal& journal() const { return journal_; }
    void reset();

  private:
    std::string key_;
    bool initialized_ = false;
    bool show_succeeds_ = true;
    std::set<std::pair<AdFormat, std::string>> ready_;
    std::set<std::string> visible_banners_;
    RevenueCallback revenue_;
    CallJournal journal_{"mediation"};
};

/// The run's AdMediationSdk (a RunContext slot: each run starts with a fresh stand-in).
AdMediationSdk& ad_mediation_sdk(RunContext& run);

}  // namespace fr::sdk
