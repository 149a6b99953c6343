#pragma once
// HVDebugSettings: the publisher SDK's debug settings asset — whether module logging is on, and
// the colour of each module kind's log lines.
//
// The asset lives at the resource path "Halvane/Debug/HVDebugSettings"
// (assets/resources/Halvane/Debug/HVDebugSettings.json): a JSON object whose members are the fields
// below by name, each optional:
//   {"logEnabled": true, "Analytics": "#ffa500", "API": [0.2, 0.6, 1, 1], ...}
// Colours are [r, g, b(, a)] in 0..1 or "#rrggbb(aa)". There are 27 colour slots, one per module
// kind of the SDK family, in this order; this build uses Analytics (1st), API (2nd),
// TrackingAuthorization (6th), ATT (7th), GDPR (8th), Mediation (9th) and MMP (22nd). The others
// belong to module kinds this build does not have and are named Reserved03, Reserved04, ….
//
// settings(run) loads the asset from the run's resources on first use and keeps it for the run (a
// new run reads it afresh). A missing asset gives the construction defaults (logging on, every
// colour DEFAULT_COLOR, opaque white), kept but never saved. A
// member with a wrong value or an unknown name is reported (one error naming the file and the
// member) and keeps its default. Main thread only.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/math/color.hpp"
#include "platform/net/json.hpp"

namespace fr {
class RunContext;
}

namespace fr::services {

class HVDebugSettings {
  public:
    static constexpr std::size_t k_color_count = 27;
    static constexpr Color DEFAULT_COLOR{1, 1, 1, 1};

    /// Positions of the colours this build uses among the 27.
    enum class Slot : std::size_t {
        Analytics = 0,
        API = 1,
        TrackingAuthorization = 5,
        ATT = 6,
        GDPR = 7,
        Mediation = 8,
        MMP = 21,
    };

    bool logEnabled = true;
    std::array<Color, k_color_count> colors{};  // all DEFAULT_COLOR

    HVDebugSettings() { colors.fill(DEFAULT_COLOR); }

    Color color(Slot slot) const { return colors[static_cast<std::size_t>(slot)]; }

    /// The 27 slot names, in order ("Analytics", "API", "Reserved03", …).
    static const std::array<std::string, k_color_count>& color_names();

    /// The run's settings (loaded from the run's resources on first use; never null).
    static const HVDebugSettings& settings(RunContext& run);
    /// Reads a settings document; `file` names it in messages.
    static HVDebugSettings from_json(const Json& document, std::string_view file);
};

/// "#rrggbb" of a colour (channels clamped to 0..1, alpha ignored), for coloured log lines.
std::string log_color_text(Color color);

}  // namespace fr::services
