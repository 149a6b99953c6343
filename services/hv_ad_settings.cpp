/*
 * Turns the settings asset into one object per run, joining its ad unit ids with the SDK key from
 * the service configuration. A query first looks in the run's slot; only when that is empty does
 * it load the document, parse it and add the key. Bad members are logged and skipped one by one,
 * so a single mistake does not cost the remaining units.
 */
#include "services/hv_ad_settings.hpp"

#include <memory>
#include <vector>

#include "platform/core/field_codec.hpp"
#include "platform/core/log.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/run_context.hpp"
#include "services/service_config.hpp"

namespace fr::services {
namespace {

constexpr std::string_view k_resource_path = "Halvane/HVAdSettings";

/// The run's settings once loaded, and whether their absence was reported.
struct AdSettingsSlot {
    // Owns the object whose raw pointer settings() hands out; callers must not delete it.
    std::unique_ptr<HVAdSettings> settings;
    bool missing_reported = false;
};

}  // namespace

// Always returns an object, with SdkKey left empty for the caller to fill.
HVAdSettings HVAdSettings::from_json(const Json& document, std::string_view file) {
    HVAdSettings s;
    const std::string where = "HVAdSettings: " + std::string(file);
    if (!document.is_object()) {
        log::error(where + " must hold a JSON object; no ad unit is set");
        return s;
    }
    struct Member {
        const char* name;
        std::string HVAdSettings::*field;
    };
    // Matching and spelling suggestions both use this table, so a new unit id needs a row here as
    // well as its field.
    static const Member members[] = {
        {"iOSInterstitialAdUnitId", &HVAdSettings::iOSInterstitialAdUnitId},
        {"iOSRewardedAdUnitId", &HVAdSettings::iOSRewardedAdUnitId},
        {"iOSBannerAdUnitId", &HVAdSettings::iOSBannerAdUnitId},
        {"androidInterstitialAdUnitId", &HVAdSettings::androidInterstitialAdUnitId},
        {"androidRewardedAdUnitId", &HVAdSettings::androidRewardedAdUnitId},
        {"androidBannerAdUnitId", &HVAdSettings::androidBannerAdUnitId},
    };
    std::vector<std::string> names;
    for (const Member& m : members) names.emplace_back(m.name);
    for (auto it = document.begin(); it != document.end(); ++it) {
        const Member* found = nullptr;
        for (const Member& m : members)
            if (it.key() == m.name) found = &m;
        if (!found) {
            // Tested before the spelling suggestion so that a key gets its own advice; the message
            // never includes the value.
            if (it.key() == "SdkKey" || it.key() == "sdkKey") {
                log::error(where +
                           ": the SDK key does not belong in the settings asset (it would be committed); it "
                           "is ignored: configure it with FRUITROLL_AD_SDK_KEY or \"ad_sdk_key\" in " +
                           secrets_file_path().string());
                continue;
            }
            const std::string near = nearest_name(it.key(), names);
            log::error(where + ": unknown member \"" + it.key() + "\"" +
                       (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
            continue;
        }
        if (!it.value().is_string()) {
            log::error(where + ": \"" + it.key() + "\": expected a string, found " +
                       describe_json(it.value()));
            continue;
        }
        s.*(found->field) = it.value().get<std::string>();
    }
    return s;
}

const HVAdSettings* HVAdSettings::settings(RunContext& run) {
    AdSettingsSlot& slot = run.slot<AdSettingsSlot>();
    auto& c = slot.settings;
    // Only a successful load fills the pointer, so a failed one is tried again at the next query.
    if (!c) {
        auto doc = resources::load_json(run, k_resource_path);
        if (!doc) {
            if (!slot.missing_reported) {
                log::warning("HVAdSettings: the settings asset " + std::string(k_resource_path) +
                             " was not found or could not be read; ads stay off");
                slot.missing_reported = true;
            }
            return nullptr;
        }
        // Any document that loads is kept, even one that is not an object: its error is logged
        // once and all units stay empty.
        c = std::make_unique<HVAdSettings>(
            from_json(*doc, "resources " + std::string(k_resource_path) + ".json"));
        // Assigned after parsing, so the configuration is the key's only source.
        c->SdkKey = service_config(run).ad_sdk_key;
    }
    return c.get();
}

}  // namespace fr::services
