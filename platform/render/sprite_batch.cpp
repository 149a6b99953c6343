// Shared pieces of the sprite passes (interface, world text): the font and its atlas textures,
// quads, and handing a run of sprites to the GL device.

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/render/renderer_impl.hpp"

namespace fr::render {

Font* Renderer::Impl::text_font() {
    if (!font && !font_failed) {
        std::string error;
        font = Font::load_default(assets, error);
        if (!font) {
            log::error("renderer: " + error + "; text is not drawn");
            font_failed = true;
        }
    }
    return font.get();
}

unsigned Renderer::Impl::atlas_texture(const FontAtlas& atlas) {
    AtlasTexture& t = atlas_textures[atlas.serial];
    if (!t.texture) t.texture = gpu.upload_alpha(0, atlas.width, atlas.height, atlas.pixels.data());
    t.last_used = frame;
    return t.texture;
}

Renderer::Impl::RingTexture& Renderer::Impl::outline_ring(const FontAtlas& atlas, float width) {
    const std::uint64_t key = (static_cast<std::uint64_t>(atlas.serial) << 16) |
                              static_cast<std::uint64_t>(std::clamp(width, 1.0f, 255.0f));
    RingTexture& t = outline_rings[key];
    if (!t.ring) {
        t.ring = std::make_unique<OutlineRing>(atlas, width);
        // The atlas's pixels on top, then the cells' rows (cleared, filled as glyphs come).
        t.texture = gpu.upload_alpha(0, t.ring->texture_width(), t.ring->texture_height(), nullptr);
        gpu.upload_alpha_rows(t.texture, 0, atlas.width, atlas.height, atlas.pixels.data());
    }
    t.last_used = frame;
    return t;
}

void Renderer::Impl::refresh_ring(RingTexture& t) {
    const auto [first, end] = t.ring->take_changed_rows();
    if (first == end) return;
    const std::size_t row_bytes = static_cast<std::size_t>(t.ring->texture_width());
    gpu.upload_alpha_rows(t.texture, t.ring->atlas_height() + first, t.ring->texture_width(), end - first,
                          t.ring->cell_pixels().data() + static_cast<std::size_t>(first) * row_bytes);
}

void Renderer::Impl::drop_unused_atlases() {
    // An atlas not drawn for a few seconds goes (3D labels change size as things move), and so
    // does an outline ring.
    constexpr long long k_keep_frames = 300;
    auto drop = [&](auto& textures) {
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.last_used > k_keep_frames) {
                gpu.delete_texture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop(atlas_textures);
    drop(outline_rings);
}

void push_quad(std::vector<SpriteVertex>& out, Vec3 bl, Vec3 br, Vec3 tr, Vec3 tl, Vec2 uv_bl, Vec2 uv_tr,
               Color c) {
    auto v = [&](Vec3 p, float u, float t) { out.push_back({p.x, p.y, p.z, u, t, c.r, c.g, c.b, c.a}); };
    v(bl, uv_bl.x, uv_bl.y);
    v(br, uv_tr.x, uv_bl.y);
    v(tr, uv_tr.x, uv_tr.y);
    v(bl, uv_bl.x, uv_bl.y);
    v(tr, uv_tr.x, uv_tr.y);
    v(tl, uv_bl.x, uv_tr.y);
}

void flush_sprites(Renderer::Impl& r, std::size_t first, const Mat4& matrix, unsigned texture,
                   SpriteTexture kind, bool depth_test) {
    if (r.sprites.size() <= first) return;
    r.gpu.draw_sprites(r.sprites, first, r.sprites.size() - first, matrix, texture, kind, depth_test);
}

}  // namespace fr::render
