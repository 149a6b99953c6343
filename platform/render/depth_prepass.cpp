#include "platform/render/depth_prepass.hpp"

#include <algorithm>
#include <cmath>

namespace fr::render {

float screen_pixels_bound(const ScreenScale& scale, Vec3 eye, Vec3 forward, const Mat4& to_world, Vec3 lo,
                          Vec3 hi) {
    const Vec3 centre = to_world.transform_point((lo + hi) * 0.5f);
    const Vec3 half = (hi - lo) * 0.5f;
    // The box's half diagonal carried into the world: each world axis gathers the absolute
    // contributions of the three local ones, so rotation and non-uniform scale only enlarge it.
    float radius_sq = 0;
    for (int row = 0; row < 3; ++row) {
        const float extent = std::fabs(to_world.at(row, 0)) * half.x +
                             std::fabs(to_world.at(row, 1)) * half.y +
                             std::fabs(to_world.at(row, 2)) * half.z;
        radius_sq += extent * extent;
    }
    const float radius = std::sqrt(radius_sq);
    float radius_px = radius * scale.pixels_per_metre;
    if (!scale.orthographic) {
        const float depth = dot(centre - eye, forward);
        if (depth <= radius) return scale.screen_pixels;  // reaches the camera: could fill the screen
        radius_px /= depth;
    }
    return std::min(scale.screen_pixels, 3.14159265f * radius_px * radius_px);
}

}  // namespace fr::render
