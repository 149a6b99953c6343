#pragma once
// Component: the base of every behaviour attached to a scene object.
//
// Hooks (all empty by default; only the engine calls them), in the order the World guarantees:
//   wake        once, when the object is first active in hierarchy (own flag not needed);
//               in a newly loaded scene every wake runs before any enable
//   on_enable   each time the component starts running (enabled and object active)
//   start       once, at the start of the next frame after the first enable, before the
//               component's first physics_step or update
//   physics_step  every fixed step (0.02 s of scaled time) while running
//   update      every frame while running;  late_update  after all updates and delayed steps
//   on_disable  each time it stops running (disabled, object deactivated, or destroyed)
//   on_destroy  when destroyed (end of frame), if it was ever woken
//   validate    after level data was filled in, and again whenever it is edited
//   on_trigger_* / on_collision_*  after each physics step, also to disabled components
//   on_tap      when a press went down on this object's collider this frame
//
// Delayed steps: start_task(coroutine()) runs a Task owned by this component; inside it
// `co_await wait(seconds)` waits in scaled game time and `co_await next_frame()` one frame.
// Tasks end when they return, when the component is destroyed or its object deactivated.

#include <string>
#include <typeinfo>

#include "platform/core/ref.hpp"
#include "platform/core/task.hpp"

namespace fr {

class SceneObject;
class Transform;
class World;
class Time;
class Prefs;

namespace random {
class Generator;
}

namespace physics {
class Collider;
struct Collision;
}  // namespace physics

class Component : public EngineObject {
  public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;
    /// The run's preference store and random generator (the world's run context).
    Prefs& prefs() const;
    random::Generator& random() const;

    bool enabled() const { return enabled_; }
    /// Turns the component on or off; enable/disable hooks run at once when that changes
    /// whether it runs.
    void set_enabled(bool enabled);
    /// Enabled, object active in hierarchy, and attached to the world.
    bool is_active_and_enabled() const { return running_; }
    bool destroy_pending() const { return destroy_pending_; }

    /// The registered type name ("Game_Manager"), or the C++ name when not registered.
    std::string type_name() const;

    template <class T>
    T* get_component() const;

    // --- hooks -------------------------------------------------------------------------------
    virtual void wake() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void physics_step() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_destroy() {}
    virtual void validate() {}
    virtual void on_trigger_enter(physics::Collider&) {}
    virtual void on_trigger_stay(physics::Collider&) {}
    virtual void on_trigger_exit(physics::Collider&) {}
    virtual void on_collision_enter(const physics::Collision&) {}
    virtual void on_collision_stay(const physics::Collision&) {}
    virtual void on_collision_exit(const physics::Collision&) {}
    virtual void on_tap() {}
    /// A pooled template copy this component belongs to was destroyed (its hooks ran): bring
    /// the run-time state that is not level data back to what a new component has and return
    /// true to let the copy be reused, or return false (the default) to have it freed. Level
    /// data is copied afresh from the template when the copy is handed out again; wake, enable
    /// and start follow as for a new component. See World (pooled template copies).
    virtual bool reset_for_reuse() { return false; }
    /// The application went to the background (true) or returned to the foreground (false);
    /// see World::set_application_paused.
    virtual void on_application_pause(bool /*paused*/) {}
    /// Called at scene load on every component the scene brings, on hidden objects and templates
    /// too, before any wake: a component makes ready (World::prepare_system) the world systems it
    /// will join when it is switched on, so that joining them in play allocates nothing. Only
    /// that: it must not touch other objects or change what the frame does. It may be called
    /// more than once.
    virtual void prepare_systems() {}

    // --- delayed steps -----------------------------------------------------------------------
    /// Runs the task at once up to its first wait; it then belongs to this component. On an
    /// inactive object the task is refused with a warning (it never runs).
    TaskId start_task(Task task);
    void stop_task(TaskId id);
    void stop_all_tasks();
    /// Awaitable: resumes on the first frame (after this one) whose scaled time is at or past
    /// now + seconds.
    WaitSeconds wait(float seconds) const;
    /// Awaitable: resumes in the next frame.
    NextFrame next_frame() const;

  private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool running_ = false;  // on_enable called and on_disable not yet
    bool woken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool destroy_pending_ = false;
    bool registered_ = false;
};

/// The most derived type of a component (its registered type is looked up by it). A function, so
/// that `typeid(*ptr)` through a smart pointer is never written inside typeid.
inline const std::type_info& dynamic_type(const Component& component) {
    return typeid(component);
}

}  // namespace fr
