/*
 * Asks the world to open a scene by name, straight from start() or from a task that waits first.
 */
#include "platform/core/scene_switch.hpp"

#include "platform/core/world.hpp"

namespace fr {

void SceneSwitch::describe(TypeInfo<SceneSwitch>& t) {
    t.field("scene", &SceneSwitch::scene).field("delay", &SceneSwitch::delay);
}

void SceneSwitch::start() {
    // Zero or a negative delay starts no task.
    if (delay <= 0.0f) {
        world().load_scene(scene);
        return;
    }
    start_task(open_after_delay());
}

Task SceneSwitch::open_after_delay() {
    co_await wait(delay);
    world().load_scene(scene);
}

void register_core_types(TypeRegistry& registry) {
    registry.add<SceneSwitch>("SceneSwitch");
}

}  // namespace fr
