#pragma once
// NavMesh: a navigation mesh built with Recast from static geometry, queried with Detour; and
// NavPath, one agent's path corridor on it. Recast and Detour stay inside nav_mesh.cpp.
//
// Building voxelises the geometry (cells of cell_size × cell_height metres), keeps the surfaces an
// agent of agent_radius × agent_height can stand on — slopes up to max_slope degrees, steps up to
// max_climb metres, at least agent_radius away from walls and edges — and turns them into convex
// polygons. Small islands (under about 64 cells) are dropped. A mesh is one tile, fine for the
// game's environments (tens of metres across).
//
// A NavPath plans from a start to a destination: both are snapped to the nearest point of the mesh
// (the start within about one agent width, the destination anywhere); when the destination lies
// in a part the start cannot reach, the path ends at the nearest point it can reach (status
// partial). Afterwards the agent asks for the next corners and moves along the surface; the path
// stays valid while its mesh is unchanged (NavMesh::version()).
// Single-threaded; queries share the mesh's one query object.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/nav/nav_geometry.hpp"

namespace fr::nav {

struct NavBuildSettings {
    float agent_radius = 0.5f;  // metres
    float agent_height = 2.0f;  // metres
    float max_climb = 0.4f;     // metres
    float max_slope = 45.0f;    // degrees
    float cell_size = 0.15f;    // metres
    float cell_height = 0.1f;   // metres
};

class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Replaces the mesh by one built from `geometry`; false with `error` set (the old mesh is
    /// then gone too).
    bool build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);
    void clear();
    bool empty() const;
    int polygon_count() const;
    const NavBuildSettings& settings() const { return settings_; }
    /// Counts builds and clears: a path planned on an older version must be planned again.
    unsigned version() const { return version_; }

    /// The point of the mesh nearest to `p` within the box of `half_extents` around it.
    std::optional<Vec3> nearest_point(Vec3 p, Vec3 half_extents) const;
    /// Corners of the shortest path from `from` to `to` (both snapped to the mesh), the end
    /// included; empty when `from` is off the mesh. `partial` tells that `to` is out of reach.
    std::vector<Vec3> find_path(Vec3 from, Vec3 to, bool* partial = nullptr) const;

    struct Impl;  // the Detour mesh and query (nav_mesh.cpp)

  private:
    friend class NavPath;
    std::unique_ptr<Impl> impl_;
    NavBuildSettings settings_;
    unsigned version_ = 0;
};

enum class PlanStatus { no_mesh, start_off_mesh, complete, partial };

class NavPath {
  public:
    NavPath();
    ~NavPath();
    NavPath(const NavPath&) = delete;
    NavPath& operator=(const NavPath&) = delete;

    /// Plans on `mesh` from `from` to `to`. On complete and partial the path is valid, starts at
    /// `from` snapped to the mesh and ends at end().
    PlanStatus plan(const NavMesh& mesh, Vec3 from, Vec3 to);
    void reset();
    /// Planned, and its mesh has not changed since.
    bool valid() const;
    Vec3 position() const;
    Vec3 end() const;
    /// Up to `max` corners of the straightened path ahead (the end included when it is among
    /// them: then `reaches_end` is set). Returns how many.
    int corners(Vec3* out, int max, bool& reaches_end) const;
    /// Shortens the corridor when `next` is visible from here (call with the second corner).
    void optimize(Vec3 next, float range);
    /// Moves along the mesh surface towards `desired` (walls stop it) and returns the new
    /// position, on the surface.
    Vec3 move_to(Vec3 desired);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fr::nav
