/*
 * Draws one dark, ground-aligned quad under each eligible blob component, provided the world has a
 * shadow system with a probe installed. Components are gathered into a list kept on the renderer,
 * filtered, probed straight down, and turned into quads. These are appended to the shared sprite
 * list and flushed together at the end.
 */
#include "platform/render/blob_shadow.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/renderer_impl.hpp"

namespace fr::render {

void BlobShadow::describe(TypeInfo<BlobShadow>& t) {
    t.field("radius", &BlobShadow::radius).min(0);
    t.field("opacity", &BlobShadow::opacity).range(0, 1);
    t.field("maxDistance", &BlobShadow::max_distance).min(0);
}

void draw_blob_shadows(Renderer::Impl& r, World& world, const CameraView& v) {
    const ShadowSystem* shadows = world.find_system<ShadowSystem>();
    if (!shadows || !shadows->ground_probe()) return;
    std::vector<BlobShadow*>& blobs = r.blobs;
    blobs.clear();
    world.find_components(blobs);
    if (blobs.empty()) return;
    // Marks where this pass's quads begin in the shared list, which may already hold others.
    const std::size_t first = r.sprites.size();
    for (const BlobShadow* b : blobs) {
        if (!b->is_active_and_enabled() || b->radius <= 0 || b->opacity <= 0 || b->max_distance <= 0)
            continue;
        if (!v.camera->culling_mask.contains(b->object().layer())) continue;
        std::optional<GroundHit> hit =
            shadows->ground_probe()(b->transform().position(), {0, -1, 0}, b->max_distance);
        if (!hit) continue;
        // With radius 0.5, opacity 0.5 and max_distance 6, a hit 3 m below gives rise 0.5, half
        // 0.625 and alpha 0.25.
        const float rise = std::clamp(hit->distance / b->max_distance, 0.0f, 1.0f);
        const float half = b->radius * (1.0f + 0.5f * rise);
        const Color c{0, 0, 0, b->opacity * (1.0f - rise)};
        if (c.a <= 0) continue;
        // Two directions in the ground's plane; lifted a little off it so depth testing keeps it.
        const Vec3 n = hit->normal.normalized();
        Vec3 t = cross(n, Vec3::forward());
        // A normal nearly parallel to forward gives a cross product too short to normalise, so
        // another axis is used.
        if (t.sqr_length() < 1e-6f) t = cross(n, Vec3::right());
        t = t.normalized() * half;
        const Vec3 s = cross(n, t).normalized() * half;
        const Vec3 centre = hit->point + n * 0.01f;
        push_quad(r.sprites, centre - t - s, centre + t - s, centre + t + s, centre - t + s, {0, 0}, {1, 1},
                  c);
    }
    flush_sprites(r, first, v.view_projection, soft_dot_texture(r), SpriteTexture::rgba, true);
}

}  // namespace fr::render
