// World text: TextLabel3D labels (walkers' numbers) drawn at their objects, facing the camera.
//
// A label's text block is placed about its object's position by its alignment (MiddleCenter:
// centred on it; UpperLeft: the block's top-left corner at it), in the camera's right and up
// directions, with one line of text `characterSize` metres tall. Each label is rasterised at the
// size it shows on screen this frame (rounded to whole pixels, in steps of about 5 % above 32
// pixels so atlases are reused while things move), so it is crisp near and far. Depth-tested
// against the scene, drawn after the opaque meshes of the camera. Labels one after another that
// share an atlas are drawn in one call, in the same order.

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/renderer_impl.hpp"
#include "platform/render/text_layout.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::render {
namespace {

int quantise_pixels(float px) {
    if (px <= 32.0f) return std::max(4, static_cast<int>(std::lround(px)));
    const float step = std::log(1.05f);
    return static_cast<int>(std::lround(std::exp(std::round(std::log(px) / step) * step)));
}

TextBox anchor_box(ui::TextAlignment a) {
    // A zero-size box at the origin: the block hangs off it on the side the alignment names.
    TextBox b{{0, 0}, {0, 0}, HAlign::center, VAlign::middle, false};
    switch (a) {
        case ui::TextAlignment::upper_left:
            b.h = HAlign::left;
            b.v = VAlign::upper;
            break;
        case ui::TextAlignment::upper_center:
            b.v = VAlign::upper;
            break;
        case ui::TextAlignment::upper_right:
            b.h = HAlign::right;
            b.v = VAlign::upper;
            break;
        case ui::TextAlignment::middle_left:
            b.h = HAlign::left;
            break;
        case ui::TextAlignment::middle_center:
            break;
        case ui::TextAlignment::middle_right:
            b.h = HAlign::right;
            break;
        case ui::TextAlignment::lower_left:
            b.h = HAlign::left;
            b.v = VAlign::lower;
            break;
        case ui::TextAlignment::lower_center:
            b.v = VAlign::lower;
            break;
        case ui::TextAlignment::lower_right:
            b.h = HAlign::right;
            b.v = VAlign::lower;
            break;
    }
    return b;
}

}  // namespace

void draw_world_text(Renderer::Impl& r, World& world, const CameraView& v, Vec2 screen) {
    std::vector<ui::TextLabel3D*>& labels = r.world_labels;
    labels.clear();
    world.find_components(labels);
    if (labels.empty()) return;
    Font* font = r.text_font();
    if (!font) return;
    const view::Camera& cam = *v.camera;
    const float tan_half = std::tan(cam.field_of_view * 0.5f * 3.14159265f / 180.0f);
    // Line height per em of the font, to turn a wanted line height in pixels into a size.
    const float line_per_em = font->atlas(64).line_height() / 64.0f;

    std::size_t first = r.sprites.size();
    unsigned texture = 0;
    for (ui::TextLabel3D* label : labels) {
        if (!label->is_active_and_enabled() || label->text.empty() || label->character_size <= 0) continue;
        if (!cam.culling_mask.contains(label->object().layer())) continue;
        const Vec3 anchor = label->transform().position();
        const float depth = dot(anchor - v.position, v.forward);
        if (depth <= cam.near_clip_plane || depth >= cam.far_clip_plane) continue;
        const float pixels_per_metre = cam.orthographic ? screen.y / (2.0f * cam.view_half_height())
                                                        : screen.y / (2.0f * depth * tan_half);
        const float line_pixels = label->character_size * pixels_per_metre;
        if (line_pixels < 2.0f) continue;  // too small to read
        const int px = std::min(256, quantise_pixels(line_pixels / line_per_em));
        const FontAtlas& atlas = font->atlas(px);
        TextBlock& block = r.text_block;
        layout_text(atlas, label->text, anchor_box(label->alignment), block, r.text_scratch);
        const float metres_per_pixel = label->character_size / atlas.line_height();
        const Vec3 right = v.right * metres_per_pixel, up = v.up * metres_per_pixel;
        const Color c = label->color;
        const unsigned atlas_texture = r.atlas_texture(atlas);
        if (atlas_texture != texture) {
            flush_sprites(r, first, v.view_projection, texture, SpriteTexture::alpha, true);
            first = r.sprites.size();
            texture = atlas_texture;
        }
        for (const GlyphQuad& g : block.glyphs) {
            auto p = [&](float x, float y) { return anchor + right * x + up * y; };
            push_quad(r.sprites, p(g.min.x, g.min.y), p(g.max.x, g.min.y), p(g.max.x, g.max.y),
                      p(g.min.x, g.max.y), g.uv_min, g.uv_max, c);
        }
    }
    flush_sprites(r, first, v.view_projection, texture, SpriteTexture::alpha, true);
}

}  // namespace fr::render
