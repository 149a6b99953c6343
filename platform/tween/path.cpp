/*
 * Builds a sampled polyline from control points, then answers where a given distance along it
 * lies. build() empties the old path and feeds add_sample(), which keeps samples_ and distances_
 * the same length and distances_ in rising order, with ties for repeated points.
 * point_at_distance() needs that order to find a segment, and blends linearly between its ends. It
 * remembers the segment in hint_, so even const lookups write to the object, and one Path must not
 * be queried from two threads at once.
 */
#include "platform/tween/path.hpp"

#include <algorithm>

namespace fr::tween {
namespace {

// Gives p1 at t = 0 and p2 at t = 1. The slope at p1 is (p2 - p0) / 2, which the piece before
// shares, so the pieces join without a corner.
Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vec3 cubic_bezier(Vec3 a, Vec3 c1, Vec3 c2, Vec3 b, float t) {
    float u = 1.0f - t;
    return a * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + b * (t * t * t);
}

Vec3 quadratic_bezier(Vec3 a, Vec3 c, Vec3 b, float t) {
    float u = 1.0f - t;
    return a * (u * u) + c * (2.0f * u * t) + b * (t * t);
}

}  // namespace

// scratch_ is left out because build() clears it before use.
void Path::clear() {
    samples_.clear();
    distances_.clear();
    waypoint_distances_.clear();
    length_ = 0;
    bezier_leftover_ = 0;
    hint_ = 0;
}

void Path::add_sample(Vec3 p) {
    // The length must grow before it is stored below, and mark_waypoint() must come after this
    // call, since both record the distance at the new sample.
    if (!samples_.empty()) length_ += distance(samples_.back(), p);
    samples_.push_back(p);
    distances_.push_back(length_);
}

void Path::reserve(std::size_t points, std::size_t samples) {
    samples_.reserve(samples);
    distances_.reserve(samples);
    waypoint_distances_.reserve(points);
    scratch_.reserve(points);
}

bool Path::build(std::span<const Vec3> points, PathType type, int resolution) {
    clear();
    if (points.empty()) return false;
    const int pieces = std::max(1, resolution);
    // Room for every sample at once (at most `pieces` per point after the first): one growth for
    // a longer path than any before, none for a path no longer than the last.
    const std::size_t most = 1 + (points.size() - 1) * static_cast<std::size_t>(pieces);
    samples_.reserve(most);
    distances_.reserve(most);
    waypoint_distances_.reserve(points.size());
    scratch_.reserve(points.size());

    if (type == PathType::cubic_bezier) {
        add_sample(points[0]);
        mark_waypoint();
        std::size_t i = 1;
        // With 6 points one group takes indexes 1 to 3 and i stops at 4, leaving 2 over. Repeated
        // points stay in, because a point's role depends on its position.
        for (; i + 3 <= points.size(); i += 3) {
            Vec3 a = samples_.back(), c1 = points[i], c2 = points[i + 1], b = points[i + 2];
            // The last piece takes b itself, so rounding cannot shift the waypoint.
            for (int k = 1; k <= pieces; ++k)
                add_sample(k == pieces ? b : cubic_bezier(a, c1, c2, b, static_cast<float>(k) / pieces));
            mark_waypoint();
        }
        bezier_leftover_ = static_cast<int>(points.size() - i);
        if (bezier_leftover_ == 1) {
            add_sample(points[i]);
            mark_waypoint();
        } else if (bezier_leftover_ == 2) {
            Vec3 a = samples_.back(), c = points[i], b = points[i + 1];
            for (int k = 1; k <= pieces; ++k)
                add_sample(k == pieces ? b : quadratic_bezier(a, c, b, static_cast<float>(k) / pieces));
            mark_waypoint();
        }
        return true;
    }

    // Linear and Catmull-Rom: drop repeated points (a runner standing on its first waypoint).
    scratch_.clear();
    // Each point is compared with the last one kept: A, A, B becomes A, B, but A, B, A stays
    // whole. There can thus be fewer waypoints than points given, and equal points leave one
    // sample of length 0.
    for (Vec3 p : points)
        if (scratch_.empty() || distance(scratch_.back(), p) > 1e-6f) scratch_.push_back(p);
    const std::size_t n = scratch_.size();
    add_sample(scratch_[0]);
    mark_waypoint();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (type == PathType::linear) {
            add_sample(scratch_[i + 1]);
        } else {
            Vec3 p1 = scratch_[i], p2 = scratch_[i + 1];
            // A missing neighbour is mirrored: p1 = 0 and p2 = 4 give p0 = -4, so the slope at p1
            // equals the chord.
            Vec3 p0 = i > 0 ? scratch_[i - 1] : p1 * 2.0f - p2;
            Vec3 p3 = i + 2 < n ? scratch_[i + 2] : p2 * 2.0f - p1;
            for (int k = 1; k <= pieces; ++k)
                add_sample(k == pieces ? p2 : catmull_rom(p0, p1, p2, p3, static_cast<float>(k) / pieces));
        }
        mark_waypoint();
    }
    return true;
}

Vec3 Path::point_at_distance(float d) const {
    if (samples_.empty()) return {};
    if (samples_.size() == 1 || d <= 0.0f) return samples_.front();
    if (d >= length_) return samples_.back();
    // Segment s spans distances_[s] .. distances_[s + 1]. Try the last one used and its
    // neighbours first: tweens move monotonically, a frame at a time.
    const std::size_t last = samples_.size() - 2;
    std::size_t s = std::min(hint_, last);
    auto inside = [&](std::size_t k) { return distances_[k] <= d && d <= distances_[k + 1]; };
    if (!inside(s)) {
        if (s < last && inside(s + 1)) {
            ++s;
        } else if (s > 0 && inside(s - 1)) {
            --s;
        } else {
            // Finds the first distance beyond d and steps back one: with distances 0, 2, 5, 9 and
            // d = 6 that is index 3, so segment 2, blended at (6 - 5) / 4 = 0.25.
            auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
            s = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - distances_.begin() - 1, 0)),
                         last);
        }
    }
    hint_ = s;
    float span = distances_[s + 1] - distances_[s];
    // Coinciding Bézier points can make a segment of no length, which would divide by zero below.
    if (span <= 0.0f) return samples_[s + 1];
    return lerp_unclamped(samples_[s], samples_[s + 1], (d - distances_[s]) / span);
}

}  // namespace fr::tween
