/*
 * Steers a KMX_CameraOrbit from the world's pointer input. start settles which camera is driven,
 * and update turns each press, move and release into calls on it. Between frames, dragging
 * remembers that a press was seen here, and lastPointer holds the point the next motion is
 * measured from.
 */
#include "game/cameras/orbit_drag_input.hpp"

#include "game/cameras/kmx_camera_orbit.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace fr::game {

void OrbitDragInput::describe(TypeInfo<OrbitDragInput>& t) {
    t.field("orbit", &OrbitDragInput::orbit);
    t.field("degreesPerPixel", &OrbitDragInput::degreesPerPixel);
    t.state("dragging", &OrbitDragInput::dragging);
    t.state("lastPointer", &OrbitDragInput::lastPointer);
}

void OrbitDragInput::start() {
    if (!orbit) orbit = Ref<KMX_CameraOrbit>(get_component<KMX_CameraOrbit>());
    if (!orbit) log::warning("OrbitDragInput on '" + object().name() + "' has no KMX_CameraOrbit to turn");
}

void OrbitDragInput::update() {
    KMX_CameraOrbit* camera = orbit.get();
    if (!camera) return;
    const Input& input = world().input();
    const Vec2 pointer = input.pointer_position();
    if (input.pointer_down()) {
        dragging = true;
        lastPointer = pointer;
        camera->Touch_Down();
    } else if (input.pointer_held() && dragging) {
        const Vec2 moved = (pointer - lastPointer) * degreesPerPixel;
        lastPointer = pointer;
        camera->PlayerRotation(moved.x, moved.y);
    }
    // Tested apart from the chain above, so a press and release reported in one frame still gives
    // Touch_Down, then Touch_UP.
    if (input.pointer_up() && dragging) {
        dragging = false;
        camera->Touch_UP();
    }
}

}  // namespace fr::game
