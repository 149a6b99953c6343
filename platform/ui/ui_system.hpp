#pragma once
// UiSystem: routes presses to interface widgets before any collider sees them.
//
// One per World (world.system<ui::UiSystem>(), made when the first selectable wakes). Its tap
// priority is 100, above the physics module's 0, so in frame step 4 a press that went down on a
// widget is taken here and never also taps a collider behind it. What takes a press: a running
// Selectable (Button, Toggle) over whose RectNode rectangle it went down, or a running Graphic
// with raycastTarget set (graphic.hpp). Of several under the pointer the topmost wins: the one on
// the canvas with the highest sortingOrder, then the one latest in scene order (children above
// their parents, later siblings above earlier ones) — the drawing order.
// The click rules (press down on a widget, lift over the same widget) are in selectable.hpp; this
// system keeps the held widget between the two frames and fires the click in frame_start when
// the release arrives.

#include "platform/core/ref.hpp"
#include "platform/core/world_system.hpp"
#include "platform/math/vec.hpp"

namespace fr {
class Component;
}

namespace fr::ui {

class Selectable;

class UiSystem : public WorldSystem {
  public:
    static constexpr int k_tap_priority = 100;

    explicit UiSystem(World& world) : world_(world) {}

    /// What a press at a screen point would reach.
    struct Hit {
        Component* widget = nullptr;       ///< the topmost widget taking presses there, or nullptr
        Selectable* selectable = nullptr;  ///< the selectable it presses (on it or an ancestor), or nullptr
    };
    Hit hit_test(Vec2 screen_pixels) const;
    /// The selectable held by a press that has not been released yet, or nullptr.
    Selectable* held() const { return held_.get(); }

    int tap_priority() const override { return k_tap_priority; }
    bool tap(World& world, Vec2 screen_pixels) override;
    void frame_start(World& world) override;

  private:
    void release(Vec2 screen_pixels);

    World& world_;
    Ref<Selectable> held_;
};

}  // namespace fr::ui
