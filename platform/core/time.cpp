/*
 * Stores the game time scale, replacing a negative value with 0.
 */
#include "platform/core/time.hpp"

#include <cassert>

namespace fr {

void Time::set_time_scale(float scale) {
    assert(scale >= 0 && "time scale must not be negative");
    time_scale_ = scale < 0 ? 0 : scale;
}

}  // namespace fr
