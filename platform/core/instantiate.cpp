// World::instantiate: copying an object tree through the registered level-data fields.

#include <cassert>
#include <functional>
#include <unordered_map>

#include "platform/core/log.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

namespace fr {

namespace {
class MapRemap : public RefRemap {
  public:
    std::unordered_map<EngineObject*, EngineObject*> copies;
    EngineObject* map(EngineObject* original) const override {
        auto it = copies.find(original);
        return it == copies.end() ? original : it->second;
    }
};
}  // namespace

SceneObject& World::instantiate(const SceneObject& original, Transform* parent) {
    return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

SceneObject& World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
    const TypeRegistry& registry = *registry_;
    MapRemap remap;
    std::vector<std::unique_ptr<SceneObject>> built;
    std::vector<std::pair<Component*, const Component*>> copied;

    std::function<SceneObject*(const SceneObject&, SceneObject*)> copy_tree = [&](const SceneObject& src,
                                                                                  SceneObject* dst_parent) {
        auto owned = std::make_unique<SceneObject>(*this, dst_parent ? src.name() : src.name() + "(Clone)");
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
        remap.copies[const_cast<SceneObject*>(&src)] = &dst;
        built.push_back(std::move(owned));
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
            remap.copies[const_cast<Component*>(c.get())] = &mc;
            copied.emplace_back(&mc, c.get());
        }
        for (Transform* child : src.transform_.children_) copy_tree(child->object(), &dst);
        return &dst;
    };
    SceneObject* root = copy_tree(original, nullptr);

    for (auto& [dst, src] : copied) {
        const TypeDesc* d = registry.find(dynamic_type(*src));
        void* to = d->component_to_object(dst);
        const void* from = d->component_to_object(const_cast<Component*>(src));
        for (const auto& f : d->fields) f.copy(to, from);
        for (const auto& f : d->fields) f.remap(to, remap);
        dst->validate();
    }

    if (parent) {
        root->transform_.parent_ = parent;
        parent->children_.push_back(&root->transform_);
    }
    root->transform_.set_position(position);
    root->transform_.set_rotation(rotation);
    attach_loaded(std::move(built));
    return *root;
}

}  // namespace fr
