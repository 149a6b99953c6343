/*
 * Describes a field's declared range in words, moves a value into it and words the warning about
 * the change. An infinite min or max marks an open side.
 */
#include "platform/core/field_range.hpp"

#include <cmath>

#include "platform/core/text_format.hpp"

namespace fr {

std::string FieldRange::text() const {
    if (has_min() && has_max()) return format_number(min) + " to " + format_number(max);
    if (has_min()) return format_number(min) + " or more";
    if (has_max()) return "at most " + format_number(max);
    return "any";
}

double FieldRange::clamp(double value, double lowest, double highest) const {
    // NaN has to be handled first: its comparisons below are all false, so it would be returned
    // unchanged. With both sides open it becomes 0.
    if (std::isnan(value)) {
        if (has_min()) return min;
        if (has_max()) return max;
        return 0;
    }
    if (value < min) return min;
    if (value > max) return max;
    // Reached only if the upper side is open; with a max of 100, infinity has already become 100.
    if (value == std::numeric_limits<double>::infinity()) return highest;
    if (value == -std::numeric_limits<double>::infinity()) return lowest;
    return value;
}

std::string clamp_warning(std::string_view type, std::string_view object, const ClampedValue& value,
                          const FieldRange& range) {
    auto text = [&](double v) {
        return value.single ? format_number(static_cast<float>(v)) : format_number(v);
    };
    return std::string(type) + " on '" + std::string(object) + "': " + value.field + " " + text(value.read) +
           " is outside the editor's range " + range.text() + "; " + text(value.used) + " is used";
}

}  // namespace fr
