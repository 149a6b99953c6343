// World::instantiate: copying an object tree through the registered level-data fields, and the
// pool of template copies that lets effects and pickups spawned in play be reused.
//
// Sections: references in a copy · building a copy · the pool

#include <algorithm>
#include <cassert>

#include "platform/core/log.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

namespace fr {

// ---------------------------------------------------------------- references in a copy

namespace {
/// Maps references into the original tree onto the copy: objects and components, by the pairs
/// kept for the copy (trees are small; a scan allocates nothing).
class PairRemap : public RefRemap {
  public:
    PairRemap(const std::vector<std::pair<SceneObject*, const SceneObject*>>& objects,
              const std::vector<std::pair<Component*, const Component*>>& components)
        : objects_(objects), components_(components) {}
    EngineObject* map(EngineObject* original) const override {
        for (const auto& [copy, from] : objects_)
            if (from == original) return copy;
        for (const auto& [copy, from] : components_)
            if (from == original) return copy;
        return original;
    }

  private:
    const std::vector<std::pair<SceneObject*, const SceneObject*>>& objects_;
    const std::vector<std::pair<Component*, const Component*>>& components_;
};

/// Copies every registered field of `src` onto `dst`, then points references into the original
/// tree at the copy, then lets the component check its data.
void copy_fields(const TypeRegistry& registry,
                 const std::vector<std::pair<Component*, const Component*>>& copied, const RefRemap& remap) {
    for (auto& [dst, src] : copied) {
        const TypeDesc* d = registry.find(dynamic_type(*src));
        void* to = d->component_to_object(dst);
        const void* from = d->component_to_object(const_cast<Component*>(src));
        for (const auto& f : d->fields) f.copy(to, from);
        for (const auto& f : d->fields) f.remap(to, remap);
        dst->validate();
    }
}
}  // namespace

// ---------------------------------------------------------------- building a copy

SceneObject& World::instantiate(const SceneObject& original, Transform* parent) {
    return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

SceneObject& World::build_copy(const SceneObject& original, BuiltCopy& out) {
    const TypeRegistry& registry = *registry_;
    struct Copier {
        World& world;
        const TypeRegistry& registry;
        BuiltCopy& out;
        SceneObject* copy(const SceneObject& src, SceneObject* dst_parent) {
            auto owned =
                std::make_unique<SceneObject>(world, dst_parent ? src.name() : src.name() + "(Clone)");
            SceneObject& dst = *owned;
            dst.tag_ = src.tag_;
            dst.layer_ = src.layer_;
            dst.active_self_ = src.active_self_ || !dst_parent;  // a template's root may be stored inactive
            dst.transform_.local_position_ = src.transform_.local_position_;
            dst.transform_.local_rotation_ = src.transform_.local_rotation_;
            dst.transform_.local_scale_ = src.transform_.local_scale_;
            if (dst_parent) {
                dst.transform_.parent_ = &dst_parent->transform_;
                dst_parent->transform_.children_.push_back(&dst.transform_);
            }
            out.built.push_back(std::move(owned));
            out.objects.emplace_back(&dst, &src);
            for (const auto& c : src.components_) {
                const TypeDesc* d = registry.find(dynamic_type(*c));
                if (!d || !d->create_component) {
                    log::warning("instantiate: component " + std::string(dynamic_type(*c).name()) + " on '" +
                                 src.name() + "' is not registered and was not copied");
                    continue;
                }
                auto made = d->create_component();
                made->enabled_ = c->enabled_;
                Component& mc = *made;
                made->object_ = &dst;
                dst.components_.push_back(std::move(made));
                out.components.emplace_back(&mc, c.get());
            }
            for (Transform* child : src.transform_.children_) copy(child->object(), &dst);
            return &dst;
        }
    };
    Copier copier{*this, registry, out};
    SceneObject* root = copier.copy(original, nullptr);
    copy_fields(registry, out.components, PairRemap(out.objects, out.components));
    return *root;
}

SceneObject& World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
    if (original.is_template_)
        if (detail::PooledCopy* waiting = waiting_copy(original))
            return reuse_copy(*waiting, position, rotation, parent);

    BuiltCopy copy;
    SceneObject& root = build_copy(original, copy);
    const bool poolable = original.is_template_ &&
                          std::find(unpoolable_.begin(), unpoolable_.end(), &original) == unpoolable_.end();
    if (poolable) make_pool_entry(original, copy);

    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
    }
    root.transform_.set_position(position);
    root.transform_.set_rotation(rotation);
    // Attached as the loader's objects are, minus the systems' preparation: the original's
    // components prepared theirs when its scene loaded.
    const std::size_t first = objects_.size();
    for (auto& owned : copy.built) objects_.push_back(std::move(owned));
    attach_appended(first);
    return root;
}

// ---------------------------------------------------------------- the pool

detail::PooledCopy* World::make_pool_entry(const SceneObject& original, const BuiltCopy& copy) {
    auto entry = std::make_unique<detail::PooledCopy>();
    entry->original = &original;
    for (std::size_t i = 0; i < copy.built.size(); ++i) {
        copy.built[i]->pool_entry_ = entry.get();
        copy.built[i]->pool_index_ = static_cast<std::uint32_t>(i);
    }
    entry->objects = copy.objects;
    entry->components = copy.components;
    entry->parked.resize(copy.built.size());
    pool_.push_back(std::move(entry));
    return pool_.back().get();
}

detail::PooledCopy* World::waiting_copy(const SceneObject& original) const {
    for (const auto& e : pool_)
        if (!e->in_use && e->original == &original) return e.get();
    return nullptr;
}

std::size_t World::pooled_copies(const SceneObject& original) const {
    return static_cast<std::size_t>(std::count_if(
        pool_.begin(), pool_.end(), [&](const auto& e) { return !e->in_use && e->original == &original; }));
}

void World::prewarm(const SceneObject& original, int count) {
    if (!original.is_template_) return;
    while (static_cast<int>(pooled_copies(original)) < count) {
        if (std::find(unpoolable_.begin(), unpoolable_.end(), &original) != unpoolable_.end()) break;
        BuiltCopy copy;
        build_copy(original, copy);
        // A copy is pooled only when all its components can be reset; asking a new one costs
        // nothing and answers for the type.
        bool all = true;
        for (auto& [c, src] : copy.components) all = c->reset_for_reuse() && all;
        if (!all) {
            unpoolable_.push_back(&original);
            break;
        }
        detail::PooledCopy* e = make_pool_entry(original, copy);
        for (std::size_t i = 0; i < copy.built.size(); ++i) e->parked[i] = std::move(copy.built[i]);
        e->parked_count = e->objects.size();
        e->in_use = false;
    }
    make_room_for_waiting_copies();
}

void World::make_room_for_waiting_copies() {
    // A copy that was never handed out has no place yet in the world's lists; one that came back
    // left its place free, but the scene may have taken it since. Room for every waiting copy at
    // once, made now, means handing them out in play moves no list.
    std::size_t objects = 0, components = 0, roots = 0;
    for (const auto& e : pool_) {
        if (e->in_use) continue;
        objects += e->objects.size();
        components += e->components.size();
        ++roots;  // at most: a copy handed out under a parent adds none
    }
    auto room = [](auto& list, std::size_t more) {
        if (list.capacity() < list.size() + more) list.reserve(list.size() + more);
    };
    room(objects_, objects);
    room(roots_, roots);
    room(components_, components);
    room(pending_starts_, components);
}

SceneObject& World::reuse_copy(detail::PooledCopy& e, Vec3 position, Quat rotation, Transform* parent) {
    e.in_use = true;
    SceneObject& root = *e.objects.front().first;
    for (std::size_t i = 0; i < e.objects.size(); ++i) {
        auto [dst, src] = e.objects[i];
        // The same values as a new copy gets (build_copy); strings keep their room.
        dst->name_.assign(src->name_);
        if (i == 0) dst->name_ += "(Clone)";
        dst->tag_.assign(src->tag_);
        dst->layer_ = src->layer_;
        dst->active_self_ = src->active_self_ || i == 0;
        dst->active_in_hierarchy_ = false;
        dst->registered_ = false;
        dst->destroy_pending_ = false;
        dst->survives_scene_load_ = false;
        dst->is_template_ = false;
        dst->transform_.local_position_ = src->transform_.local_position_;
        dst->transform_.local_rotation_ = src->transform_.local_rotation_;
        dst->transform_.local_scale_ = src->transform_.local_scale_;
        ++dst->transform_.change_count_;
    }
    for (auto& [dst, src] : e.components) {
        dst->enabled_ = src->enabled_;
        dst->running_ = false;
        dst->woken_ = false;
        dst->started_ = false;
        dst->start_queued_ = false;
        dst->destroy_pending_ = false;
        dst->registered_ = false;
    }
    copy_fields(*registry_, e.components, PairRemap(e.objects, e.components));

    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
    }
    root.transform_.set_position(position);
    root.transform_.set_rotation(rotation);
    const std::size_t first = objects_.size();
    for (std::size_t i = 0; i < e.parked.size(); ++i) objects_.push_back(std::move(e.parked[i]));
    e.parked_count = 0;
    attach_appended(first);
    return root;
}

void World::pool_on_destroy(SceneObject& root, std::size_t begin, std::size_t end) {
    // A pooled copy met by this destruction in any other way than whole leaves its pool.
    for (std::size_t k = begin; k < end; ++k) {
        detail::PooledCopy* e = scratch_doomed_[k]->pool_entry_;
        if (e && e != root.pool_entry_) unpool(e);
    }
    detail::PooledCopy* e = root.pool_entry_;
    if (!e) return;
    if (e->objects.front().first != &root || end - begin != e->objects.size() || !e->original) {
        unpool(e);
        return;
    }
    bool all = true;
    for (auto& [c, src] : e->components) all = c->reset_for_reuse() && all;
    if (!all) {
        unpoolable_.push_back(e->original);
        unpool(e);
        return;
    }
    e->returning = true;
}

bool World::park(std::unique_ptr<SceneObject>& o) {
    detail::PooledCopy* e = o->pool_entry_;
    if (!e || !e->returning) return false;
    // Refs to the old copy read as absent from now on, as after any destroy.
    o->renew_identity();
    for (auto& c : o->components_) c->renew_identity();
    const std::uint32_t index = o->pool_index_;
    e->parked[index] = std::move(o);
    if (++e->parked_count == e->objects.size()) {
        e->returning = false;
        e->in_use = false;
    }
    return true;
}

void World::unpool(detail::PooledCopy* e) {
    for (auto& [copy, src] : e->objects) copy->pool_entry_ = nullptr;
    for (auto& p : e->parked)
        if (p) p->pool_entry_ = nullptr;
    auto it = std::find_if(pool_.begin(), pool_.end(), [e](const auto& x) { return x.get() == e; });
    if (it != pool_.end()) pool_.erase(it);
}

void World::clear_pool() {
    // Copies in the scene (kept across the load) leave the pool; waiting ones are freed.
    while (!pool_.empty()) {
        detail::PooledCopy* e = pool_.back().get();
        if (e->in_use)
            unpool(e);
        else
            pool_.pop_back();
    }
    unpoolable_.clear();
}

}  // namespace fr
