#pragma once
// Interface layout: rectangle nodes with anchors, and the canvas that scales them to the screen.
//
// Every interface widget sits on an object with a RectNode. A RectNode places a rectangle inside
// its parent's rectangle (the nearest ancestor with a RectNode; the screen for the topmost one, or
// for an object carrying a Canvas), as a phone-game designer knows it:
//   anchors     anchorMin / anchorMax, fractions 0..1 of the parent rectangle; equal anchors pin a
//               point, different anchors stretch with the parent;
//   pivot       the point of this rectangle (fractions 0..1) that anchoredPosition places;
//   offsets     anchoredPosition (pivot from the anchors' reference point) and sizeDelta (size
//               added to the anchors' span), in canvas units.
// Resolution:  A = parent.min + parent.size ⊙ anchor (min and max corners),
//              size = (A.max − A.min) + sizeDelta × s,
//              pivot point = A.min + (A.max − A.min) ⊙ pivot + anchoredPosition × s,
//              rect.min = pivot point − size ⊙ pivot,
// where s is the canvas scale factor. Results are screen pixels, origin at the bottom-left, y up
// (the same space as the pointer). The transform's own position, rotation and scale are not used
// by interface layout.
// Canvas: the root of an interface. Its rectangle is the whole screen. With a reference
// resolution (w, h) > 0, canvas units scale with the screen: s = 2^lerp(log2(W/w), log2(H/h),
// matchWidthOrHeight) for a W × H screen (0 = follow the width, 1 = the height); without one a
// unit is a pixel. Canvases draw and take presses in increasing sortingOrder.
// Rectangles are computed when asked (no cache); the screen size is the World's input screen size.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"

namespace fr::ui {

/// An axis-aligned screen rectangle in pixels (bottom-left origin).
struct Rect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    /// Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

class Canvas : public Component {
  public:
    Vec2 reference_resolution{0, 0};  ///< "referenceResolution"; (0, 0): one unit is one pixel
    float match_width_or_height = 0;  ///< "matchWidthOrHeight", 0..1
    int sorting_order = 0;            ///< "sortingOrder"; higher draws on top

    static void describe(TypeInfo<Canvas>& t);
    /// Canvas units → pixels for a screen of this size.
    float scale_factor(Vec2 screen_pixels) const;
};

class RectNode : public Component {
  public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size_delta{100, 100};

    static void describe(TypeInfo<RectNode>& t);

    /// The rectangle on screen, in pixels (see the manual above).
    Rect screen_rect() const;
    /// The canvas this node belongs to (on its object or an ancestor), or nullptr.
    const Canvas* canvas() const;
    /// Canvas units → pixels for this node (1 without a scaling canvas).
    float scale_factor() const;
    /// Stretches the node over its whole parent (anchors 0..1, no offsets).
    void stretch_to_parent();
};

}  // namespace fr::ui
