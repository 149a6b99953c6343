#pragma once
// NavSystem: the navigation surfaces and agents of one World.
//
// Agents move once per frame in frame step 6, in the systems' after_tasks hook (after the frame
// updates and delayed steps, so a destination set in update() is walked towards in the same
// frame), in the order they were enabled, with the frame's scaled time: time scale 0 stops them.
// Surfaces join when they wake and leave when destroyed.

#include <vector>

#include "platform/core/world.hpp"
#include "platform/core/world_system.hpp"
#include "platform/math/vec.hpp"

namespace fr::nav {

class NavAgent;
class NavMeshSurface;

class NavSystem : public WorldSystem {
  public:
    explicit NavSystem(World& world) : world_(world) {}
    static NavSystem& of(World& world) { return world.system<NavSystem>(); }

    void add_surface(NavMeshSurface& s);
    void remove_surface(NavMeshSurface& s);
    void add_agent(NavAgent& a);
    void remove_agent(NavAgent& a);

    /// The first active surface with a mesh within `reach` metres (horizontally; 2 agent heights
    /// vertically) of `p`, or nullptr.
    NavMeshSurface* surface_at(Vec3 p, float reach) const;
    const std::vector<NavAgent*>& agents() const { return agents_; }

    /// Frame step 6: moves every agent by `seconds` of scaled time; exposed for benchmarks.
    void advance(float seconds);
    void after_tasks(World& world) override;

  private:
    World& world_;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavAgent*> agents_;
    bool iterating_ = false;
    bool dirty_ = false;
};

}  // namespace fr::nav
