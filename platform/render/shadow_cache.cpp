#include "platform/render/shadow_cache.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace fr::render {
namespace {

bool same_bits(const Mat4& a, const Mat4& b) {
    // Exactly the same floats: a matrix that moved by the least amount draws other depths.
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

/// The bits of `count` tiles of a row from tile `first` on (count 1..32).
std::uint32_t tile_run(int first, int count) {
    return (count == 32 ? ~0u : ((1u << count) - 1u)) << first;
}

}  // namespace

std::atomic<std::uint64_t> ShadowCache::next_generation_{1};

void ShadowCache::begin_pass(const Mat4& light_vp, int size) {
    same_view_ = size == size_ && same_bits(light_vp, light_vp_);
    if (!same_view_) {
        valid_ = false;
        light_vp_ = light_vp;
        size_ = size;
    }
    member_lost_ = false;
    seen_ = 0;
    std::fill(std::begin(triangles_), std::end(triangles_), 0);
    std::fill(std::begin(moving_), std::end(moving_), 0u);
    std::fill(std::begin(still_), std::end(still_), 0u);
}

ShadowCache::Role ShadowCache::classify(CasterTrack& track, const Mat4& to_world, const void* shape, Vec3 lo,
                                        Vec3 hi) {
    const bool member = valid_ && track.cached_in == generation_;
    if (track.shape != shape || !same_bits(track.to_world, to_world)) {
        track.to_world = to_world;
        track.shape = shape;
        track.still_passes = 0;
        track.cached_in = 0;
        if (member) member_lost_ = true;
        mark(moving_, to_world, lo, hi);
        return Role::moving;
    }
    if (track.still_passes < k_still_passes) ++track.still_passes;
    if (member) {
        ++seen_;
        return Role::cached;
    }
    const bool still = track.still_passes >= k_still_passes;
    mark(still ? still_ : moving_, to_world, lo, hi);
    return still ? Role::still : Role::moving;
}

void ShadowCache::mark(Tiles& tiles, const Mat4& to_world, Vec3 lo, Vec3 hi) const {
    // The box's centre and half size through the light's (orthographic) view: each clip
    // coordinate reaches as far as the absolute matrix row times the half size.
    const Mat4 m = light_vp_ * to_world;
    const float c[3] = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    const float h[3] = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    float centre[2], reach[2];
    for (int row = 0; row < 2; ++row) {
        centre[row] = m.at(row, 3);
        reach[row] = 0;
        for (int k = 0; k < 3; ++k) {
            centre[row] += m.at(row, k) * c[k];
            reach[row] += std::fabs(m.at(row, k)) * h[k];
        }
    }
    // Clip −1..1 → texels 0..size, a texel of margin on every side for rounding; then tiles.
    const float texels = static_cast<float>(size_);
    const int tile = (size_ + k_tiles - 1) / k_tiles;
    int first[2], last[2];
    for (int axis = 0; axis < 2; ++axis) {
        const float from = (centre[axis] - reach[axis] + 1.0f) * 0.5f * texels - 1.0f;
        const float to = (centre[axis] + reach[axis] + 1.0f) * 0.5f * texels + 1.0f;
        if (!(to >= 0.0f) || !(from < texels)) return;  // wholly off the map (or not a number)
        first[axis] = static_cast<int>(std::max(from, 0.0f)) / tile;
        last[axis] = std::min(static_cast<int>(std::min(to, texels - 1.0f)) / tile, k_tiles - 1);
    }
    const std::uint32_t columns = tile_run(first[0], last[0] - first[0] + 1);
    for (int y = first[1]; y <= last[1]; ++y) tiles[y] |= columns;
}

void ShadowCache::restore_rects(std::vector<TexelRect>& out) const {
    out.clear();
    Tiles left;
    std::copy(std::begin(dirty_), std::end(dirty_), std::begin(left));
    const int tile = (size_ + k_tiles - 1) / k_tiles;
    // Greedy rectangles: from the first marked tile, as far right as the row is marked, then as
    // far down as the rows below hold that whole run.
    for (int y = 0; y < k_tiles; ++y)
        while (left[y]) {
            const int x0 = std::countr_zero(left[y]);
            int x1 = x0;
            while (x1 < k_tiles && (left[y] >> x1 & 1u)) ++x1;
            const std::uint32_t run = tile_run(x0, x1 - x0);
            int y1 = y;
            while (y1 < k_tiles && (left[y1] & run) == run) left[y1++] &= ~run;
            out.push_back({x0 * tile, y * tile, std::min(x1 * tile, size_), std::min(y1 * tile, size_)});
        }
}

void ShadowCache::map_restored() {
    std::fill(std::begin(dirty_), std::end(dirty_), 0u);
}

void ShadowCache::map_drawn(Plan plan) {
    map_generation_ = plan != Plan::uncached && valid_ ? generation_ : 0;
    for (int y = 0; y < k_tiles; ++y) dirty_[y] = moving_[y] | (plan == Plan::use ? still_[y] : 0u);
}

ShadowCache::Plan ShadowCache::plan() const {
    // A camera in motion: draw as if there were no cache, until the view holds for a pass.
    if (!same_view_) return Plan::uncached;
    const long long cached = triangles_[static_cast<int>(Role::cached)];
    const long long still = triangles_[static_cast<int>(Role::still)];
    // Every caster the cache holds was met, unchanged: a cast that went (destroyed, disabled,
    // turned transparent, its shadow switched off) is missing from the count.
    const bool intact = valid_ && !member_lost_ && seen_ == members_;
    if (intact && still * 4 < std::max(cached, 1LL)) return Plan::use;
    if (cached + still > 0) return Plan::rebuild;
    return Plan::uncached;
}

void ShadowCache::rebuilt(const std::vector<CasterTrack*>& tracks) {
    generation_ = next_generation_.fetch_add(1);
    for (CasterTrack* t : tracks) t->cached_in = generation_;
    members_ = static_cast<int>(tracks.size());
    valid_ = true;
}

void ShadowCache::drop() {
    valid_ = false;
}

}  // namespace fr::render
