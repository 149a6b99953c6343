#pragma once
// The safe area: the part of the screen clear of notches, rounded corners and system bars, and
// the SafeArea component that lays an interface node over it.
//
// SafeAreaSystem (one per World: world.system<ui::SafeAreaSystem>()) holds the device's insets in
// pixels — left, bottom, right, top — and gives the safe rectangle of a screen: the screen less
// those insets (an inset larger than the screen leaves an empty rectangle, never a negative one).
// On a desktop the insets are zero, so the safe area is the whole window. The setting
// FR_SAFE_AREA="left,bottom,right,top" (pixels, read when the system is made) overrides them, to
// try a phone's notch layout on a desktop; a malformed value is reported once and ignored. Code
// may also set_insets() (the phone build, tests).
//
// SafeArea: on an object with a RectNode (usually a direct child of the canvas, holding the HUD),
// it sets that node's anchors so that the node covers exactly the safe area inside its parent
// rectangle, with no offsets; children then anchor to the safe area as they would to the screen.
// It refits when enabled and at the start of every frame (screen size or insets may change), so
// layout and press routing in a frame see the same rectangle. Level data: {"type": "SafeArea"}.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world_system.hpp"
#include "platform/ui/rect_node.hpp"

namespace fr::ui {

struct Insets {
    float left = 0, bottom = 0, right = 0, top = 0;  ///< pixels
    bool operator==(const Insets&) const = default;
};

/// Reads "left,bottom,right,top" (four numbers ≥ 0, pixels); nullopt with `error` set.
std::optional<Insets> parse_insets(std::string_view text, std::string& error);

/// The screen less the insets, clamped so that min ≤ max.
Rect safe_rect(Vec2 screen, const Insets& insets);

class SafeArea;

class SafeAreaSystem : public WorldSystem {
  public:
    explicit SafeAreaSystem(World& world);

    const Insets& insets() const { return insets_; }
    void set_insets(const Insets& insets);
    /// The safe rectangle of the World's screen now.
    Rect rect() const;

    void frame_start(World& world) override;
    void added(SafeArea& area);
    void removed(SafeArea& area);

  private:
    World& world_;
    Insets insets_;
    std::vector<SafeArea*> areas_;  // running SafeArea components
};

class SafeArea : public Component {
  public:
    static void describe(TypeInfo<SafeArea>& t);
    void on_enable() override;
    void on_disable() override;
    /// Sets the RectNode's anchors to the safe area within its parent rectangle.
    void fit();
};

}  // namespace fr::ui
