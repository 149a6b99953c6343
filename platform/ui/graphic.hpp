#pragma once
// Graphic: the base of every drawn interface widget (text labels, images, raw images).
//
// A graphic has a tint colour (red, green, blue, alpha, 0..1) and a raycastTarget flag. A
// running graphic with raycastTarget set takes the presses that go down on its rectangle: they
// reach the nearest button or toggle on its object or its ancestors, or are simply held back from
// the scene behind it (a dialog's background, say). raycastTarget is off by default, so
// decorative images never swallow presses. The drawer draws graphics of a canvas in scene order
// (later objects on top), each over its object's RectNode rectangle; a graphic without a RectNode
// on its object is not drawn (TextLabel3D excepted: it is placed in the world).

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"

namespace fr::ui {

class Graphic : public Component {
  public:
    Color color = Color::white();  ///< "color"
    bool raycast_target = false;   ///< "raycastTarget"

  protected:
    /// Registers "color" and "raycastTarget" for a derived type.
    template <class T>
    static void describe_graphic(TypeInfo<T>& t) {
        t.field("color", &Graphic::color);
        t.field("raycastTarget", &Graphic::raycast_target);
    }
};

}  // namespace fr::ui
