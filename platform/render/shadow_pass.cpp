// The shadow pass: before a camera draws its meshes, the scene's directional light sees the
// opaque meshes round the camera's focus into a depth map; the mesh shader then looks each lit
// fragment up in it (see light.hpp for the settings and gl_device.cpp for the look-up).
//
// The map is a square of shadowDistance metres, square to the light, centred on the point the
// camera looks at on the ground plane (y = 0), snapped to whole texels in the light's plane so
// that shadow edges do not crawl as the camera moves. Depth runs along the light from 2 ×
// shadowDistance behind that point to 2 × shadowDistance past it.

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/render/renderer_impl.hpp"

namespace fr::render {
namespace {

constexpr float k_ground_y = 0.0f;

Vec3 focus_point(const CameraView& v, float distance) {
    if (v.forward.y < -0.05f) {
        const float t = std::clamp((v.position.y - k_ground_y) / -v.forward.y, 0.0f, distance);
        return v.position + v.forward * t;
    }
    return v.position + v.forward * (distance * 0.5f);
}

void draw_batches(Renderer::Impl& r, Batcher<CasterBatchKey>& batches) {
    batches.flush([&r](const CasterBatchKey& k, const MeshInstance* first, int count) {
        r.gpu.draw_shadow_casters(*k.mesh, first, count, k.mirrored);
    });
}

/// Draws the pass's casters into the map, with the cache as it plans; false when no map can be made.
bool draw_casters(Renderer::Impl& r, int size, const Mat4& light_vp) {
    using Start = GlDevice::ShadowStart;
    ShadowCache& cache = r.shadow_cache;
    const ShadowCache::Plan plan = r.shadow_caching ? cache.plan() : ShadowCache::Plan::uncached;
    if (plan == ShadowCache::Plan::use) {
        // Whole when the map was drawn otherwise since; else only where casters went over it.
        const bool restore = cache.map_holds_cache();
        if (restore) cache.restore_rects(r.restore_rects);
        if (r.gpu.begin_shadow_pass(size, light_vp, Start::from_cache,
                                    restore ? &r.restore_rects : nullptr)) {
            r.stats.cached_casters = cache.cached_casters();
            draw_batches(r, r.still_casters);
            draw_batches(r, r.caster_batches);
            cache.map_drawn(ShadowCache::Plan::use);
            return true;
        }
    }
    if (plan != ShadowCache::Plan::uncached && r.gpu.begin_shadow_pass(size, light_vp, Start::into_cache)) {
        draw_batches(r, r.cached_casters);
        draw_batches(r, r.still_casters);
        r.gpu.copy_shadow_cache();
        cache.rebuilt(r.cache_tracks);
        ++r.stats.shadow_cache_builds;
        draw_batches(r, r.caster_batches);
        cache.map_drawn(ShadowCache::Plan::rebuild);
        return true;
    }
    if (r.shadow_caching) cache.drop();
    cache.map_drawn(
        ShadowCache::Plan::uncached);  // the map no longer begins as the cache (even with caching off)
    if (!r.gpu.begin_shadow_pass(size, light_vp)) return false;
    draw_batches(r, r.cached_casters);
    draw_batches(r, r.still_casters);
    draw_batches(r, r.caster_batches);
    return true;
}

}  // namespace

Batcher<CasterBatchKey>& caster_batcher(Renderer::Impl& r, CasterTrack& track, const Mat4& to_world,
                                        const void* shape, Vec3 lo, Vec3 hi, ShadowCache::Role& role) {
    role = r.shadow_caching ? r.shadow_cache.classify(track, to_world, shape, lo, hi)
                            : ShadowCache::Role::moving;
    switch (role) {
        case ShadowCache::Role::cached:
            r.cache_tracks.push_back(&track);
            return r.cached_casters;
        case ShadowCache::Role::still:
            r.cache_tracks.push_back(&track);
            return r.still_casters;
        case ShadowCache::Role::moving:
            break;
    }
    return r.caster_batches;
}

const RenderSettings* active_render_settings(const World& world) {
    const auto* s = world.find_component<RenderSettings>();
    return s && s->is_active_and_enabled() ? s : nullptr;
}

ShadowMode shadow_mode(const World& world) {
    const RenderSettings* s = active_render_settings(world);
    return s ? s->shadows : ShadowMode::blob;
}

ShadowState draw_shadow_map(Renderer::Impl& r, World& world, const CameraView& v) {
    const RenderSettings* settings = active_render_settings(world);
    if (!settings || settings->shadows != ShadowMode::map) return {};
    const Light* light = r.light;
    if (!light || light->intensity <= 0) return {};

    const float distance = settings->shadow_distance;
    const float half = distance * 0.5f;
    const int size = settings->shadow_map_size;
    const Quat rotation = light->transform().rotation();
    const Vec3 along = rotation * Vec3{0, 0, 1};
    const Vec3 right = rotation * Vec3{1, 0, 0};
    const Vec3 up = rotation * Vec3{0, 1, 0};
    Vec3 centre = focus_point(v, distance);
    const float texel_metres = 2 * half / static_cast<float>(size);
    const float cx = dot(centre, right), cy = dot(centre, up);
    centre = centre + right * (std::floor(cx / texel_metres) * texel_metres - cx) +
             up * (std::floor(cy / texel_metres) * texel_metres - cy);

    // The light's view: a camera at `eye` looking along the light (OpenGL looks along −z).
    const float back = 2 * distance, near_clip = 0.1f, far_clip = back + 2 * distance;
    const Vec3 eye = centre - along * back;
    Mat4 flip;
    flip.at(2, 2) = -1;
    const Mat4 view = flip * Mat4::trs(eye, rotation, {1, 1, 1}).inverse();
    Mat4 projection;
    projection.at(0, 0) = 1.0f / half;
    projection.at(1, 1) = 1.0f / half;
    projection.at(2, 2) = -2.0f / (far_clip - near_clip);
    projection.at(2, 3) = -(far_clip + near_clip) / (far_clip - near_clip);
    const Mat4 light_vp = projection * view;

    // Only what lies in the light's volume can leave a mark in the map: a caster out of the
    // camera's view but inside the volume still shadows what the camera sees.
    const Frustum volume = Frustum::from_view_projection(light_vp);
    if (r.shadow_caching) r.shadow_cache.begin_pass(light_vp, size);
    r.caster_batches.clear();
    r.cached_casters.clear();
    r.still_casters.clear();
    r.cache_tracks.clear();
    for (MeshRenderer* m : r.renderers) {
        if (!m->is_active_and_enabled() || m->mesh == PrimitiveMesh::none || !m->cast_shadows) continue;
        const MaterialSettings& s = m->shared_material()->settings();
        if (s.mode == BlendMode::transparent || s.color.a < 1.0f) continue;  // glass and fades cast none
        const Mat4 model = m->transform().local_to_world();
        const MeshData& shape = primitive_mesh(m->mesh);
        if (!volume.intersects(model, shape.bounds_min, shape.bounds_max)) {
            ++r.stats.culled_casters;
            continue;
        }
        const GpuMesh& mesh = r.gpu.primitive(m->mesh);
        ShadowCache::Role role;
        caster_batcher(r, m->shadow_track, model, &mesh, shape.bounds_min, shape.bounds_max, role)
            .add({&mesh, is_mirrored(model)}, make_instance(model), r.batching);
        r.shadow_cache.add_triangles(role, mesh.index_count / 3);
        ++r.stats.casters;
    }
    queue_model_casters(r, volume);
    if (!draw_casters(r, size, light_vp)) return {};
    r.gpu.end_shadow_pass();

    // Clip space (−1..1) → map coordinates (0..1), depth included.
    Mat4 to_map;
    for (int i = 0; i < 3; ++i) {
        to_map.at(i, i) = 0.5f;
        to_map.at(i, 3) = 0.5f;
    }
    ShadowState state;
    state.enabled = true;
    state.world_to_map = to_map * light_vp;
    state.texel = 1.0f / static_cast<float>(size);
    state.strength = settings->shadow_strength;
    return state;
}

}  // namespace fr::render
