// The interface pass: every running canvas in increasing sortingOrder (scene order among equals),
// and in each canvas its graphics depth first in scene order, so later objects and children draw
// on top — the order in which the interface takes presses (platform/ui/ui_system.hpp).
// Images draw their sprite or colour (whole, or filled part-way), raw images their texture, text
// labels their text at their exact pixel size. A graphic on a button or toggle is tinted while
// the widget is pressed or not interactable. Graphics outside any canvas, and TextLabel3D (drawn
// in the world), are not drawn here. Sprites with the same texture share one draw call wherever
// the order of blending allows (sprite_runs.hpp).

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/core/scene_object.hpp"
#include "platform/core/short_sort.hpp"
#include "platform/core/world.hpp"
#include "platform/render/renderer_impl.hpp"
#include "platform/render/text_layout.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_system.hpp"

namespace fr::render {
namespace {

constexpr Color k_pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr Color k_disabled_tint{0.78f, 0.78f, 0.78f, 0.5f};

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Vec3 at(Vec2 p) {
    return {p.x, p.y, 0};
}

void quad(std::vector<SpriteVertex>& out, Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, Color c) {
    push_quad(out, at(min), at({max.x, min.y}), at(max), at({min.x, max.y}), uv_min, uv_max, c);
}

/// A pie of `fill` turns, clockwise from the origin side, as a fan over the rectangle.
void radial(std::vector<SpriteVertex>& out, const ui::Rect& rect, int origin, float fill, Color c) {
    const float start = origin == 1 ? 0.0f : origin == 2 ? 90.0f : origin == 3 ? 180.0f : -90.0f;
    const float sweep = 360.0f * fill;
    std::vector<float> angles{start};
    // Corners of the unit square lie at 45° + k·90°; walking clockwise the angle decreases.
    float corner = std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
    if (corner >= start) corner -= 90.0f;
    for (; start - corner < sweep; corner -= 90.0f) angles.push_back(corner);
    angles.push_back(start - sweep);
    const Vec2 size = rect.size();
    auto point = [&](float deg, Vec2& uv) {
        const float a = deg * 3.14159265f / 180.0f;
        const float cx = std::cos(a), cy = std::sin(a);
        const float m = std::max(std::fabs(cx), std::fabs(cy));
        uv = {0.5f + 0.5f * cx / m, 0.5f + 0.5f * cy / m};
        return Vec3{rect.min.x + uv.x * size.x, rect.min.y + uv.y * size.y, 0};
    };
    const Vec3 centre{rect.min.x + 0.5f * size.x, rect.min.y + 0.5f * size.y, 0};
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 uv_a, uv_b;
        Vec3 a = point(angles[i], uv_a), b = point(angles[i + 1], uv_b);
        out.push_back({centre.x, centre.y, 0, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
        out.push_back({a.x, a.y, 0, uv_a.x, uv_a.y, c.r, c.g, c.b, c.a});
        out.push_back({b.x, b.y, 0, uv_b.x, uv_b.y, c.r, c.g, c.b, c.a});
    }
}

void draw_image(Renderer::Impl& r, SpriteRuns& batch, const ui::Image& img, const ui::Rect& rect, Color c) {
    auto& out = batch.begin(r.gpu.texture(img.sprite.path, false), SpriteTexture::rgba);
    const float f = img.fill_amount();
    if (img.image_type == ui::ImageType::simple || f >= 1.0f) {
        quad(out, rect.min, rect.max, {0, 0}, {1, 1}, c);
        return;
    }
    if (f <= 0.0f) return;
    Vec2 min = rect.min, max = rect.max, uv_min{0, 0}, uv_max{1, 1};
    const Vec2 size = rect.size();
    switch (img.fill_method) {
        case ui::FillMethod::horizontal:
            if (img.fill_origin == 1) {
                min.x = max.x - size.x * f;
                uv_min.x = 1 - f;
            } else {
                max.x = min.x + size.x * f;
                uv_max.x = f;
            }
            break;
        case ui::FillMethod::vertical:
            if (img.fill_origin == 1) {
                min.y = max.y - size.y * f;
                uv_min.y = 1 - f;
            } else {
                max.y = min.y + size.y * f;
                uv_max.y = f;
            }
            break;
        case ui::FillMethod::radial360:
            radial(out, rect, img.fill_origin, f, c);
            return;
    }
    quad(out, min, max, uv_min, uv_max, c);
}

HAlign h_align(ui::TextAlignment a) {
    switch (a) {
        case ui::TextAlignment::upper_left:
        case ui::TextAlignment::middle_left:
        case ui::TextAlignment::lower_left:
            return HAlign::left;
        case ui::TextAlignment::upper_right:
        case ui::TextAlignment::middle_right:
        case ui::TextAlignment::lower_right:
            return HAlign::right;
        default:
            return HAlign::center;
    }
}

VAlign v_align(ui::TextAlignment a) {
    switch (a) {
        case ui::TextAlignment::upper_left:
        case ui::TextAlignment::upper_center:
        case ui::TextAlignment::upper_right:
            return VAlign::upper;
        case ui::TextAlignment::lower_left:
        case ui::TextAlignment::lower_center:
        case ui::TextAlignment::lower_right:
            return VAlign::lower;
        default:
            return VAlign::middle;
    }
}

void draw_text(Renderer::Impl& r, SpriteRuns& batch, const ui::TextLabel& label, const ui::RectNode& node,
               const ui::Rect& rect, Color c) {
    if (label.text.empty() || label.font_size <= 0) return;
    Font* font = r.text_font();
    if (!font) return;
    const int px = std::max(1, static_cast<int>(std::lround(label.font_size * node.scale_factor())));
    const FontAtlas& atlas = font->atlas(px);
    TextBox box{rect.min, rect.max, h_align(label.alignment), v_align(label.alignment), true};
    TextBlock& block = r.text_block;
    layout_text(atlas, label.text, box, block, r.text_scratch);
    // The widget's tint (pressed, disabled) fades the ring and the shadow with the text.
    const float s = node.scale_factor();
    const bool outlined = label.outline_color.a > 0 && label.outline_width > 0;
    const float w = std::max(1.0f, std::round(label.outline_width * s));
    const Color ring = multiply(label.outline_color, {1, 1, 1, c.a});
    // An opaque ring is drawn from its coverage, one quad a glyph (outline_ring.hpp), out of the
    // ring's texture, which holds the atlas too: shadow, ring and text stay one piece.
    Renderer::Impl::RingTexture* rt = outlined && ring.a >= 1.0f ? &r.outline_ring(atlas, w) : nullptr;
    auto& out = batch.begin(rt ? rt->texture : r.atlas_texture(atlas), SpriteTexture::alpha);
    auto copy = [&](const GlyphQuad& glyph, Vec2 offset, Color tint) {
        const GlyphQuad g = rt ? rt->ring->in_texture(glyph) : glyph;
        quad(out, g.min + offset, g.max + offset, g.uv_min, g.uv_max, tint);
    };
    if (label.shadow_color.a > 0)
        for (const GlyphQuad& g : block.glyphs)
            copy(g, label.shadow_offset * s, multiply(label.shadow_color, {1, 1, 1, c.a}));
    if (outlined) {
        // Eight copies round the text: a ring of even width for the thin widths a HUD uses.
        const std::array<Vec2, 8> offsets = outline_offsets(w);
        bool all_ringed = rt != nullptr;
        if (rt) {
            for (const GlyphQuad& g : block.glyphs) {
                if (const std::optional<GlyphQuad> q = rt->ring->ring_of(atlas, g))
                    quad(out, q->min, q->max, q->uv_min, q->uv_max, ring);
                else
                    all_ringed = false;
            }
            r.refresh_ring(*rt);
        }
        if (!all_ringed)  // glyphs the ring has no cell for, or every glyph of a see-through ring
            for (const Vec2 o : offsets)
                for (const GlyphQuad& g : block.glyphs)
                    if (!rt || !rt->ring->ring_of(atlas, g)) copy(g, o, ring);
    }
    for (const GlyphQuad& g : block.glyphs) copy(g, {0, 0}, c);
}

/// The tint of a graphic: pressed or not interactable, for the button or toggle on its object.
Color widget_tint(const SceneObject& o, const ui::UiSystem* ui, const World& world) {
    const ui::Selectable* s = o.get_component<ui::Selectable>();
    if (!s || !s->is_active_and_enabled()) return Color::white();
    if (!s->interactable()) return k_disabled_tint;
    if (ui && ui->held() == s && world.input().pointer_held()) {
        const ui::RectNode* node = o.get_component<ui::RectNode>();
        if (node && node->screen_rect().contains(world.input().pointer_position())) return k_pressed_tint;
    }
    return Color::white();
}

void draw_object(Renderer::Impl& r, SpriteRuns& batch, const World& world, const ui::UiSystem* ui,
                 const SceneObject& o, const SceneObject& canvas_object) {
    if (!o.active_in_hierarchy()) return;
    if (&o != &canvas_object && o.get_component<ui::Canvas>()) return;  // drawn as its own canvas
    if (const ui::RectNode* node = o.get_component<ui::RectNode>()) {
        bool rect_known = false;
        ui::Rect rect;
        for (const auto& c : o.components()) {
            const auto* g = dynamic_cast<const ui::Graphic*>(c.get());
            if (!g || !g->is_active_and_enabled() || dynamic_cast<const ui::TextLabel3D*>(g)) continue;
            if (!rect_known) {
                rect = node->screen_rect();
                rect_known = true;
            }
            const Color color = multiply(g->color, widget_tint(o, ui, world));
            if (color.a <= 0.0f) continue;
            if (const auto* img = dynamic_cast<const ui::Image*>(g))
                draw_image(r, batch, *img, rect, color);
            else if (const auto* raw = dynamic_cast<const ui::RawImage*>(g))
                quad(batch.begin(r.gpu.texture(raw->texture().path, false), SpriteTexture::rgba), rect.min,
                     rect.max, {0, 0}, {1, 1}, color);
            else if (const auto* label = dynamic_cast<const ui::TextLabel*>(g))
                draw_text(r, batch, *label, *node, rect, color);
        }
    }
    for (const Transform* child : o.transform().children())
        draw_object(r, batch, world, ui, child->object(), canvas_object);
}

}  // namespace

void draw_interface(Renderer::Impl& r, World& world, int width, int height) {
    std::vector<ui::Canvas*>& canvases = r.canvases;
    canvases.clear();
    world.find_components(canvases);
    std::erase_if(canvases, [](ui::Canvas* c) { return !c->is_active_and_enabled(); });
    if (canvases.empty()) return;
    stable_sort_short(canvases.begin(), canvases.end(), [](const ui::Canvas* a, const ui::Canvas* b) {
        return a->sorting_order < b->sorting_order;
    });
    Mat4 pixels;
    pixels.at(0, 0) = 2.0f / static_cast<float>(width);
    pixels.at(1, 1) = 2.0f / static_cast<float>(height);
    pixels.at(0, 3) = -1.0f;
    pixels.at(1, 3) = -1.0f;
    const ui::UiSystem* ui = world.find_system<ui::UiSystem>();
    SpriteRuns& batch = r.interface_runs;
    batch.clear();
    for (const ui::Canvas* c : canvases) draw_object(r, batch, world, ui, c->object(), c->object());
    batch.flush([&](unsigned texture, SpriteTexture kind, const std::vector<SpriteVertex>& vertices,
                    std::size_t first, std::size_t count) {
        r.gpu.draw_sprites(vertices, first, count, pixels, texture, kind, false);
    });
}

}  // namespace fr::render
