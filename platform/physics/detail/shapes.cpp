// Bullet shapes for the collider components: every collider gets a shape of its own, built for
// its size fields and its object's lossy scale (a resize never touches another collider). What a
// shape was built from is noted (ShapeKey), so that a collider re-joining the world keeps its
// shape while that still holds.

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/physics/detail/backend.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/primitive_colliders.hpp"

namespace fr::physics::detail {

namespace {

/// A triangle-mesh shape that owns the arrays Bullet reads its triangles from. The storage is a
/// base listed first, so it is filled before the Bullet shape is built over it.
std::vector<btScalar> scaled_coords(const std::vector<Vec3>& vertices, Vec3 scale) {
    std::vector<btScalar> out;
    out.reserve(vertices.size() * 3);
    for (Vec3 v : vertices) {
        // The scale is multiplied into the coordinates here, so the mesh shape needs no scaling of
        // its own. Vertex i lands at entries 3i to 3i+2, the packing that the stride in
        // TriangleStorage counts on.
        out.push_back(v.x * scale.x);
        out.push_back(v.y * scale.y);
        out.push_back(v.z * scale.z);
    }
    return out;
}

// Mesh data with the Bullet view over it. The view keeps raw pointers into both vectors, so they
// must not be resized while it lives, and a copied storage would still point into the source's
// arrays. Member order matters: mesh_ is initialised last, once both vectors are filled.
struct TriangleStorage {
    TriangleStorage(const std::vector<Vec3>& vertices, const std::vector<int>& indices, Vec3 scale)
        : coords_(scaled_coords(vertices, scale)),
          indices_(indices),
          mesh_(static_cast<int>(indices_.size() / 3), indices_.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(vertices.size()), coords_.data(), 3 * static_cast<int>(sizeof(btScalar))) {}
    std::vector<btScalar> coords_;
    std::vector<int> indices_;
    btTriangleIndexVertexArray mesh_;
};

// On destruction the order is reversed: the Bullet shape goes first, then the arrays it points
// into. Bullet builds its bounding-volume tree inside the constructor and reads the triangles
// right there.
struct OwnedTriangleMesh : private TriangleStorage, public btBvhTriangleMeshShape {
    OwnedTriangleMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, Vec3 scale)
        : TriangleStorage(vertices, indices, scale), btBvhTriangleMeshShape(&mesh_, true, true) {}
};

/// Convex hulls keep a thin margin (Bullet inflates convex shapes by it).
constexpr btScalar k_hull_margin = 0.01f;

float largest(float a, float b) {
    return std::max(a, b);
}

}  // namespace

// The owner must be a mesh collider, as the cast is unchecked. A trigger without the convex
// setting keeps its triangles even on a dynamic body.
bool Backend::wants_convex(const ColliderState& s, const BodyState* body) const {
    const auto& m = static_cast<const MeshCollider&>(*s.owner);
    return m.convex() || (!s.trigger && dynamic_body(body));
}

// For a mesh the revision stands in for the triangles, so no vertices need comparing.
ShapeKey Backend::shape_key(const ColliderState& s, Vec3 scale) const {
    ShapeKey key;
    key.kind = static_cast<int>(s.owner->kind());
    key.scale = scale;
    switch (s.owner->kind()) {
        case ColliderKind::sphere:
            key.size = {static_cast<const SphereCollider&>(*s.owner).radius(), 0, 0};
            break;
        case ColliderKind::box:
            key.size = static_cast<const BoxCollider&>(*s.owner).size();
            break;
        case ColliderKind::capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(*s.owner);
            key.size = {c.radius(), c.height(), static_cast<float>(c.direction())};
            break;
        }
        case ColliderKind::mesh: {
            const auto& m = static_cast<const MeshCollider&>(*s.owner);
            key.mesh_revision = m.mesh_revision();
            // Holds the resulting choice rather than the convex setting, so a body turning dynamic
            // can change the key although no field of the collider did.
            key.convex = m.mesh_valid() && wants_convex(s, body_for(m));
            break;
        }
    }
    return key;
}

std::unique_ptr<btCollisionShape> Backend::build_shape(ColliderState& s, Vec3 scale) {
    // Noted ahead of the switch, so the key is recorded even when an invalid mesh yields no shape.
    s.built_key = shape_key(s, scale);
    switch (s.owner->kind()) {
        case ColliderKind::sphere: {
            const auto& c = static_cast<const SphereCollider&>(*s.owner);
            // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1,
            // 3, 2) gives 1.5.
            float r = c.radius() * largest(scale.x, largest(scale.y, scale.z));
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderKind::box: {
            const auto& c = static_cast<const BoxCollider&>(*s.owner);
            // Bullet takes half extents: size (2, 4, 1) at scale (1, 0.5, 3) gives (1, 1, 1.5).
            Vec3 half = fr::scale(c.size(), scale) * 0.5f;
            return std::make_unique<btBoxShape>(bt(half));
        }
        case ColliderKind::capsule: {
            const auto& c = static_cast<const CapsuleCollider&>(*s.owner);
            int axis = static_cast<int>(c.direction());
            // The radius follows the larger scale of the two axes across the capsule; the scale
            // along it affects only the length.
            float across = axis == 0   ? largest(scale.y, scale.z)
                           : axis == 1 ? largest(scale.x, scale.z)
                                       : largest(scale.x, scale.y);
            float r = c.radius() * across;
            // The height includes both round caps, while Bullet wants only the part between them:
            // height 2 and radius 0.5 leave 1. A capsule shorter than its caps is held at 0 and
            // becomes a sphere.
            float cylinder = std::max(c.height() * scale[axis] - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderKind::mesh: {
            const auto& m = static_cast<const MeshCollider&>(*s.owner);
            if (!m.mesh_valid()) return nullptr;
            bool convex = wants_convex(s, body_for(m));
            s.built_convex = convex;
            // Warns only when the hull was not asked for, and once per collider state, since
            // rebuilding on each resize would repeat the message.
            if (convex && !m.convex() && !s.hull_fallback_warned) {
                s.hull_fallback_warned = true;
                log::warning(
                    "MeshCollider on '" + m.object().name() +
                    "': a non-convex mesh cannot move with a dynamic rigid body; its convex hull is used");
            }
            if (convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update for each point; recalcLocalAabb() then
                // does it once for the whole hull.
                for (Vec3 v : m.mesh_vertices()) hull->addPoint(bt(fr::scale(v, scale)), false);
                hull->recalcLocalAabb();
                hull->setMargin(k_hull_margin);
                return hull;
            }
            return std::make_unique<OwnedTriangleMesh>(m.mesh_vertices(), m.mesh_indices(), scale);
        }
    }
    return nullptr;
}

}  // namespace fr::physics::detail
