#pragma once
// Where an interface object sits on screen, for the tester's tools: the `click` input event and the
// report's "rect".
//
// An interface object is a scene object with a RectNode under a Canvas (on the object or an
// ancestor). Its rectangle is the RectNode's screen rectangle as layout makes it now: canvas
// scaling, anchors and the safe area (a SafeArea node above it) included; pixels, origin at the
// bottom-left, y up. A click needs an *active* one: the object active in the hierarchy, its RectNode
// and its Canvas running, and a rectangle with some area; every other case is named in the error.

#include <optional>
#include <string>

#include "platform/ui/rect_node.hpp"

namespace fr {
class World;
class SceneObject;
}  // namespace fr

namespace fr::app {

struct InterfaceRect {
    ui::Rect rect;
    std::string error;  // empty when the object is an active interface object
};

/// The first active interface object of that name in scene order (levels repeat names, and an
/// inactive copy may come first), or the object at the path "a/b". When none is, the error says
/// why the first object of that name is not (and how many more there are).
InterfaceRect interface_rect(const World& world, const std::string& name_or_path);

/// The object's screen rectangle when it has a RectNode under a Canvas, whatever its state.
std::optional<ui::Rect> object_screen_rect(const SceneObject& object);

}  // namespace fr::app
