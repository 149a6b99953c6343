// Particles: every live particle of every running ParticleEffect, as a soft round dot facing the
// camera, sized and coloured as the effect says (platform/anim/particle_effect.hpp). One draw call
// per camera for all of them; depth-tested against the scene but not writing depth, so particles
// never hide each other.

#include <cmath>

#include "platform/anim/particle_effect.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/renderer_impl.hpp"

namespace fr::render {
namespace {

Image soft_dot(int size) {
    Image img = Image::filled(size, size, 255, 255, 255, 0);
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
            const float t = d >= 1.0f ? 0.0f : 1.0f - d * d;  // bright middle, soft edge
            img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                      static_cast<std::size_t>(x)) *
                         4 +
                     3] = static_cast<std::uint8_t>(std::lround(255.0f * t));
        }
    return img;
}

}  // namespace

unsigned soft_dot_texture(Renderer::Impl& r) {
    if (!r.particle_texture) r.particle_texture = r.gpu.upload_rgba(0, soft_dot(64), false);
    return r.particle_texture;
}

void draw_particles(Renderer::Impl& r, World& world, const CameraView& v) {
    std::vector<anim::ParticleEffect*>& effects = r.effects;
    effects.clear();
    world.find_components(effects);
    if (effects.empty()) return;
    soft_dot_texture(r);
    const std::size_t first = r.sprites.size();
    for (const anim::ParticleEffect* e : effects) {
        if (!e->is_active_and_enabled() || e->alive_count() == 0) continue;
        if (!v.camera->culling_mask.contains(e->object().layer())) continue;
        for (const anim::Particle& p : e->particles()) {
            const Vec3 centre = e->particle_position(p);
            const float half = 0.5f * e->particle_size(p);
            if (half <= 0.0f) continue;
            const Color c = e->particle_color(p);
            const Vec3 rx = v.right * half, uy = v.up * half;
            push_quad(r.sprites, centre - rx - uy, centre + rx - uy, centre + rx + uy, centre - rx + uy,
                      {0, 0}, {1, 1}, c);
        }
    }
    r.stats.particles += static_cast<int>((r.sprites.size() - first) / 6);
    flush_sprites(r, first, v.view_projection, r.particle_texture, SpriteTexture::rgba, true);
}

}  // namespace fr::render
