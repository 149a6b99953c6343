#pragma once
// Batching (internal to fr_render): draws of one mesh with one look become a single instanced
// draw call — the coins, fruit, track pieces and walkers a level repeats. An opaque draw's colour
// travels with its instance (tint_instance), so boxes of every colour share one draw.
//
// Instances keep the order they were added in within their batch, and batches come in the order
// of their first instance, so a list sorted near to far stays near to far batch by batch. The
// pixels are those of drawing each instance alone: the same program computes every instance from
// its own matrices, and opaque depth-tested surfaces do not depend on the order they are drawn in
// — except where two surfaces meet at exactly the same depth (a thin box's side where it stands on
// the road), a pixel-wide seam that the later draw wins either way.
// With batching off (Renderer::set_batching) every instance is a draw of its own.

#include <cstddef>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/render/gl_device.hpp"

namespace fr::render {

/// An instance placed by an object → world matrix (normals by its inverse transpose).
MeshInstance make_instance(const Mat4& to_world);
/// True when the matrix mirrors (negative determinant of its 3 × 3 part): the winding flips.
bool is_mirrored(const Mat4& to_world);

/// What one lit draw shares.
struct MeshBatchKey {
    const GpuMesh* mesh = nullptr;
    MeshLook look;
    bool mirrored = false;
    bool operator==(const MeshBatchKey&) const = default;
};

/// Moves an opaque draw's colour from its look into its instance, so that objects differing only
/// in colour (runners in five shirts, fruit of several kinds) share one batch. The pixels stay the
/// same: the program multiplies the two colours, and one of them is then exactly white.
void tint_instance(MeshBatchKey& key, MeshInstance& instance);

/// What one shadow-caster draw shares.
struct CasterBatchKey {
    const GpuMesh* mesh = nullptr;
    bool mirrored = false;
    bool operator==(const CasterBatchKey&) const = default;
};

template <class Key>
class Batcher {
  public:
    void clear() {
        keys_.clear();
        items_.clear();
    }
    /// Adds one instance under `key`; with `batching` off it starts a batch of its own. Returns
    /// the batch's number: flush() draws batch 0 first, then 1, and so on.
    std::size_t add(const Key& key, const MeshInstance& instance, bool batching) {
        std::size_t batch = keys_.size();
        if (batching)
            for (std::size_t i = keys_.size(); i-- > 0;)
                if (keys_[i] == key) {
                    batch = i;
                    break;
                }
        if (batch == keys_.size()) keys_.push_back(key);
        items_.push_back({batch, instance});
        return batch;
    }
    std::size_t instances() const { return items_.size(); }
    std::size_t batches() const { return keys_.size(); }
    /// Calls draw(key, first instance, count) for every batch, in order.
    template <class Draw>
    void flush(Draw&& draw) {
        // A counting sort by batch: stable, and no allocation once the lists have grown.
        start_.assign(keys_.size() + 1, 0);
        for (const Item& it : items_) ++start_[it.batch + 1];
        for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
        fill_.assign(start_.begin(), start_.end() - 1);
        sorted_.resize(items_.size());
        for (const Item& it : items_) sorted_[fill_[it.batch]++] = it.instance;
        for (std::size_t b = 0; b < keys_.size(); ++b)
            draw(keys_[b], sorted_.data() + start_[b], static_cast<int>(start_[b + 1] - start_[b]));
    }

  private:
    struct Item {
        std::size_t batch;
        MeshInstance instance;
    };
    std::vector<Key> keys_;
    std::vector<Item> items_;
    std::vector<MeshInstance> sorted_;
    std::vector<std::size_t> start_, fill_;
};

}  // namespace fr::render
