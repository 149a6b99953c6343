#pragma once
// The level editor's lower limits on gravity sources' fields, applied when level data is read.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/text_format.hpp"

namespace fr::game {

/// A value the editor keeps at 0 or more: below it, a warning naming the object, then 0.
inline float at_least_zero(float value, const Component& c, const char* type, const char* field) {
    if (value >= 0) return value;
    log::warning(std::string(type) + " on '" + c.object().name() + "': " + field + " " + format_number(value) +
                 " is below the editor's minimum 0; 0 is used");
    return 0;
}

}  // namespace fr::game
