#pragma once
// MeshCollider: a collider made of triangles, from level data or a built-in mesh.
//
// Level data gives either "mesh", the name of a built-in mesh, or "vertices" ([x, y, z] points
// in the object's local space) with "indices" (three per triangle, into vertices). Triangles
// face the side from which their corners run clockwise (the engine's left-handed convention);
// ray casts pass through the back of a triangle. Built-in meshes:
//   builtin:Cube    a cube of size 1 centred on the object
//   builtin:Plane   a 10 × 10 square in the local x-z plane, facing +y
//   builtin:Quad    a 1 × 1 square in the local x-y plane, facing −z
//   builtin:Sphere  a sphere of radius 0.5 (a 24 × 12 latitude-longitude mesh)
// A mesh that fails its checks (index count not a multiple of 3, an index out of range, an
// unknown built-in name) is reported as an error naming the object and takes part in nothing.
//
// Non-convex meshes suit static and kinematic geometry (level tracks). `convex` uses the convex
// hull of the vertices instead, which a dynamic body needs: a non-convex mesh on a dynamic body
// falls back to its convex hull with a warning.

#include <string>
#include <vector>

#include "platform/physics/collider.hpp"

namespace fr::physics {

class MeshCollider : public Collider {
  public:
    MeshCollider() : Collider(ColliderKind::mesh) {}

    /// Uses a built-in mesh by name ("builtin:Cube", …); false (and an error logged) when unknown.
    bool set_builtin_mesh(std::string name);
    /// Uses the given triangles; false (and an error logged) when they fail the checks.
    bool set_mesh(std::vector<Vec3> vertices, std::vector<int> indices);
    bool convex() const { return convex_; }
    void set_convex(bool convex);

    /// The built-in mesh's name, or "" when the collider uses its own vertices.
    const std::string& mesh_name() const { return mesh_; }
    /// The triangles in use (a built-in mesh's, or the collider's own); empty when invalid.
    const std::vector<Vec3>& mesh_vertices() const;
    const std::vector<int>& mesh_indices() const;
    /// True when the mesh passed its checks and holds at least one triangle.
    bool mesh_valid() const { return valid_; }
    /// Grows each time the mesh is set or its level data checked again.
    unsigned mesh_revision() const { return revision_; }

    static void describe(TypeInfo<MeshCollider>& t);
    void validate() override;
    static const std::vector<std::string>& builtin_names();

  private:
    /// Re-checks the mesh data; logs an error naming the object when it fails.
    bool check_mesh();

    std::string mesh_;
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    bool convex_ = false;
    bool valid_ = false;
    unsigned revision_ = 0;
};

}  // namespace fr::physics
