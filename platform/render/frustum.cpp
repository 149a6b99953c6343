#include "platform/render/frustum.hpp"

#include <cmath>
#include <initializer_list>

namespace fr::render {

Frustum Frustum::from_view_projection(const Mat4& m) {
    // A point p is inside when −w ≤ x, y, z ≤ w in clip space, that is when (row_w ± row_i) · p ≥ 0
    // for each of the three rows i.
    Frustum f;
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (float sign : {1.0f, -1.0f}) {
            Plane& p = f.planes_[n++];
            p.normal = {m.at(3, 0) + sign * m.at(row, 0), m.at(3, 1) + sign * m.at(row, 1),
                        m.at(3, 2) + sign * m.at(row, 2)};
            p.offset = m.at(3, 3) + sign * m.at(row, 3);
        }
    return f;
}

bool Frustum::intersects(const Mat4& to_world, Vec3 lo, Vec3 hi) const {
    const Vec3 local_centre = (lo + hi) * 0.5f;
    const Vec3 local_half = (hi - lo) * 0.5f;
    const Vec3 centre = to_world.transform_point(local_centre);
    // The world box round the carried box: each world axis gathers |m| × the local half sizes.
    Vec3 half;
    half.x = std::fabs(to_world.at(0, 0)) * local_half.x + std::fabs(to_world.at(0, 1)) * local_half.y +
             std::fabs(to_world.at(0, 2)) * local_half.z;
    half.y = std::fabs(to_world.at(1, 0)) * local_half.x + std::fabs(to_world.at(1, 1)) * local_half.y +
             std::fabs(to_world.at(1, 2)) * local_half.z;
    half.z = std::fabs(to_world.at(2, 0)) * local_half.x + std::fabs(to_world.at(2, 1)) * local_half.y +
             std::fabs(to_world.at(2, 2)) * local_half.z;
    return intersects_world_box(centre, half);
}

bool Frustum::intersects_world_box(Vec3 centre, Vec3 half) const {
    for (const Plane& p : planes_) {
        // The box corner furthest along the plane's normal; if even that is outside, all are.
        const float reach =
            std::fabs(p.normal.x) * half.x + std::fabs(p.normal.y) * half.y + std::fabs(p.normal.z) * half.z;
        if (dot(p.normal, centre) + p.offset + reach < 0) return false;
    }
    return true;
}

}  // namespace fr::render
