#pragma once
// Path: the curve a path tween follows, sampled into a polyline measured by arc length.
//
// Control points are world points; the first one is where the path starts (a path tween puts the
// target's position there when it starts). How the points are joined:
//   linear        straight segments from point to point;
//   catmull_rom   a uniform Catmull-Rom curve through every point (the ends are extended by
//                 mirroring their neighbour, so the curve starts and ends along its first and last
//                 chord);
//   cubic_bezier  after the first point the points come in groups of three: (control 1,
//                 control 2, next point), so the curve passes through the first point and every
//                 third point after it. One or two points left over at the end make a straight
//                 or a quadratic piece to the last point (the tween warns about it once).
// Curved segments are cut into `resolution` pieces each (at least 1; linear paths ignore it). The
// polyline passes exactly through every point the curve passes through, so a tween moving along
// it at constant arc-length speed meets every waypoint. Lengths are metres.
//
// A Path keeps its buffers: rebuilding a path of no more points than before allocates nothing.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/math/vec.hpp"

namespace fr::tween {

/// Level data numbers them 0 linear, 1 Catmull-Rom, 2 cubic Bézier.
enum class PathType { linear = 0, catmull_rom = 1, cubic_bezier = 2 };

/// How a path tween orients its target: full_3d looks along the path in space; top_down_2d
/// turns only about the world up axis (the look direction is flattened onto the ground plane).
enum class PathMode { full_3d, top_down_2d };

class Path {
  public:
    /// Rebuilds the polyline. Consecutive duplicate points are dropped for linear and
    /// Catmull-Rom paths. Returns false (and leaves an empty path) with fewer than one point.
    bool build(std::span<const Vec3> points, PathType type, int resolution);
    void clear();
    /// Room for a path of `points` points and `samples` samples, so building one allocates nothing.
    void reserve(std::size_t points, std::size_t samples);

    bool empty() const { return samples_.empty(); }
    /// Arc length of the polyline in metres (0 for a single point).
    float length() const { return length_; }
    /// The point `distance` metres along the path, clamped to [0, length].
    Vec3 point_at_distance(float distance) const;
    /// The point at `fraction` of the length, clamped to [0, 1].
    Vec3 point_at(float fraction) const { return point_at_distance(fraction * length_); }
    /// The sampled polyline (for drawing and tests).
    std::span<const Vec3> samples() const { return samples_; }
    /// Arc-length position of every point the curve passes through (waypoints), in order.
    std::span<const float> waypoint_distances() const { return waypoint_distances_; }
    /// The leftover control points of a cubic Bézier path whose count was not 1 + 3k (0 otherwise).
    int bezier_leftover() const { return bezier_leftover_; }

  private:
    void add_sample(Vec3 p);
    void mark_waypoint() { waypoint_distances_.push_back(length_); }

    std::vector<Vec3> samples_;
    std::vector<float> distances_;  // cumulative arc length at each sample
    std::vector<float> waypoint_distances_;
    std::vector<Vec3> scratch_;
    float length_ = 0;
    int bezier_leftover_ = 0;
    mutable std::size_t hint_ = 0;  // segment of the last lookup: sequential lookups are O(1)
};

}  // namespace fr::tween

namespace fr {
template <class E>
struct EnumNames;

template <>
struct EnumNames<tween::PathType> {
    static constexpr std::pair<tween::PathType, const char*> values[] = {
        {tween::PathType::linear, "linear"},
        {tween::PathType::catmull_rom, "catmullRom"},
        {tween::PathType::cubic_bezier, "cubicBezier"},
    };
};
template <>
struct EnumNames<tween::PathMode> {
    static constexpr std::pair<tween::PathMode, const char*> values[] = {
        {tween::PathMode::full_3d, "full3D"},
        {tween::PathMode::top_down_2d, "topDown2D"},
    };
};
}  // namespace fr
