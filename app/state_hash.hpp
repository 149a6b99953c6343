#pragma once
// A fingerprint of the world's state after a frame, for determinism checks: two runs with one
// seed and one input script must give the same fingerprint at every frame.
//
// It covers the frame count, the scaled time and the time scale, and for every object of the
// scene in scene order (roots in order, each depth first; inactive objects too) its name, its own
// active flag, the number and enabled flags of its components and the exact bits of its local
// position, rotation and scale. FNV-1a, 64 bits. Bodies and mechanics show through the
// transforms they move.

#include <cstdint>

namespace fr {
class World;
}

namespace fr::app {

std::uint64_t world_state_hash(const World& world);

}  // namespace fr::app
