#include "platform/core/world.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/type_registry.hpp"

// Sections: objects and components · activation and enabling · frame · destruction · scenes

namespace fr {

World::World() : World(nullptr) {}

World::World(RunContext& run) : World(&run) {}

World::World(RunContext* run)
    : own_run_(run ? nullptr : std::make_unique<RunContext>()),
      run_(run ? run : own_run_.get()),
      tasks_(*this),
      registry_(&TypeRegistry::global()) {
    objects_.reserve(256);
    components_.reserve(1024);
    // Room for the destructions and activation changes of a busy frame, and Ref blocks and
    // delayed-step frames ready, so the first pickups and matches of a level allocate nothing.
    destroy_queue_.reserve(64);
    destroy_batch_.reserve(64);
    scratch_changed_.reserve(64);
    scratch_activated_.reserve(64);
    scratch_doomed_.reserve(64);
    detail::RefBlock::reserve(k_ready_ref_blocks);
    TaskPromise::reserve_frames();
}

World::~World() {
    // Tasks first (their frames may hold Refs), then hooks-free teardown of every object.
    tasks_.clear();
    for (auto& o : objects_)
        for (auto& c : o->components_) c->registered_ = false;
    pool_.clear();
    roots_.clear();
    components_.clear();
    objects_.clear();
    templates_.clear();
    systems_.clear();
    prepared_systems_.clear();
}

// ---------------------------------------------------------------- objects and components

SceneObject& World::create_object(std::string name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    objects_.push_back(std::move(owned));
    if (parent) {
        if (parent->object().pool_entry_) unpool(parent->object().pool_entry_);  // its tree grows
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    register_object(o);
    const std::size_t base = scratch_changed_.size();
    refresh_activation(o, scratch_changed_);
    scratch_changed_.resize(base);
    return o;
}

void World::register_object(SceneObject& o) {
    o.registered_ = true;
    if (!o.transform_.parent_) roots_.push_back(&o.transform_);
    for (auto& c : o.components_) {
        c->registered_ = true;
        components_.push_back(c.get());
    }
}

void World::attach_loaded(std::vector<std::unique_ptr<SceneObject>> objects) {
    // Hidden objects too: a ragdoll or effect switched on in play then finds its systems ready.
    for (auto& owned : objects) prepare_systems_of(*owned);
    const std::size_t first = objects_.size();
    for (auto& owned : objects) objects_.push_back(std::move(owned));
    attach_appended(first);
}

void World::attach_appended(std::size_t first) {
    const std::size_t base = scratch_activated_.size();
    for (std::size_t i = first; i < objects_.size(); ++i) scratch_activated_.push_back(objects_[i].get());
    const std::size_t end = scratch_activated_.size();
    for (std::size_t i = base; i < end; ++i) register_object(*scratch_activated_[i]);
    for (std::size_t i = base; i < end; ++i) {
        SceneObject* o = scratch_activated_[i];
        const SceneObject* parent = o->transform_.parent_ ? &o->transform_.parent_->object() : nullptr;
        o->active_in_hierarchy_ = o->active_self_ && (!parent || parent->active_in_hierarchy_);
    }
    wake_and_enable(scratch_activated_, base, end);
    scratch_activated_.resize(base);
}

void World::component_attached(Component& c) {
    SceneObject& o = *c.object_;
    if (!o.registered_) return;                // staged: the loader attaches it later
    if (o.pool_entry_) unpool(o.pool_entry_);  // no longer the template's shape
    c.registered_ = true;
    components_.push_back(&c);
    if (o.active_in_hierarchy_) {
        c.woken_ = true;
        c.wake();
        update_running(c);
    }
}

SceneObject& World::add_template(std::unique_ptr<SceneObject> object) {
    SceneObject& o = *object;
    std::function<void(SceneObject&)> mark = [&](SceneObject& x) {
        // The loader adds a template's parts one by one as well: each prepares once.
        if (!x.is_template_) prepare_systems_of(x);
        x.is_template_ = true;
        x.active_in_hierarchy_ = false;
        for (Transform* c : x.transform_.children_) mark(c->object());
    };
    mark(o);
    templates_.push_back(std::move(object));
    return o;
}

void World::dont_destroy_on_load(SceneObject& object) {
    if (object.pool_entry_) unpool(object.pool_entry_);
    // Only the object itself survives: marking a child must not keep its whole root (a sound player
    // placed under the level controller would keep a second level controller alive after a reload).
    // The child first becomes a root of its own, where it is in the world now.
    if (object.transform_.parent() != nullptr) {
        object.transform_.set_parent(nullptr, true);
        log::info("'" + object.name_ +
                  "' is kept across scene loads, so it was moved to the root of the scene (its world pose is "
                  "kept)");
    }
    object.survives_scene_load_ = true;
}

SceneObject* World::find_object(std::string_view name_or_path) const {
    auto slash = name_or_path.find('/');
    std::string_view head = name_or_path.substr(0, slash);
    for (Transform* r : roots_) {
        SceneObject& o = r->object();
        if (slash != std::string_view::npos) {
            if (o.name_ != head) continue;
            Transform* t = r->find(name_or_path.substr(slash + 1));
            if (t && t->object().active_in_hierarchy_) return &t->object();
            continue;
        }
        // Depth first through the active part of the tree.
        std::vector<Transform*> stack{r};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            SceneObject& x = t->object();
            if (!x.active_in_hierarchy_) continue;
            if (x.name_ == name_or_path) return &x;
            for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::find_objects_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    std::function<void(Transform&)> walk = [&](Transform& t) {
        SceneObject& x = t.object();
        if (!x.active_in_hierarchy_) return;
        if (x.tag_ == tag) out.push_back(&x);
        for (Transform* c : t.children_) walk(*c);
    };
    for (Transform* r : roots_) walk(*r);
    return out;
}

SceneObject* World::find_object_with_tag(std::string_view tag) const {
    auto all = find_objects_with_tag(tag);
    return all.empty() ? nullptr : all.front();
}

void World::object_reparented(SceneObject& o) {
    if (!o.registered_) return;
    if (o.pool_entry_) unpool(o.pool_entry_);
    if (Transform* p = o.transform_.parent_; p && p->object().pool_entry_) unpool(p->object().pool_entry_);
    auto it = std::find(roots_.begin(), roots_.end(), &o.transform_);
    if (o.transform_.parent_ && it != roots_.end()) roots_.erase(it);
    if (!o.transform_.parent_ && it == roots_.end()) roots_.push_back(&o.transform_);
    activation_changed(o);
}

// ---------------------------------------------------------------- activation and enabling

void World::refresh_activation(SceneObject& root, std::vector<SceneObject*>& changed) {
    const Transform* parent = root.transform_.parent_;
    bool parent_active = parent ? parent->object().active_in_hierarchy_ : true;
    refresh_activation_walk(root, parent_active, changed);
}

void World::refresh_activation_walk(SceneObject& o, bool above_active, std::vector<SceneObject*>& changed) {
    bool now = o.registered_ && !o.is_template_ && above_active && o.active_self_;
    if (now != o.active_in_hierarchy_) {
        o.active_in_hierarchy_ = now;
        changed.push_back(&o);
    }
    for (Transform* c : o.transform_.children_) refresh_activation_walk(c->object(), now, changed);
}

void World::activation_changed(SceneObject& o) {
    if (!o.registered_) return;
    // Both lists are the world's scratch lists (no allocation once they have grown); hooks may
    // change activation again, which appends after this call's part, by index.
    const std::size_t changed_base = scratch_changed_.size();
    refresh_activation(o, scratch_changed_);
    const std::size_t changed_end = scratch_changed_.size();
    const std::size_t activated_base = scratch_activated_.size();
    for (std::size_t i = changed_base; i < changed_end; ++i) {
        SceneObject* x = scratch_changed_[i];
        if (x->active_in_hierarchy_) {
            scratch_activated_.push_back(x);
        } else {
            for (auto& c : x->components_) {
                update_running(*c);
                tasks_.stop_owner(*c);
            }
        }
    }
    scratch_changed_.resize(changed_base);
    wake_and_enable(scratch_activated_, activated_base, scratch_activated_.size());
    scratch_activated_.resize(activated_base);
}

void World::wake_and_enable(const std::vector<SceneObject*>& objects, std::size_t begin, std::size_t end) {
    // All wakes first, then all enables, so a component's on_enable may rely on every other
    // newly active component having woken.
    for (std::size_t k = begin; k < end; ++k) {
        SceneObject* o = objects[k];
        if (!o->active_in_hierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.woken_ && !c.destroy_pending_ && c.registered_) {
                c.woken_ = true;
                c.wake();
            }
        }
    }
    for (std::size_t k = begin; k < end; ++k) {
        SceneObject* o = objects[k];
        for (std::size_t i = 0; i < o->components_.size(); ++i) update_running(*o->components_[i]);
    }
}

void World::component_enabled_changed(Component& c) {
    update_running(c);
}

void World::update_running(Component& c) {
    const SceneObject& o = *c.object_;
    bool want = c.registered_ && c.woken_ && c.enabled_ && o.active_in_hierarchy_ && !c.destroy_pending_;
    if (want == c.running_) return;
    c.running_ = want;
    if (want) {
        if (!c.started_ && !c.start_queued_) {
            c.start_queued_ = true;
            pending_starts_.push_back(&c);
        }
        c.on_enable();
    } else {
        c.on_disable();
    }
}

// ---------------------------------------------------------------- frame

template <class Hook>
void World::for_each_running(Hook hook) {
    // Index loop: hooks may add components (appended, not yet started, so skipped).
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->running_ && c->started_) hook(*c);
    }
}

void World::set_application_paused(bool paused) {
    if (paused == application_paused_) return;
    application_paused_ = paused;
    if (pause_observer_) pause_observer_(paused);
    // Index loop, as for the frame hooks: a handler may add components (they hear the next change).
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->running_) c->on_application_pause(paused);
    }
    // A phone may end a background app without warning: what the player earned (and what the
    // pause handlers just saved) goes to disk now.
    if (paused) run_->flush_prefs();
}

void World::quit() {
    app_.quit_requested = true;
    run_->flush_prefs();
}

void World::run_pending_starts() {
    // Starts may enable further components; those start in this same flush.
    for (std::size_t i = 0; i < pending_starts_.size(); ++i) {
        Component* c = pending_starts_[i];
        if (!c) continue;
        c->start_queued_ = false;
        if (c->started_ || !c->running_) continue;  // disabled again before its start
        c->started_ = true;
        c->start();
    }
    pending_starts_.clear();
}

void World::set_fixed_step(float seconds) {
    assert(seconds > 0 && "a physics step must last longer than 0 s");
    time_.fixed_delta_ = seconds > 0 ? seconds : Time::k_fixed_step;
}

void World::run_physics(float scaled_seconds) {
    if (time_.time_scale_ <= 0.0f) return;
    time_.accumulator_ += scaled_seconds;
    const double step = time_.fixed_delta_;
    const int max_steps = time_.max_steps_per_frame();
    int steps = 0;
    // A tiny tolerance keeps 0.02 worth of float frames from missing a step by rounding.
    while (time_.accumulator_ + 1e-9 >= step && steps < max_steps) {
        time_.accumulator_ -= step;
        time_.fixed_time_ += step;
        time_.in_physics_ = true;
        for_each_running([](Component& c) { c.physics_step(); });
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i].system->simulate(*this, time_.fixed_delta_);
        time_.in_physics_ = false;
        ++steps;
    }
    if (steps == max_steps && time_.accumulator_ >= step)
        time_.accumulator_ = 0;  // drop what we can't catch up
    if (time_.accumulator_ < 0) time_.accumulator_ = 0;
}

void World::prepare_systems_of(SceneObject& o) {
    for (auto& c : o.components_) c->prepare_systems();
}

void World::make_room_for_prepared_systems() {
    const std::size_t all = systems_.size() + prepared_systems_.size();
    if (systems_.capacity() < all) systems_.reserve(all);
    if (tap_order_.capacity() < all) tap_order_.reserve(all);
}

void World::route_taps() {
    if (!input_.pointer_down()) return;
    if (tap_order_.size() != systems_.size()) {
        // Descending priority; equal priorities keep the order of first use. An insertion sort in
        // place (the list is a handful long) keeps a system joining in play from allocating.
        tap_order_.clear();
        for (auto& e : systems_) tap_order_.push_back(e.system.get());
        for (std::size_t i = 1; i < tap_order_.size(); ++i) {
            WorldSystem* s = tap_order_[i];
            std::size_t j = i;
            for (; j > 0 && tap_order_[j - 1]->tap_priority() < s->tap_priority(); --j)
                tap_order_[j] = tap_order_[j - 1];
            tap_order_[j] = s;
        }
    }
    for (WorldSystem* s : tap_order_)
        if (s->tap(*this, input_.pointer_position())) return;
}

void World::step_frame(float frame_seconds) {
    assert(frame_seconds >= 0 && "frame time must not be negative");
    if (frame_seconds < 0) frame_seconds = 0;
    ++time_.frame_count_;
    time_.unscaled_delta_ = frame_seconds;
    time_.delta_ = frame_seconds * time_.time_scale_;
    time_.unscaled_time_ += frame_seconds;
    time_.time_ += time_.delta_;

    input_.begin_frame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->frame_start(*this);
    run_pending_starts();
    run_physics(time_.delta_);
    route_taps();
    for_each_running([](Component& c) { c.update(); });
    tasks_.resume_ready();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->after_tasks(*this);
    for_each_running([](Component& c) { c.late_update(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->after_late_update(*this);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->draw(*this);
    flush_destructions();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->end_of_frame(*this);
    // Every preference change of the frame goes to disk in one write.
    run_->flush_prefs();
    if (pending_scene_ >= 0) {
        int index = pending_scene_;
        pending_scene_ = -1;
        replace_scene(index);
    }
}

// ---------------------------------------------------------------- destruction

void World::mark_destroy_pending(SceneObject& o) {
    o.destroy_pending_ = true;
    for (Transform* c : o.transform_.children_) mark_destroy_pending(c->object());
}

void World::destroy(SceneObject& object) {
    if (object.destroy_pending_) return;
    mark_destroy_pending(object);
    destroy_queue_.push_back(&object);
}

void World::collect_subtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform_.children_) collect_subtree(c->object(), out);
}

void World::destroy(Component& component) {
    if (component.destroy_pending_) return;
    component.destroy_pending_ = true;
    destroy_queue_.push_back(&component);
}

void World::flush_destructions() {
    // Hooks may queue more destructions; keep going until the queue is empty.
    while (!destroy_queue_.empty()) {
        destroy_batch_.swap(destroy_queue_);
        for (EngineObject* e : destroy_batch_) {
            if (auto* o = dynamic_cast<SceneObject*>(e))
                destroy_now(*o);
            else if (auto* c = dynamic_cast<Component*>(e))
                destroy_component_now(*c);
        }
        destroy_batch_.clear();
    }
    free_dead();
}

void World::destroy_component_now(Component& c) {
    if (!c.registered_) return;  // already torn down with its object
    if (c.running_) {
        c.running_ = false;
        c.on_disable();
    }
    tasks_.stop_owner(c);
    if (c.woken_) c.on_destroy();
    c.registered_ = false;
    if (c.object_->pool_entry_) unpool(c.object_->pool_entry_);  // no longer the template's shape
    auto it = std::find(components_.begin(), components_.end(), &c);
    if (it != components_.end()) *it = nullptr;
    for (auto& p : pending_starts_)
        if (p == &c) p = nullptr;
    components_dirty_ = true;
    auto& list = c.object_->components_;
    for (auto li = list.begin(); li != list.end(); ++li) {
        if (li->get() == &c) {
            std::unique_ptr<Component> doomed = std::move(*li);
            list.erase(li);
            break;  // freed here, after its hooks
        }
    }
}

void World::destroy_now(SceneObject& root) {
    if (!root.registered_) return;
    // Collect the subtree depth first, then run every component's hooks before freeing any. The
    // list is the world's scratch list, used by index (a hook may load a scene, which appends).
    const std::size_t begin = scratch_doomed_.size();
    collect_subtree(root, scratch_doomed_);
    const std::size_t end = scratch_doomed_.size();
    for (std::size_t k = begin; k < end; ++k)
        for (auto& c : scratch_doomed_[k]->components_)
            if (c->running_) {
                c->running_ = false;
                c->on_disable();
            }
    for (std::size_t k = begin; k < end; ++k)
        for (auto& c : scratch_doomed_[k]->components_) {
            tasks_.stop_owner(*c);
            if (c->woken_ && c->registered_) c->on_destroy();
        }
    for (std::size_t i = 0; i < systems_.size(); ++i)
        for (std::size_t k = begin; k < end; ++k)
            systems_[i].system->object_destroyed(*this, *scratch_doomed_[k]);
    pool_on_destroy(root, begin, end);
    for (std::size_t k = begin; k < end; ++k) {
        SceneObject* o = scratch_doomed_[k];
        for (auto& c : o->components_) {
            c->registered_ = false;
            auto it = std::find(components_.begin(), components_.end(), c.get());
            if (it != components_.end()) *it = nullptr;
            for (auto& p : pending_starts_)
                if (p == c.get()) p = nullptr;
        }
        o->registered_ = false;
        o->active_in_hierarchy_ = false;
    }
    scratch_doomed_.resize(begin);
    if (Transform* parent = root.transform_.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &root.transform_));
        root.transform_.parent_ = nullptr;
    } else {
        auto it = std::find(roots_.begin(), roots_.end(), &root.transform_);
        if (it != roots_.end()) roots_.erase(it);
    }
    components_dirty_ = true;
    objects_dirty_ = true;
}

void World::free_dead() {
    if (components_dirty_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        components_dirty_ = false;
    }
    if (objects_dirty_) {
        // Children are freed with their parents' pass too; unique_ptr order does not matter
        // because no destructor touches another object.
        // Objects of a pooled copy that was destroyed whole are parked in its pool, not freed.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            std::unique_ptr<SceneObject>& o = objects_[i];
            if (o->registered_) {
                if (kept != i) objects_[kept] = std::move(o);
                ++kept;
            } else if (!park(o)) {
                o.reset();
            }
        }
        objects_.resize(kept);
        objects_dirty_ = false;
    }
}

// ---------------------------------------------------------------- scenes

void World::set_scene_library(std::shared_ptr<SceneLibrary> library) {
    library_ = std::move(library);
    if (library_) registry_ = &library_->registry();
}

void World::load_scene(int build_index) {
    if (!library_ || build_index < 0 || build_index >= library_->scene_count()) {
        log::error("load_scene: there is no scene with build index " + std::to_string(build_index));
        return;
    }
    pending_scene_ = build_index;
}

void World::load_scene(std::string_view name) {
    int index = library_ ? library_->index_of(name) : -1;
    if (index < 0) {
        log::error("load_scene: there is no scene named \"" + std::string(name) + "\" in the build list");
        return;
    }
    pending_scene_ = index;
}

bool World::load_scene_now(int build_index) {
    if (!library_ || build_index < 0 || build_index >= library_->scene_count()) {
        log::error("load_scene: there is no scene with build index " + std::to_string(build_index));
        return false;
    }
    return replace_scene(build_index);
}

bool World::load_scene_now(std::string_view name) {
    int index = library_ ? library_->index_of(name) : -1;
    if (index < 0) {
        log::error("load_scene: there is no scene named \"" + std::string(name) + "\" in the build list");
        return false;
    }
    return replace_scene(index);
}

bool World::replace_scene(int build_index) {
    // Build the new scene first: a broken file leaves the current scene as it was.
    std::string error;
    auto loaded = library_->build_scene(*this, build_index, error);
    if (!loaded) {
        log::error(error);
        return false;
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->scene_unloading(*this);
    std::vector<Transform*> old_roots = roots_;
    for (Transform* r : old_roots)
        if (!r->object().survives_scene_load_) destroy(r->object());
    flush_destructions();
    clear_pool();  // the copies' templates go now
    templates_.clear();
    for (auto& t : loaded->templates) add_template(std::move(t));
    const BuildEntry& entry = library_->entry(build_index);
    scene_.build_index = build_index;
    scene_.name = entry.name;
    scene_.path = entry.path;
    scene_.sky_material = loaded->sky_material;
    attach_loaded(std::move(loaded->objects));
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->scene_loaded(*this);
    // Saves made by the old scene's destroy hooks and the new scene's wake and enable hooks.
    run_->flush_prefs();
    // The load took Ref blocks; have some ready again for the Refs taken in play.
    detail::RefBlock::reserve(k_ready_ref_blocks);
    trace::emit("scene", "load " + scene_.name);
    return true;
}

}  // namespace fr
