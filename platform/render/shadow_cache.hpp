#pragma once
// The shadow map's cache of still casters (internal to fr_render).
//
// Most of what casts a shadow in a level is scenery that never moves: the track, its walls, the
// buildings. While the camera stands still the light's view of the map is the same matrix frame
// after frame (shadow_pass.cpp snaps it to whole texels), so the depth those casters leave in the
// map is the same too. The cache keeps that depth in a second map: each frame it is copied into
// the shadow map, and only the casters that move are drawn on top. A depth map holds the nearest
// depth of all that was drawn into it, whatever the order, so the map comes out bit for bit the
// map drawn from scratch.
//
// Which casters count as still: one whose world matrix and mesh have stayed exactly the same for
// k_still_passes shadow passes joins the cache at its next rebuild. The cache is rebuilt, from
// every still caster, when
//   - one of its casters moves, changes mesh, stops casting (disabled, inactive, cast shadows
//     off, turned transparent, destroyed) — the old depth would show a shadow that is gone;
//   - the light's view or the map size changes (a camera move), once they have held for a pass,
//     so that a camera in motion draws the map from scratch as before and pays nothing more;
//   - casters that are still but not yet in it amount to a quarter of its triangles or more.
// A rebuild draws the still casters into the cache, copies it and draws the rest: one frame costs
// the copy on top of an ordinary map.
// Copying the whole cache every frame would cost about as much as the casters it saves (a
// 1024² map is 4 MB, copied by the drawing thread under a software rasteriser), so the map is
// copied whole only when the cache is new: after that the map differs from the cache only where
// the last pass drew casters on top, and only those texels are copied back. They are kept as
// tiles of a 32 × 32 grid over the map, marked from each drawn caster's bounds as the light sees
// them (a triangle's fragments never leave the box round its corners). The renderer copies them
// back first thing in the frame, before anything is drawn: a copy made once drawing has begun
// waits for the rasteriser to finish what came before it.
//
// The cache knows its casters by a CasterTrack each one carries (MeshRenderer, ModelRenderer):
// the matrix and mesh its last pass saw, how many passes they held, and the cache generation it
// was drawn into. Generations are unique in the process, and a track that changes forgets its
// generation, so a caster counts as cached only while it is exactly what the cache holds.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/caster_track.hpp"
#include "platform/render/gl_device.hpp"

namespace fr::render {

class ShadowCache {
  public:
    /// Passes a caster must hold still before it joins the cache (half a second at 60 fps).
    static constexpr int k_still_passes = 30;

    enum class Role {
        cached,  // in the cache, unchanged: its depth comes from the cache
        still,   // still long enough to join the cache at the next rebuild
        moving,  // drawn into the map every pass
    };
    enum class Plan {
        uncached,  // draw every caster into the cleared map (the cache is dropped)
        use,       // copy the cache into the map, draw the still and moving casters on top
        rebuild,   // draw cached and still casters into the cache, copy it, draw the moving ones
    };

    /// Starts a pass with the light's view and the map's size.
    void begin_pass(const Mat4& light_vp, int size);
    /// Notes one caster of the pass and says where it goes. `shape` is its mesh (or model), lo..hi
    /// its local bounds: a caster drawn over the cache marks the texels it may cover.
    Role classify(CasterTrack& track, const Mat4& to_world, const void* shape, Vec3 lo, Vec3 hi);
    /// Adds the triangles a caster of that role draws (for the rebuild rule).
    void add_triangles(Role role, long long triangles) { triangles_[static_cast<int>(role)] += triangles; }
    /// After every caster was classified: what this pass does.
    Plan plan() const;
    /// The cache was rebuilt from these tracks (the cached and still casters of the pass).
    void rebuilt(const std::vector<CasterTrack*>& tracks);
    /// The cache is gone (the GL objects were freed, or the pass drew without it).
    void drop();
    /// Casters whose depth came from the cache this pass (under Plan::use).
    int cached_casters() const { return seen_; }

    /// True when the map holds the cache except where the last pass drew casters over it: then
    /// Plan::use copies back only restore_rects(), else the whole cache.
    bool map_holds_cache() const { return valid_ && map_generation_ == generation_; }
    /// The texels the last pass drew over the cache, as rectangles (in `out`, replaced).
    void restore_rects(std::vector<TexelRect>& out) const;
    /// Those texels were copied back: the map is the cache again.
    void map_restored();
    /// The pass was drawn as `plan` says (the casters marked: the still ones drawn over the
    /// cache by Plan::use, the moving ones whenever the map began as the cache).
    void map_drawn(Plan plan);

    /// The tiles of the map, a bit per tile, row by row.
    static constexpr int k_tiles = 32;
    using Tiles = std::uint32_t[k_tiles];

  private:
    bool valid_ = false;  // the cache holds the depth of generation_'s casters
    std::uint64_t generation_ = 0;
    int members_ = 0;  // casters drawn into it
    Mat4 light_vp_;    // of the cache, or of the last pass while there is none
    int size_ = 0;
    bool same_view_ = false;  // this pass's light view and size are the last pass's
    bool member_lost_ = false;
    int seen_ = 0;  // members met unchanged this pass
    long long triangles_[3] = {};
    std::uint64_t map_generation_ = 0;  // the cache the map began as; 0: none
    Tiles moving_ = {}, still_ = {};    // under this pass's moving and still casters
    Tiles dirty_ = {};                  // drawn over the cache by the last pass that began from it
    void mark(Tiles& tiles, const Mat4& to_world, Vec3 lo, Vec3 hi) const;
    static std::atomic<std::uint64_t> next_generation_;
};

}  // namespace fr::render
