/*
 * Imitates an ad SDK in memory, with each step gated by the one before: a well-formed key lets
 * initialize() succeed, that lets load() mark an ad ready, and show() or show_banner() needs both.
 * ready_ links loading to showing and is keyed by format and unit together, so a unit loaded as
 * one format is not ready as another. Refused and failed calls are journalled too, with the
 * outcome in brackets.
 */
#include "platform/sdk/ad_mediation_sdk.hpp"

#include "platform/core/run_context.hpp"

namespace fr::sdk {

const char* ad_format_name(AdFormat format) {
    switch (format) {
        case AdFormat::banner:
            return "BANNER";
        case AdFormat::interstitial:
            return "INTER";
        case AdFormat::rewarded:
            return "REWARDED";
        case AdFormat::mrec:
            return "MREC";
        case AdFormat::rewarded_interstitial:
            return "REWARDED_INTER";
        case AdFormat::cross_promo:
            return "CROSS_PROMO";
    }
    return "UNKNOWN";
}

bool is_well_formed_sdk_key(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void AdMediationSdk::set_sdk_key(std::string key) {
    key_ = std::move(key);
    // key_ is stored first because has_valid_sdk_key() reads it. The empty case is tested first,
    // as an empty key would also count as malformed.
    journal_.add(key_.empty()          ? "set_sdk_key (missing)"
                 : has_valid_sdk_key() ? "set_sdk_key (well-formed)"
                                       : "set_sdk_key (malformed)");
}

bool AdMediationSdk::initialize(InitCallback on_initialized) {
    // Checked on repeated calls as well: after a bad key replaces a good one this returns false,
    // yet initialized_ stays true.
    if (!has_valid_sdk_key()) {
        journal_.add("initialize (refused: no valid SDK key)");
        return false;
    }
    journal_.add(initialized_ ? "initialize (already initialized)" : "initialize");
    // Set before the callback runs, so the callback can already call load().
    initialized_ = true;
    if (on_initialized) on_initialized();
    return true;
}

void AdMediationSdk::load(AdFormat format, const std::string& ad_unit) {
    if (!initialized_ || ad_unit.empty()) {
        journal_.add(std::string("load ") + ad_format_name(format) + " " + ad_unit + " (refused)");
        return;
    }
    journal_.add(std::string("load ") + ad_format_name(format) + " " + ad_unit);
    // ready_ is a set: loading the same ad twice before a show still gives one show.
    ready_.insert({format, ad_unit});
}

bool AdMediationSdk::ready(AdFormat format, const std::string& ad_unit) const {
    return ready_.count({format, ad_unit}) != 0;
}

void AdMediationSdk::show(AdFormat format, const std::string& ad_unit, const std::string& placement,
                          ShowCallback done) {
    // A failed show leaves the ad in ready_, so it can be shown later without another load.
    const bool shown = initialized_ && show_succeeds_ && ready(format, ad_unit);
    journal_.add(std::string("show ") + ad_format_name(format) + " " + ad_unit + " " + placement +
                 (shown ? "" : " (failed)"));
    if (shown) {
        // Removed before any callback runs, so that a load() of the same unit made from the
        // revenue callback or `done` is not erased afterwards.
        ready_.erase({format, ad_unit});
        AdImpression imp;
        imp.ad_unit = ad_unit;
        imp.format = ad_format_name(format);
        imp.network_name = "StandIn";
        imp.network_placement = ad_unit;
        imp.placement = placement;
        imp.creative_id = "stand-in";
        imp.revenue = 0;
        imp.revenue_precision = "exact";
        report_paid_impression(format, imp);
    }
    if (done) done(shown);
}

void AdMediationSdk::show_banner(const std::string& ad_unit) {
    const bool shown = initialized_ && ready(AdFormat::banner, ad_unit);
    journal_.add("show_banner " + ad_unit + (shown ? "" : " (failed)"));
    // insert().second is false when the banner is already visible, so a repeated call reports no
    // second impression. The unit stays in ready_, unlike in show(): hiding the banner and showing
    // it again needs no new load and reports another impression.
    if (!shown || !visible_banners_.insert(ad_unit).second) return;
    AdImpression imp;
    imp.ad_unit = ad_unit;
    imp.format = ad_format_name(AdFormat::banner);
    imp.network_name = "StandIn";
    imp.network_placement = ad_unit;
    imp.creative_id = "stand-in";
    imp.revenue_precision = "exact";
    report_paid_impression(AdFormat::banner, imp);
}

void AdMediationSdk::hide_banner(const std::string& ad_unit) {
    journal_.add("hide_banner " + ad_unit);
    visible_banners_.erase(ad_unit);
}

void AdMediationSdk::report_paid_impression(AdFormat format, const AdImpression& impression) {
    journal_.add(std::string("revenue_paid ") + ad_format_name(format) + " " + impression.ad_unit);
    if (revenue_) revenue_(format, impression);
}

// Replaces the whole object, so the key, the revenue callback and the journal go too; callers must
// set the first two again.
void AdMediationSdk::reset() {
    *this = AdMediationSdk();
}

AdMediationSdk& ad_mediation_sdk(RunContext& run) {
    return run.slot<AdMediationSdk>();
}

}  // namespace fr::sdk
