#pragma once
// WorldSystem: how engine modules (physics, interface, tweens, audio, drawing, network) plug
// into the frame without the core knowing them.
//
// A module defines a subclass and reaches its one instance per world with
// `world.system<MySystem>()` (made on first use, kept until the world ends). The World calls
// every system's hooks at fixed points of the frame, systems in the order of their first use (one
// made ahead with World::prepare_system counts from its first system<S>(), so preparing a system
// early never moves it in the frame):
//   frame_start      step 1, after input is latched (network polling, audio bookkeeping)
//   simulate         step 3, once per fixed step, after the components' physics_step hooks:
//                    the physics simulation and its contact callbacks
//   tap              step 4, for a press that went down this frame; systems are asked in
//                    descending tap_priority() (interface before colliders) until one takes it
//   after_tasks      step 6, after delayed steps (tweens)
//   after_late_update step 7 ends (animation poses, audio listener)
//   draw             step 8 (window only)
//   end_of_frame     step 9, after queued destructions and before a scene load
//   object_destroyed every object about to be freed (drop references to it)
//   scene_unloading / scene_loaded around a scene change

#include "platform/math/vec.hpp"

namespace fr {

class World;
class SceneObject;

class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void frame_start(World&) {}
    virtual void simulate(World&, float /*step_seconds*/) {}
    virtual int tap_priority() const { return 0; }
    /// Returns true when the press was taken (later systems do not see it).
    virtual bool tap(World&, Vec2 /*screen_pixels*/) { return false; }
    virtual void after_tasks(World&) {}
    virtual void after_late_update(World&) {}
    virtual void draw(World&) {}
    virtual void end_of_frame(World&) {}
    virtual void object_destroyed(World&, SceneObject&) {}
    virtual void scene_unloading(World&) {}
    virtual void scene_loaded(World&) {}
};

}  // namespace fr
