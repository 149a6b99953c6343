/*
 * Carries a component's requests to the world, which it reaches through its owning object. The
 * accessors and the two awaitables follow that owner unchecked, so they need an attached
 * component; switching on or off, naming, and starting or stopping tasks test for an owner first.
 */
#include "platform/core/component.hpp"

#include <typeinfo>

#include "platform/core/log.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

namespace fr {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}
const Time& Component::time() const {
    return object_->world().time();
}
Prefs& Component::prefs() const {
    return object_->world().run().prefs();
}
random::Generator& Component::random() const {
    return object_->world().run().random();
}

// The flag changes before the world is told, so the world already reads the new value; with no
// owner, only the flag is stored.
void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->world().component_enabled_changed(*this);
}

// Taking typeid of the dereferenced this gives the most derived type, so this one base method
// serves derived components too.
std::string Component::type_name() const {
    const TypeRegistry& registry = object_ ? object_->world().registry() : TypeRegistry::global();
    if (const TypeDesc* d = registry.find(typeid(*this))) return d->name;
    return typeid(*this).name();
}

TaskId Component::start_task(Task task) {
    if (!object_ || !object_->active_in_hierarchy()) {
        log::warning("a delayed step of " + type_name() + " could not start: object '" +
                     (object_ ? object_->name() : std::string("?")) + "' is inactive");
        return 0;  // the Task's destructor frees the unstarted coroutine
    }
    return world().tasks().start(*this, std::move(task));
}

void Component::stop_task(TaskId id) {
    if (object_) world().tasks().stop(id);
}

void Component::stop_all_tasks() {
    if (object_) world().tasks().stop_owner(*this);
}

WaitSeconds Component::wait(float seconds) const {
    return {&world().tasks(), seconds};
}
NextFrame Component::next_frame() const {
    return {&world().tasks()};
}

}  // namespace fr
