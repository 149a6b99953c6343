/*
 * Keeps a world's surfaces and agents as plain pointers in the order they joined, steps the agents
 * once per frame and finds the surface near a point. Joining twice has no effect. An agent may
 * leave while advance() walks the list, so removal then only blanks its slot, and the blanks are
 * dropped after the pass.
 */
#include "platform/nav/nav_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh_surface.hpp"

namespace fr::nav {

void NavSystem::add_surface(NavMeshSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}

void NavSystem::remove_surface(NavMeshSurface& s) {
    std::erase(surfaces_, &s);
}

void NavSystem::add_agent(NavAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void NavSystem::remove_agent(NavAgent& a) {
    auto it = std::find(agents_.begin(), agents_.end(), &a);
    if (it == agents_.end()) return;
    if (iterating_) {
        *it = nullptr;  // compacted after the pass
        dirty_ = true;
    } else {
        agents_.erase(it);
    }
}

NavMeshSurface* NavSystem::surface_at(Vec3 p, float reach) const {
    for (NavMeshSurface* s : surfaces_) {
        if (!s->object().active_in_hierarchy() || !s->has_mesh()) continue;
        const float up = 2.0f * s->mesh().settings().agent_height;
        if (s->mesh().nearest_point(p, {reach, up, reach})) return s;
    }
    return nullptr;
}

void NavSystem::after_tasks(World& world) {
    advance(world.time().delta());
}

void NavSystem::advance(float seconds) {
    iterating_ = true;
    // Goes by index and reads size() again each turn: an agent added during a step may reallocate
    // the vector, and it is still reached in this pass.
    for (std::size_t i = 0; i < agents_.size(); ++i)
        if (NavAgent* a = agents_[i]) a->step(seconds);
    iterating_ = false;
    if (dirty_) {
        std::erase(agents_, nullptr);
        dirty_ = false;
    }
}

}  // namespace fr::nav
