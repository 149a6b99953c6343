/*
 * Builds per-instance data for lit mesh draws from a world matrix, moves colour from batch key to
 * instance, and tests a matrix for mirroring.
 */
#include "platform/render/batching.hpp"

namespace fr::render {

MeshInstance make_instance(const Mat4& to_world) {
    MeshInstance out;
    for (int i = 0; i < 16; ++i) out.model[i] = to_world.m[i];
    // Inverse transpose of the 3 × 3 part, column-major: normals stay perpendicular under
    // non-uniform scale.
    const Mat4 inv = to_world.inverse();
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out.normal_matrix[col * 3 + row] = inv.at(col, row);
    return out;
}

void tint_instance(MeshBatchKey& key, MeshInstance& instance) {
    const Color c = key.look.color;
    instance.color[0] = c.r;
    instance.color[1] = c.g;
    instance.color[2] = c.b;
    instance.color[3] = c.a;
    // Batches match on the whole key, so a colour left here would still split them.
    key.look.color = Color::white();
}

bool is_mirrored(const Mat4& m) {
    const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                      m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                      m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

}  // namespace fr::render
