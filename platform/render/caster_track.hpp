#pragma once
// CasterTrack: what the shadow pass noted of one shadow caster (a mesh renderer, or a model
// renderer with all its primitives), so that casters that stand still can keep their depth in
// the cache of still casters (shadow_cache.hpp) instead of being drawn into the map every frame.
// Drawing's own bookkeeping, carried by the caster: nothing a game reads or sets.

#include <cstdint>

#include "platform/math/quat.hpp"

namespace fr::render {

struct CasterTrack {
    Mat4 to_world;                // the world matrix the last pass saw
    const void* shape = nullptr;  // the mesh (or model) it drew then
    int still_passes = 0;         // passes in a row with that same matrix and mesh
    std::uint64_t cached_in = 0;  // the cache generation holding its depth; 0: none
};

}  // namespace fr::render
