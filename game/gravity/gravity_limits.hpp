#pragma once
// The level editor's limits on gravity sources' and gravity bodies' fields, applied when level
// data is read: a value outside its range gets a warning naming the object and the field, and
// the nearest limit is used.

#include <limits>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"

namespace fr::game {

/// A value the editor keeps between lo and hi (hi may be infinity: a minimum only).
inline float in_editor_range(float value, float lo, float hi, const Component& c, const char* type,
                             const char* field) {
    if (value >= lo && value <= hi) return value;
    const float used = value < lo ? lo : hi;
    const std::string range =
        hi == std::numeric_limits<float>::infinity()
            ? "below the editor's minimum " + format_number(lo)
            : "outside the editor's range " + format_number(lo) + " to " + format_number(hi);
    log::warning(std::string(type) + " on '" + c.object().name() + "': " + field + " " +
                 format_number(value) + " is " + range + "; " + format_number(used) + " is used");
    return used;
}

/// A value the editor keeps at lo or more.
inline float at_least(float value, float lo, const Component& c, const char* type, const char* field) {
    return in_editor_range(value, lo, std::numeric_limits<float>::infinity(), c, type, field);
}

/// A value the editor keeps at 0 or more.
inline float at_least_zero(float value, const Component& c, const char* type, const char* field) {
    return at_least(value, 0.0f, c, type, field);
}

}  // namespace fr::game
