/*
 * Passes each change to a node that matters outside it (active flag, new component, new parent) on
 * to its world, which does the rest.
 */
#include "platform/core/scene_object.hpp"

#include <cassert>

#include "platform/core/world.hpp"

namespace fr {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), transform_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::set_layer(int layer) {
    assert(layer >= 0 && layer <= 31 && "layers are 0..31");
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void SceneObject::set_active(bool active) {
    // Repeating the current value never reaches the world.
    if (active_self_ == active) return;
    active_self_ = active;
    world_->activation_changed(*this);
}

Component& SceneObject::attach_component(std::unique_ptr<Component> component) {
    assert(component && !component->object_ && "a component belongs to one object");
    Component& c = *component;
    // The owner is set and the component stored first, so the world can use both when told.
    c.object_ = this;
    components_.push_back(std::move(component));
    world_->component_attached(c);
    return c;
}

void SceneObject::hierarchy_changed() {
    world_->object_reparented(*this);
}

}  // namespace fr
