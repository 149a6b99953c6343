#pragma once
// SceneObject: a named node of the scene with a transform, a tag, a layer, an active flag and
// components. The World owns every object; objects own their components.
//
// Active flags: active_self() is the object's own flag; active_in_hierarchy() is true when the
// object and all its ancestors are active. Components run (get hooks) only while their own
// `enabled` flag is set and their object is active in hierarchy.
// Finding: get_component<T>() looks on this object, *_in_children depth first with this object
// first, *_in_parent from this object upwards. Inactive objects are skipped unless asked for.
// An object that was created by the scene loader but not yet attached to the world ("staged")
// holds its components without running any hook.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/transform.hpp"

namespace fr {

class World;
namespace detail {
struct PooledCopy;
}

class SceneObject : public EngineObject {
  public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31; out-of-range values are refused (assert, then clamped).
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    /// Activates or deactivates; enable/disable hooks run at once for the whole subtree.
    void set_active(bool active);

    /// True once destroy() was called on it or an ancestor (it still exists until the frame ends).
    bool destroy_pending() const { return destroy_pending_; }
    /// True for objects kept across scene loads (see World::dont_destroy_on_load).
    bool survives_scene_load() const { return survives_scene_load_; }
    /// True for templates kept for spawning copies: never active, never woken.
    bool is_template() const { return is_template_; }

    // --- components ------------------------------------------------------------------------
    /// Adds a component; on a live, active object it is woken and enabled at once.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach_component(std::move(owned));
        return ref;
    }
    /// Adds an already-built component (used by the loader and by registry-made components).
    Component& attach_component(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (c->destroy_pending_ == false)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void get_components(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroy_pending_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        get_components(out);
        return out;
    }
    /// Depth first, this object first; inactive objects only with include_inactive.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->object().get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        get_components(out);
        for (Transform* c : transform_.children())
            c->object().get_components_in_children(out, include_inactive);
    }
    /// Calls f(T&) on each component get_components_in_children would list, in the same order,
    /// without building the list; stops at the first call that returns true (and returns true).
    /// `f` must not add, remove or move objects or components.
    template <class T, class F>
    bool visit_components_in_children(F& f, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return false;
        for (const auto& c : components_)
            if (!c->destroy_pending_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (f(*t)) return true;
        for (Transform* c : transform_.children())
            if (c->object().visit_components_in_children<T>(f, include_inactive)) return true;
        return false;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        get_components_in_children(out, include_inactive);
        return out;
    }
    /// This object, then its ancestors.
    template <class T>
    T* get_component_in_parent(bool include_inactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const SceneObject& o = t->object();
            if (!include_inactive && !o.active_in_hierarchy_) continue;
            if (T* c = o.get_component<T>()) return c;
        }
        return nullptr;
    }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    void hierarchy_changed();

    World* world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // false until the world attaches the object
    bool registered_ = false;           // attached to the world (not staged)
    bool destroy_pending_ = false;
    bool survives_scene_load_ = false;
    bool is_template_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    detail::PooledCopy* pool_entry_ = nullptr;  // set while it belongs to a pooled template copy
    std::uint32_t pool_index_ = 0;              // its place in that copy's pre-order
};

}  // namespace fr

namespace fr {
template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}
}  // namespace fr
