#pragma once
// DelayedDestruction: destroys a scene object a given number of seconds from now, whatever
// happens to it in between (a debris piece, a ragdoll that fell into water).
//
// A delayed step (Task) cannot do this: it belongs to a component and ends when that component's
// object is deactivated, so a removal "in 2 s" would be lost if the object were hidden first.
// This world system keeps the requests itself:
//
//   DelayedDestruction::of(world).destroy_after(ragdoll, 2.0f);
//
// Time: seconds of scaled game time, like a delayed step's wait: a request made at time t is
// carried out in frame step 6 of the first frame after the current one whose scaled time is at
// or past t + seconds (so time scale 0 freezes it); the object is then queued for destruction as
// by World::destroy (it goes at the end of that frame). A second request for the same object
// keeps the earlier time. An object destroyed some other way meanwhile simply drops out.
// Memory: requests live in one reused list with room for a few made with the system, so a
// steady frame, and the first requests in play, allocate nothing. Components that will ask for
// removals prepare the system at scene load (World::prepare_system in prepare_systems).

#include <cstdint>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/world.hpp"
#include "platform/core/world_system.hpp"

namespace fr {

class DelayedDestruction : public WorldSystem {
  public:
    static constexpr std::size_t k_ready_requests = 16;
    explicit DelayedDestruction(World& world) : world_(world) { requests_.reserve(k_ready_requests); }
    static DelayedDestruction& of(World& world) { return world.system<DelayedDestruction>(); }

    /// Queues `object` (and its subtree) for destruction `seconds` of scaled time from now.
    void destroy_after(SceneObject& object, float seconds);
    /// Requests not yet carried out whose object still exists.
    std::size_t pending() const;
    /// Scaled time at which the object's request falls due, or a negative value when none.
    double due_time(const SceneObject& object) const;

    void after_tasks(World& world) override;

  private:
    struct Request {
        Ref<SceneObject> object;
        double due = 0;
        std::uint64_t frame = 0;  // the frame in which it was made: never carried out in it
    };
    World& world_;
    std::vector<Request> requests_;
};

}  // namespace fr
