#pragma once
// NavAgent: walks its object over a navigation mesh to a destination set at run time.
//
//   agent.set_destination(place.transform().position());
//
// The agent plans a path on its surface's mesh (nav_mesh_surface.hpp explains which) and then,
// every frame in frame step 6 (nav_system.hpp), steers towards the next corner of the path: its
// velocity turns and changes speed by at most `acceleration` m/s² towards `speed` m/s along the
// ground; with `autoBraking` it slows down so as to stop at the end. It arrives when the path's
// remaining length is within `stoppingDistance` (or at the end itself when that is 0) and stops
// there; it never overshoots the stopping point. With `updateRotation` it turns its object
// towards where it walks at up to `angularSpeed` degrees per second (about the world up axis).
// The object stands on the mesh surface, raised by `baseOffset` metres.
//
// Reachability: a destination off the mesh or in a part the agent cannot reach is reported once
// by a warning naming the agent and both points, and the agent walks to the nearest point it can
// reach instead. Setting the same destination again does not warn again. An agent that is not on
// any mesh warns once and stands still. Code that moves the object itself (a teleport) is
// noticed: the agent plans again from where it was put.
// Time: scaled time; time scale 0 stops it. Units: metres, seconds, degrees.
//
// Level data: speed (3.5), acceleration (8), angularSpeed (120), stoppingDistance (0),
// autoBraking (true), updateRotation (true), baseOffset (0), surface (optional reference to a
// NavMeshSurface), destination (optional object to walk to when the agent starts).
// Operations level data may call: SetDestinationObject (object), Stop, Resume, ResetPath.

#include <cstdint>
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"
#include "platform/nav/nav_mesh.hpp"

namespace fr::nav {

class NavMeshSurface;

class NavAgent : public Component {
  public:
    // Level data
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angular_speed = 120.0f;
    float stopping_distance = 0.0f;
    bool auto_braking = true;
    bool update_rotation = true;
    float base_offset = 0.0f;
    Ref<NavMeshSurface> surface;
    Ref<SceneObject> destination_;

    NavAgent();
    ~NavAgent() override;
    static void describe(TypeInfo<NavAgent>& t);

    void start() override;
    void on_enable() override;
    void on_disable() override;

    /// Walks to `point` (world). False when the agent has no mesh to walk on right now (it keeps
    /// the destination and plans once a mesh is there).
    bool set_destination(Vec3 point);
    /// Stands still, keeping the path (resume() walks on).
    void stop();
    void resume();
    bool is_stopped() const { return stopped_; }
    /// Forgets the destination and stops.
    void reset_path();
    /// Puts the agent at `point` (snapped to the mesh) and forgets its path.
    bool warp(Vec3 point);

    bool has_destination() const { return has_destination_; }
    Vec3 destination() const { return destination_point_; }
    /// Where the current path ends: the destination, or the nearest reachable point.
    Vec3 path_end() const;
    bool has_path() const;
    /// The path ends short of the destination (it was out of reach).
    bool path_is_partial() const { return partial_; }
    /// Arrived at the end of the path (within the stopping distance) and standing.
    bool arrived() const { return arrived_; }
    /// Metres along the path still to walk (0 without a path).
    float remaining_distance() const { return remaining_; }
    /// World velocity, metres per second.
    Vec3 velocity() const { return velocity_; }

    /// Frame step 6: one step of `seconds`.
    void step(float seconds);

  private:
    void op_set_destination_object(SceneObject* target);
    void op_stop() { stop(); }
    void op_resume() { resume(); }
    void op_reset_path() { reset_path(); }
    NavMeshSurface* find_surface();
    bool plan();
    void arrive(Vec3 at);
    Vec3 ground_position() const;

    NavPath path_;
    Ref<NavMeshSurface> planned_on_;
    Vec3 destination_point_;
    Vec3 velocity_;
    Vec3 last_written_;
    Vec3 warned_for_;
    float remaining_ = 0;
    bool has_destination_ = false;
    bool needs_plan_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool partial_ = false;
    bool warned_unreachable_ = false;
    bool warned_off_mesh_ = false;
    bool warned_no_surface_ = false;
};

}  // namespace fr::nav
