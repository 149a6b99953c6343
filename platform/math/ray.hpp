#pragma once
// A ray: an origin and a unit direction (metres).

#include "platform/math/vec.hpp"

namespace fr {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

}  // namespace fr
