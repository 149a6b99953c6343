/*
 * Loads the run's debug settings and supplies the log colours that the modules look up by slot.
 * settings reads the JSON asset once and passes it to from_json, which starts from the defaults
 * and applies each member separately, so one bad entry is logged while the others still take
 * effect. color_names links the two sides: a name's position in it is the index of its colour.
 */
#include "services/hv_debug_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/field_codec.hpp"
#include "platform/core/log.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/run_context.hpp"

namespace fr::services {
namespace {

constexpr std::string_view k_resource_path = "Halvane/Debug/HVDebugSettings";

/// The run's settings once loaded.
struct DebugSettingsSlot {
    std::unique_ptr<HVDebugSettings> settings;
};

}  // namespace

const std::array<std::string, HVDebugSettings::k_color_count>& HVDebugSettings::color_names() {
    static const std::array<std::string, k_color_count> names = [] {
        std::array<std::string, k_color_count> n;
        for (std::size_t i = 0; i < k_color_count; ++i) {
            char buf[16];
            // Numbers count from one while the index counts from zero, so index 2 becomes
            // "Reserved03".
            std::snprintf(buf, sizeof buf, "Reserved%02zu", i + 1);
            n[i] = buf;
        }
        // The real names replace placeholders after the whole list is filled, so the remaining
        // numbers do not shift: index 5 turns from "Reserved06" into "TrackingAuthorization".
        n[static_cast<std::size_t>(Slot::Analytics)] = "Analytics";
        n[static_cast<std::size_t>(Slot::API)] = "API";
        n[static_cast<std::size_t>(Slot::TrackingAuthorization)] = "TrackingAuthorization";
        n[static_cast<std::size_t>(Slot::ATT)] = "ATT";
        n[static_cast<std::size_t>(Slot::GDPR)] = "GDPR";
        n[static_cast<std::size_t>(Slot::Mediation)] = "Mediation";
        n[static_cast<std::size_t>(Slot::MMP)] = "MMP";
        return n;
    }();
    return names;
}

HVDebugSettings HVDebugSettings::from_json(const Json& document, std::string_view file) {
    HVDebugSettings s;
    const std::string where = "HVDebugSettings: " + std::string(file);
    if (!document.is_object()) {
        log::error(where + " must hold a JSON object; using the defaults");
        return s;
    }
    const auto& names = color_names();
    std::vector<std::string> valid(names.begin(), names.end());
    // Not a colour name; it is added so that a misspelt "logEnabled" can be suggested too.
    valid.insert(valid.begin(), "logEnabled");
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        if (key == "logEnabled") {
            if (it.value().is_boolean()) {
                s.logEnabled = it.value().get<bool>();
            } else {
                log::error(where + ": \"logEnabled\": expected true or false, found " +
                           describe_json(it.value()));
            }
            continue;
        }
        const auto slot = std::find(names.begin(), names.end(), key);
        if (slot == names.end()) {
            const std::string near = nearest_name(key, valid);
            log::error(where + ": unknown member \"" + key + "\"" +
                       (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
            continue;
        }
        // Read into a local first, so a failed read leaves the default in s.colors untouched.
        Color c;
        if (std::string e = codec_detail::read_color(it.value(), c); !e.empty()) {
            log::error(where + ": \"" + key + "\": " + e);
            continue;
        }
        // The distance from the start of names is the slot index: "ATT" is found at 6, which is
        // Slot::ATT.
        s.colors[static_cast<std::size_t>(slot - names.begin())] = c;
    }
    return s;
}

const HVDebugSettings& HVDebugSettings::settings(RunContext& run) {
    // A reference to the slot's own pointer, so the assignment below fills the slot. Once set, it
    // is not replaced here, and later calls return the same object.
    auto& c = run.slot<DebugSettingsSlot>().settings;
    if (!c) {
        auto doc = resources::load_json(run, k_resource_path);
        c = std::make_unique<HVDebugSettings>(
            doc ? from_json(*doc, "resources " + std::string(k_resource_path) + ".json") : HVDebugSettings());
    }
    return *c;
}

std::string log_color_text(Color color) {
    const auto channel = [](float v) {
        if (!(v > 0)) return 0;  // also NaN
        if (v >= 1) return 255;
        // lround takes halves away from zero: 0.5 gives 127.5, then 128, printed as "80".
        return static_cast<int>(std::lround(v * 255.0f));
    };
    // Exactly enough for "#", six hex digits and the terminating null; the clamping above keeps
    // each channel to two digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(color.r), channel(color.g), channel(color.b));
    return buf;
}

}  // namespace fr::services
