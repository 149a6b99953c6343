/*
 * Supplies the triangles of a mesh collider, generated for a built-in name or taken from its own
 * arrays, and decides whether they can be used. Setting or validating a mesh runs check_mesh(),
 * which raises the revision and settles valid_; the accessors then hand out built-in, own or empty
 * arrays according to that verdict. The mesh setters store first, check next and call
 * shape_changed() last, so new data is judged before it is announced. Built-in meshes are made
 * once and shared between colliders.
 */
#include "platform/physics/mesh_collider.hpp"

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/math/scalar.hpp"

// Sections: built-in meshes · checks · component

namespace fr::physics {

namespace {

// ---------------------------------------------------------------- built-in meshes

struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
};

/// Appends a triangle facing away from `inside` (front = corners clockwise seen from outside,
/// which makes (b − a) × (c − a) point outwards).
void add_facing(MeshData& m, int a, int b, int c, Vec3 outwards) {
    Vec3 n = cross(m.vertices[static_cast<std::size_t>(b)] - m.vertices[static_cast<std::size_t>(a)],
                   m.vertices[static_cast<std::size_t>(c)] - m.vertices[static_cast<std::size_t>(a)]);
    // Swapping two corners reverses the winding, so callers may pass corners in either order as
    // long as `outwards` is right.
    if (dot(n, outwards) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

int add_vertex(MeshData& m, Vec3 v) {
    m.vertices.push_back(v);
    return static_cast<int>(m.vertices.size()) - 1;
}

/// A square of side `size` centred on `centre`, spanned by unit axes u and w, facing `normal`.
void add_square(MeshData& m, Vec3 centre, Vec3 u, Vec3 w, float size, Vec3 normal) {
    float h = size * 0.5f;
    // The corners run round the square in order, so a–c is a diagonal and the two triangles below
    // cover it without overlap. For the plane, a is (−5, 0, −5) and c is (5, 0, 5).
    int a = add_vertex(m, centre - u * h - w * h);
    int b = add_vertex(m, centre - u * h + w * h);
    int c = add_vertex(m, centre + u * h + w * h);
    int d = add_vertex(m, centre + u * h - w * h);
    add_facing(m, a, b, c, normal);
    add_facing(m, a, c, d, normal);
}

// Each face gets four vertices of its own, 24 in all with 36 indices. The modulo picks the two
// axes that span the face: for i = 2 they are axes 0 and 1.
MeshData make_cube() {
    MeshData m;
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int i = 0; i < 3; ++i)
        for (float side : {1.0f, -1.0f}) {
            Vec3 n = axes[i] * side;
            add_square(m, n * 0.5f, axes[(i + 1) % 3], axes[(i + 2) % 3], 1.0f, n);
        }
    return m;
}

MeshData make_plane() {
    MeshData m;
    add_square(m, Vec3{}, Vec3::right(), Vec3::forward(), 10.0f, Vec3::up());
    return m;
}

MeshData make_quad() {
    MeshData m;
    add_square(m, Vec3{}, Vec3::right(), Vec3::up(), 1.0f, Vec3::back());
    return m;
}

MeshData make_sphere() {
    constexpr int segments = 24, rings = 12;
    constexpr float radius = 0.5f;
    MeshData m;
    int top = add_vertex(m, {0, radius, 0});
    // The rings run from 1 to 11 because the poles are single vertices added separately. That
    // makes 2 + 11 × 24 = 266 vertices.
    for (int r = 1; r < rings; ++r) {
        float theta = k_pi * static_cast<float>(r) / rings;
        for (int s = 0; s < segments; ++s) {
            float phi = 2 * k_pi * static_cast<float>(s) / segments;
            add_vertex(m, {radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                           radius * std::sin(theta) * std::sin(phi)});
        }
    }
    int bottom = add_vertex(m, {0, -radius, 0});
    // Index of a ring vertex, offset by 1 for the top pole: ring(2, 0) is 25. The modulo closes
    // the seam, so ring(1, 24) is ring(1, 0) again. This relies on the order in which the vertices
    // were added.
    auto ring = [&](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    // The sphere is centred on the origin, so the sum of a triangle's corners points outwards and
    // can serve as its facing direction.
    auto out = [&](int a, int b, int c) {
        add_facing(m, a, b, c,
                   m.vertices[static_cast<std::size_t>(a)] + m.vertices[static_cast<std::size_t>(b)] +
                       m.vertices[static_cast<std::size_t>(c)]);
    };
    // Each segment gets one triangle at either pole and two in each of the 10 bands between rings,
    // 528 triangles in all.
    for (int s = 0; s < segments; ++s) {
        out(top, ring(1, s), ring(1, s + 1));
        out(bottom, ring(rings - 1, s + 1), ring(rings - 1, s));
        for (int r = 1; r < rings - 1; ++r) {
            out(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1));
            out(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1));
        }
    }
    return m;
}

const MeshData* builtin_mesh(const std::string& name) {
    // The first call builds all four meshes, whatever name it asks for. They then stay in place
    // until the program ends, so the accessors can return references into them.
    static const MeshData cube = make_cube(), plane = make_plane(), quad = make_quad(),
                          sphere = make_sphere();
    if (name == "builtin:Cube") return &cube;
    if (name == "builtin:Plane") return &plane;
    if (name == "builtin:Quad") return &quad;
    if (name == "builtin:Sphere") return &sphere;
    return nullptr;
}

// Empty arrays with static lifetime, so the accessors can return a reference for an invalid mesh
// too.
const std::vector<Vec3> k_no_vertices;
const std::vector<int> k_no_indices;

}  // namespace

// ---------------------------------------------------------------- checks

const std::vector<std::string>& MeshCollider::builtin_names() {
    static const std::vector<std::string> names{"builtin:Cube", "builtin:Plane", "builtin:Quad",
                                                "builtin:Sphere"};
    return names;
}

// A non-empty name takes precedence, and the collider's own arrays are then not looked at. valid_
// is cleared up front, so each early return leaves the mesh unusable.
bool MeshCollider::check_mesh() {
    ++revision_;  // the triangles may have changed: a kept shape is built again
    valid_ = false;
    const std::string where = "MeshCollider on '" + object().name() + "': ";
    if (!mesh_.empty()) {
        if (builtin_mesh(mesh_)) return valid_ = true;
        std::string near = nearest_name(mesh_, builtin_names());
        log::error(where + "unknown mesh \"" + mesh_ + "\"" +
                   (near.empty() ? "" : "; did you mean \"" + near + "\"?") +
                   " (built-in meshes: builtin:Cube, builtin:Plane, builtin:Quad, builtin:Sphere)");
        return false;
    }
    if (vertices_.empty() && indices_.empty()) {
        log::warning(where +
                     "no mesh: give \"mesh\" or \"vertices\" with \"indices\"; it takes part in nothing");
        return false;
    }
    if (indices_.size() % 3 != 0) {
        log::error(where + "\"indices\" holds " + std::to_string(indices_.size()) +
                   " entries; three are needed per triangle");
        return false;
    }
    for (std::size_t i = 0; i < indices_.size(); ++i) {
        int v = indices_[i];
        // Bullet later reads vertices through these indices, so one that equals the vertex count,
        // such as 8 with 8 vertices, would already lie past the end.
        if (v < 0 || static_cast<std::size_t>(v) >= vertices_.size()) {
            log::error(where + "indices[" + std::to_string(i) + "] is " + std::to_string(v) +
                       ", out of range for " + std::to_string(vertices_.size()) + " vertices");
            return false;
        }
    }
    // Reached when there are vertices but no indices: 0 passes the multiple-of-three test and the
    // loop has nothing to check.
    if (indices_.empty()) {
        log::error(where + "\"indices\" is empty: the mesh has no triangle");
        return false;
    }
    return valid_ = true;
}

const std::vector<Vec3>& MeshCollider::mesh_vertices() const {
    if (!valid_) return k_no_vertices;
    if (const MeshData* m = mesh_.empty() ? nullptr : builtin_mesh(mesh_)) return m->vertices;
    return vertices_;
}

const std::vector<int>& MeshCollider::mesh_indices() const {
    if (!valid_) return k_no_indices;
    if (const MeshData* m = mesh_.empty() ? nullptr : builtin_mesh(mesh_)) return m->indices;
    return indices_;
}

// ---------------------------------------------------------------- component

void MeshCollider::describe(TypeInfo<MeshCollider>& t) {
    describe_collider(t);
    t.field("mesh", &MeshCollider::mesh_);
    t.field("vertices", &MeshCollider::vertices_);
    t.field("indices", &MeshCollider::indices_);
    t.field("convex", &MeshCollider::convex_);
}

// The collider's own arrays are kept but ignored while a name is set; an empty name goes back to
// them. An unknown name is stored all the same, and the previous mesh is not restored.
bool MeshCollider::set_builtin_mesh(std::string name) {
    mesh_ = std::move(name);
    bool ok = check_mesh();
    shape_changed();
    return ok;
}

bool MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    // The name has to go, or it would win over the new triangles in check_mesh() and the
    // accessors.
    mesh_.clear();
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    bool ok = check_mesh();
    shape_changed();
    return ok;
}

void MeshCollider::set_convex(bool convex) {
    // An unchanged setting must not trigger a shape change. The mesh is not checked again either,
    // as convexity has no bearing on its validity.
    if (convex == convex_) return;
    convex_ = convex;
    shape_changed();
}

void MeshCollider::validate() {
    // Runs before the base class so that valid_ and the revision are up to date by then.
    check_mesh();
    Collider::validate();
}

}  // namespace fr::physics
