#pragma once
// OrbitDragInput: lets the player turn a KMX_CameraOrbit by dragging a finger (or the mouse).
//
// Every frame update, from the frame's pointer state:
//   - the pointer went down: Touch_Down (a running decay stops, the model holds still);
//   - held after the press frame: one drag sample, PlayerRotation(dx × degreesPerPixel,
//     dy × degreesPerPixel) with (dx, dy) the pointer's motion in pixels since the last frame,
//     also when it is (0, 0), so a finger that stops stops the turn;
//   - the pointer went up: Touch_UP (in showcase mode the turn dies away, then the idle spin).
// Dragging right moves the side of the model facing the player to the right (the camera's yaw
// grows); dragging up turns it upwards (the camera's pitch falls).
// `orbit` is level data; when unset, the KMX_CameraOrbit on the same object is used. Without
// either the component does nothing (one warning naming the object at start).
// No allocation per frame.

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"

namespace fr::game {

class KMX_CameraOrbit;

class OrbitDragInput : public Component {
  public:
    // --- level data ---------------------------------------------------------------------------
    Ref<KMX_CameraOrbit> orbit;    ///< the orbit camera turned; unset: the one on this object
    float degreesPerPixel = 0.1f;  ///< drag sample per pixel of pointer motion

    // --- run-time state -------------------------------------------------------------------------
    bool dragging = false;  ///< a press is held
    Vec2 lastPointer{};     ///< pixels, last frame's pointer position while dragging

    static void describe(TypeInfo<OrbitDragInput>& t);

    void start() override;
    void update() override;
    void on_disable() override { dragging = false; }
};

}  // namespace fr::game
