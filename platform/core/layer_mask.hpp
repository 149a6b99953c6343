#pragma once
// LayerMask: a set of layers 0..31, bit n for layer n. Level data writes a number (the bits) or
// a list of layer numbers.

#include <cstdint>

namespace fr {

struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask of_layer(int layer) { return {1u << layer}; }
    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0;
    }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace fr
