/*
 * Turns anchors, pivot and offsets into screen pixels. A node's rectangle depends on its parent's,
 * so screen_rect climbs the transforms and recurses until a canvas or the top of the tree supplies
 * the whole screen. Anchors are fractions of that parent rectangle, while offsets are multiplied
 * by the nearest canvas's scale.
 */
#include "platform/ui/rect_node.hpp"

#include <cmath>

#include "platform/core/world.hpp"

namespace fr::ui {

void Canvas::describe(TypeInfo<Canvas>& t) {
    t.field("referenceResolution", &Canvas::reference_resolution);
    t.field("matchWidthOrHeight", &Canvas::match_width_or_height);
    t.field("sortingOrder", &Canvas::sorting_order);
}

float Canvas::scale_factor(Vec2 screen) const {
    // Keeps zero and negative sizes out of the divisions and logarithms below.
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float m = match_width_or_height < 0 ? 0 : (match_width_or_height > 1 ? 1 : match_width_or_height);
    // Blending logarithms makes doubling and halving cancel out: at match 0.5, twice the reference
    // width and half its height give 2^0 = 1, where a plain average would give 1.25.
    float lw = std::log2(screen.x / reference_resolution.x);
    float lh = std::log2(screen.y / reference_resolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

void RectNode::describe(TypeInfo<RectNode>& t) {
    t.field("anchorMin", &RectNode::anchor_min);
    t.field("anchorMax", &RectNode::anchor_max);
    t.field("pivot", &RectNode::pivot);
    t.field("anchoredPosition", &RectNode::anchored_position);
    t.field("sizeDelta", &RectNode::size_delta);
}

const Canvas* RectNode::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->object().get_component<Canvas>()) return c;
    return nullptr;
}

float RectNode::scale_factor() const {
    const Canvas* c = canvas();
    return c ? c->scale_factor(world().input().screen_size()) : 1.0f;
}

void RectNode::stretch_to_parent() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    anchored_position = {0, 0};
    size_delta = {0, 0};
}

Rect RectNode::screen_rect() const {
    const Vec2 screen = world().input().screen_size();
    const Rect whole{{0, 0}, screen};
    if (object().get_component<Canvas>()) return whole;
    // The nearest ancestor RectNode is the parent rectangle; a canvas on the way spans the screen.
    Rect p = whole;
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        const SceneObject& a = t->object();
        // Tested before RectNode, so a canvas ends the climb with p still the whole screen.
        if (a.get_component<Canvas>()) break;
        if (const RectNode* r = a.get_component<RectNode>()) {
            p = r->screen_rect();
            break;
        }
    }
    const float s = scale_factor();
    const Vec2 ps = p.size();
    const Vec2 amin{p.min.x + ps.x * anchor_min.x, p.min.y + ps.y * anchor_min.y};
    const Vec2 amax{p.min.x + ps.x * anchor_max.x, p.min.y + ps.y * anchor_max.y};
    const Vec2 span = amax - amin;
    const Vec2 size = span + size_delta * s;
    // With a parent 1000 wide from 0, anchors and pivot 0.5, sizeDelta 100 and s = 2, the size is
    // 200, the pivot point 500, and the rectangle runs from 400 to 600.
    const Vec2 pivot_point{amin.x + span.x * pivot.x + anchored_position.x * s,
                           amin.y + span.y * pivot.y + anchored_position.y * s};
    Rect r;
    r.min = {pivot_point.x - size.x * pivot.x, pivot_point.y - size.y * pivot.y};
    r.max = r.min + size;
    return r;
}

}  // namespace fr::ui
