#pragma once
// World: the scene, its objects and the frame loop.
//
// The World owns every scene object (and through them every component), the clock, the input
// state of the frame, the delayed-step scheduler, the engine systems of other modules and the
// scene management. It runs in a run context (run_context.hpp: the preference store, the random
// generator, the assets folder, run-wide state of higher modules), the application's or, when
// made without one, a fresh one of its own. One World runs on one thread.
//
// A frame (step_frame), in this order:
//   1. input latched; systems' frame_start
//   2. pending starts (components enabled since the last flush, in enable order)
//   3. physics: scaled frame time fills an accumulator; for each whole fixed step (at most
//      Time::max_steps_per_frame): every running component's physics_step, then the systems'
//      simulate (simulation + contact callbacks). Time scale 0 runs no step.
//   4. taps: a press that went down this frame goes to the systems' tap hooks
//   5. update of running components
//   6. delayed steps whose wait has ended; then systems' after_tasks (tweens)
//   7. late_update of running components; systems' after_late_update
//   8. systems' draw
//   9. end of frame: queued destructions (on_disable, on_destroy, then freed), systems'
//      end_of_frame, the run's preference store flushed (one write for all of the frame's
//      changes), then a requested scene load.
// Components enabled during a frame first run (start, then their hooks) in the next frame.
// Components added in the middle of a phase are not called in that phase.
//
// Scene load: every object of the old scene except the survivors is destroyed (hooks as for a
// destroy), the new scene's objects are created, every new component on an active object is
// woken, then every running one enabled; starts come at the next frame's step 2. Each load
// reports "scene load <Name>" on the scene trace and flushes the preference store. Going to the
// background (set_application_paused(true)) and quit() flush it too.
//
// Copies of templates are pooled. A copy that instantiate() made from a template (an effect, a
// pickup spawned in play) is, when destroyed as a whole, kept instead of freed once its hooks ran
// (disable, destroy, systems told), provided every one of its components agrees
// (Component::reset_for_reuse); the next instantiate() of that template hands it out again with
// the template's level data copied afresh, new instance ids, and wake, enable and start as for a
// new copy. Refs to the old copy read as absent, as after any destroy. A copy whose tree changed
// (a component added or destroyed, a part destroyed or moved out, an object put under it, kept
// across scene loads) is freed as usual. A scene load empties the pool. prewarm() makes copies
// ready ahead of play, with room for them in the world's lists (objects, roots, components), so
// that even the first spawns allocate nothing and move no list. Together with the scratch
// lists of activation and destruction, spawning and destroying pooled copies, setting objects
// active and destroying objects allocate nothing in steady play.

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/task.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world_system.hpp"

namespace fr {

class SceneLibrary;
class TypeRegistry;

namespace detail {
/// A pooled copy of a template (see the top of this header); World's own bookkeeping.
struct PooledCopy {
    const SceneObject* original = nullptr;                             // the template (sub)tree
    std::vector<std::pair<SceneObject*, const SceneObject*>> objects;  // copy, original; pre-order
    std::vector<std::pair<Component*, const Component*>> components;   // copy, original
    std::vector<std::unique_ptr<SceneObject>> parked;                  // by index, while it waits
    std::size_t parked_count = 0;
    bool in_use = true;      // live in the scene
    bool returning = false;  // destroyed whole this frame: free_dead parks it
};
}  // namespace detail

/// The scene shown now: build index (−1 when not from the build list), name, sky material.
struct ActiveScene {
    int build_index = -1;
    std::string name;
    std::string path;          // scene file, relative to the assets folder
    std::string sky_material;  // asset path of the sky material; the renderer resolves it
};

/// Settings the game asks of the application; the window honours them, headless runs record them.
struct AppSettings {
    int target_frame_rate = -1;  // -1: platform default
    bool keep_screen_awake = false;
    bool quit_requested = false;
    bool debug_tools = false;  // the developer's tools are on (the app's --debug); off in the shipped game
};

class World {
  public:
    /// A world in a fresh run context of its own.
    World();
    /// A world in the application's run context (not owned; it must outlive the world).
    explicit World(RunContext& run);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -------------------------------------------------------------------------------
    /// Creates an active, empty object at the origin (a root, or a child of `parent`).
    SceneObject& create_object(std::string name, Transform* parent = nullptr);
    /// Queues the object (and its subtree) for destruction at the end of this frame.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    /// Keeps this object across scene loads; a child is first moved to the root (world pose kept).
    void dont_destroy_on_load(SceneObject& object);
    /// Copies an object tree: registered level-data fields are copied, references into the
    /// copied tree point at the copy. The copy is active like its original (a template's copy is
    /// active) and is woken and enabled at once. Name: original name + "(Clone)".
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
    /// Makes copies of a template ready in its pool until `count` wait there (never woken until
    /// handed out); does nothing for an object that is not a template or whose copies cannot be
    /// pooled.
    void prewarm(const SceneObject& original, int count);
    /// Copies of `original` waiting in its pool.
    std::size_t pooled_copies(const SceneObject& original) const;
    /// Keeps an object as a template (never active, never woken, not found by scene queries).
    SceneObject& add_template(std::unique_ptr<SceneObject> object);
    /// Attaches objects built by the scene loader (roots and descendants, in file order): all are
    /// registered, then every component on an active object is woken, then enabled.
    void attach_loaded(std::vector<std::unique_ptr<SceneObject>> objects);

    // --- finding (scene order: roots in order, each depth first) ------------------------------
    const std::vector<Transform*>& roots() const { return roots_; }
    /// First active object with this name (a path "a/b" looks from a root down).
    SceneObject* find_object(std::string_view name_or_path) const;
    SceneObject* find_object_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_objects_with_tag(std::string_view tag) const;
    template <class T>
    T* find_component(bool include_inactive = false) const {
        for (Transform* r : roots_)
            if (T* t = r->object().get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void find_components(std::vector<T*>& out, bool include_inactive = false) const {
        for (Transform* r : roots_) r->object().get_components_in_children(out, include_inactive);
    }
    /// find_components without the list, for lookups on every press or frame: f(T&) in the same
    /// order, stopping at the first call that returns true; true when one did.
    template <class T, class F>
    bool visit_components(F&& f, bool include_inactive = false) const {
        for (Transform* r : roots_)
            if (r->object().visit_components_in_children<T>(f, include_inactive)) return true;
        return false;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        find_components(out, include_inactive);
        return out;
    }
    /// Each template tree's root (what add_template keeps), in the order they were added: for
    /// caches that look ahead at what play can spawn. Scene queries never find these.
    template <class F>
    void for_each_template(F&& f) const {
        for (const auto& t : templates_) f(*t);
    }
    /// Every object of the scene (not templates), in creation order.
    std::size_t object_count() const { return objects_.size(); }
    template <class F>
    void for_each_object(F&& f) const {
        for (const auto& o : objects_) f(*o);
    }

    /// The run this world belongs to: preferences, random numbers, folders, run-wide slots.
    RunContext& run() const { return *run_; }

    // --- frame ---------------------------------------------------------------------------------
    /// Runs one frame of `frame_seconds` (unscaled) through steps 1–9.
    void step_frame(float frame_seconds);
    const Time& time() const { return time_; }
    void set_time_scale(float scale) { time_.set_time_scale(scale); }
    /// Seconds of scaled time per physics step (default Time::k_fixed_step). Positive values
    /// only (assert, then the default); the cap on steps per frame follows the new length.
    void set_fixed_step(float seconds);
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    TaskScheduler& tasks() { return tasks_; }
    AppSettings& app() { return app_; }
    const AppSettings& app() const { return app_; }
    /// Asks the application to end after this frame; the preference store is flushed at once.
    void quit();
    /// The application went to the background (true: minimised, another app in front) or came
    /// back (false). Each change calls on_application_pause on every running component at once,
    /// in scene order; telling the state it already has does nothing. The window driver calls it
    /// from its event pump (frame step 1); headless runs never pause unless their input script
    /// says so.
    void set_application_paused(bool paused);
    bool application_paused() const { return application_paused_; }
    /// Hears each change of the paused state before the components do (the input recorder);
    /// nullptr stops it. One observer.
    void set_pause_observer(std::function<void(bool)> observer) { pause_observer_ = std::move(observer); }

    /// The world's one system S, made on first use. Systems run their frame hooks in the order
    /// of their first use here (see world_system.hpp); a prepared one joins the frame now.
    template <class S>
    S& system() {
        const std::type_index type(typeid(S));
        for (auto& e : systems_)
            if (e.type == type) return static_cast<S&>(*e.system);
        for (std::size_t i = 0; i < prepared_systems_.size(); ++i)
            if (prepared_systems_[i].type == type) {
                // Room was made when it was prepared: joining moves no list.
                systems_.push_back(std::move(prepared_systems_[i]));
                prepared_systems_.erase(prepared_systems_.begin() + static_cast<std::ptrdiff_t>(i));
                return static_cast<S&>(*systems_.back().system);
            }
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        systems_.push_back({type, std::move(owned)});
        make_room_for_prepared_systems();
        return ref;
    }
    /// Makes system S ahead of its first use without letting it into the frame: it runs no hook
    /// (not even object_destroyed or scene_loaded) until its first system<S>(), where it joins
    /// the frame in that place of the order, exactly as if it were made then. Loading a scene
    /// has its components prepare the systems they will need (Component::prepare_systems), so
    /// the first effect or removal in play allocates nothing. The system made already (joined or
    /// prepared) is returned as it is.
    template <class S>
    S& prepare_system() {
        const std::type_index type(typeid(S));
        for (auto& e : systems_)
            if (e.type == type) return static_cast<S&>(*e.system);
        for (auto& e : prepared_systems_)
            if (e.type == type) return static_cast<S&>(*e.system);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        prepared_systems_.push_back({type, std::move(owned)});
        make_room_for_prepared_systems();
        return ref;
    }
    /// The system S when it has joined the frame (prepared ones are not found), else nullptr.
    template <class S>
    S* find_system() const {
        for (auto& e : systems_)
            if (e.type == std::type_index(typeid(S))) return static_cast<S*>(e.system.get());
        return nullptr;
    }
    /// True while S is made ready by prepare_system and has not joined the frame yet.
    template <class S>
    bool system_prepared() const {
        for (auto& e : prepared_systems_)
            if (e.type == std::type_index(typeid(S))) return true;
        return false;
    }

    /// The registry instantiate() copies fields with (default: TypeRegistry::global()).
    const TypeRegistry& registry() const { return *registry_; }
    void set_registry(const TypeRegistry& registry) { registry_ = &registry; }

    // --- scenes --------------------------------------------------------------------------------
    /// The build list and the loader; the app sets it once (tests may leave it empty). The
    /// library's registry becomes the world's registry.
    void set_scene_library(std::shared_ptr<SceneLibrary> library);
    SceneLibrary* scene_library() const { return library_.get(); }
    /// Requests a scene by build index or name; it replaces the scene at the end of this frame.
    /// An unknown index or name is an error logged at once; the request is ignored.
    void load_scene(int build_index);
    void load_scene(std::string_view name);
    /// Loads at once (before the first frame); false with an error logged when it fails.
    bool load_scene_now(int build_index);
    bool load_scene_now(std::string_view name);
    const ActiveScene& active_scene() const { return scene_; }
    ActiveScene& active_scene() { return scene_; }
    bool scene_load_pending() const { return pending_scene_ >= 0; }

    // --- internal: called by SceneObject and Component ---------------------------------------
    void component_attached(Component& c);
    void activation_changed(SceneObject& o);
    void component_enabled_changed(Component& c);
    void object_reparented(SceneObject& o);

  private:
    explicit World(RunContext* run);

    static constexpr std::size_t k_ready_ref_blocks = 256;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<WorldSystem> system;
    };

    void register_object(SceneObject& o);
    void refresh_activation(SceneObject& root, std::vector<SceneObject*>& changed);
    void refresh_activation_walk(SceneObject& o, bool above_active, std::vector<SceneObject*>& changed);
    /// Wakes, then enables, objects[begin, end) (indices: hooks may append to the same list).
    void wake_and_enable(const std::vector<SceneObject*>& objects, std::size_t begin, std::size_t end);
    /// Registers objects_[first..] (just appended) and wakes and enables them.
    void attach_appended(std::size_t first);
    void collect_subtree(SceneObject& o, std::vector<SceneObject*>& out);
    void mark_destroy_pending(SceneObject& o);
    // Pool of template copies (instantiate.cpp).
    detail::PooledCopy* waiting_copy(const SceneObject& original) const;
    struct BuiltCopy {
        std::vector<std::unique_ptr<SceneObject>> built;                   // pre-order
        std::vector<std::pair<SceneObject*, const SceneObject*>> objects;  // copy, original
        std::vector<std::pair<Component*, const Component*>> components;   // copy, original
    };
    /// Builds a copy of the tree (not attached): objects, components and their level data.
    SceneObject& build_copy(const SceneObject& original, BuiltCopy& out);
    detail::PooledCopy* make_pool_entry(const SceneObject& original, const BuiltCopy& copy);
    SceneObject& reuse_copy(detail::PooledCopy& e, Vec3 position, Quat rotation, Transform* parent);
    /// destroy_now of a pooled copy's object: the copy returns to its pool, or leaves it.
    void pool_on_destroy(SceneObject& root, std::size_t begin, std::size_t end);
    /// The copy leaves its pool: its objects become ordinary objects.
    void unpool(detail::PooledCopy* e);
    /// free_dead of an object of a returning copy: parked; true when it was taken.
    bool park(std::unique_ptr<SceneObject>& o);
    void clear_pool();
    /// Grows the lists a copy joins when handed out (objects, roots, components, pending
    /// starts) so that every waiting copy fits at once.
    void make_room_for_waiting_copies();
    void update_running(Component& c);
    void run_pending_starts();
    void run_physics(float scaled_seconds);
    void route_taps();
    /// Grows the system and tap lists so that every prepared system can join without moving them.
    void make_room_for_prepared_systems();
    /// Component::prepare_systems of every component on `o` (not its children).
    static void prepare_systems_of(SceneObject& o);
    template <class Hook>
    void for_each_running(Hook hook);
    void flush_destructions();
    void destroy_now(SceneObject& o);
    void destroy_component_now(Component& c);
    void free_dead();
    bool replace_scene(int build_index);

    std::unique_ptr<RunContext> own_run_;  // first member: it outlives everything else here
    RunContext* run_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // dispatch order (attach order); nullptr = freed
    std::vector<Component*> pending_starts_;
    std::vector<EngineObject*> destroy_queue_;
    std::vector<EngineObject*> destroy_batch_;
    std::vector<SystemEntry> systems_;           // in the frame, in the order of first use
    std::vector<SystemEntry> prepared_systems_;  // made ahead, not in the frame yet
    std::vector<WorldSystem*> tap_order_;
    // Scratch lists reused by every activation change and destruction (stacked: a nested use
    // appends after its caller's part and trims back to it).
    std::vector<SceneObject*> scratch_changed_;
    std::vector<SceneObject*> scratch_activated_;
    std::vector<SceneObject*> scratch_doomed_;
    std::vector<std::unique_ptr<detail::PooledCopy>> pool_;
    std::vector<const SceneObject*> unpoolable_;  // templates whose copies refused reuse
    Time time_;
    Input input_;
    TaskScheduler tasks_;
    bool application_paused_ = false;
    std::function<void(bool)> pause_observer_;
    AppSettings app_;
    ActiveScene scene_;
    std::shared_ptr<SceneLibrary> library_;
    const TypeRegistry* registry_;
    int pending_scene_ = -1;
    bool components_dirty_ = false;
    bool objects_dirty_ = false;
};

}  // namespace fr
