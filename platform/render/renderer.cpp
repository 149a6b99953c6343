#include "platform/render/renderer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/short_sort.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/render/renderer_impl.hpp"

// Sections: helpers · lighting and sky · meshes · frame · read-back · DrawSystem

namespace fr::render {
namespace {

CameraView make_view(view::Camera& c, int width, int height) {
    CameraView v;
    v.camera = &c;
    v.view = c.view_matrix();
    v.projection = c.projection_matrix();
    v.view_projection = v.projection * v.view;
    v.frustum = Frustum::from_view_projection(v.view_projection);
    const Transform& t = c.transform();
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();
    v.forward = t.forward();
    v.scale.orthographic = c.orthographic;
    v.scale.screen_pixels = static_cast<float>(width) * static_cast<float>(height);
    const float tan_half = std::tan(c.field_of_view * 0.5f * 3.14159265f / 180.0f);
    v.scale.pixels_per_metre = c.orthographic ? static_cast<float>(height) / (2.0f * c.view_half_height())
                                              : static_cast<float>(height) / (2.0f * tan_half);
    return v;
}

/// Every camera draws over the whole screen, so one that clears colour (sky or solid colour)
/// hides all that the cameras before it drew: those are not drawn at all. A scene whose menu
/// camera stays on under a level's camera then pays for one camera, not two.
void skip_covered_cameras(std::vector<view::Camera*>& cameras) {
    for (std::size_t i = cameras.size(); i-- > 1;) {
        const view::ClearFlags f = cameras[i]->clear_flags;
        if (f == view::ClearFlags::skybox || f == view::ClearFlags::solid_color) {
            cameras.erase(cameras.begin(), cameras.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// ---------------------------------------------------------------- lighting and sky

LightState scene_light(const World& world, const Light* l) {
    LightState s;
    if (const RenderSettings* settings = active_render_settings(world)) s.ambient = settings->ambient_light;
    if (l) {
        s.towards_light = -l->direction().normalized();
        s.light = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
    }
    return s;
}

/// The sky material a camera that clears to the sky draws, or nullptr (then it clears to its
/// background colour).
std::shared_ptr<Material> camera_sky(World& world, const view::Camera& c) {
    if (c.clear_flags != view::ClearFlags::skybox) return nullptr;
    return world.system<MaterialLibrary>().get(world.active_scene().sky_material);
}

void clear_camera(Renderer::Impl& r, const CameraView& v, bool has_sky) {
    view::Camera& c = *v.camera;
    switch (c.clear_flags) {
        case view::ClearFlags::nothing:
            return;
        case view::ClearFlags::depth:
            r.gpu.clear(nullptr, true);
            return;
        case view::ClearFlags::solid_color:
            r.gpu.clear(&c.background_color, true);
            return;
        case view::ClearFlags::skybox:
            // With a sky, every pixel gets either an opaque mesh or the sky drawn after them.
            r.gpu.clear(has_sky ? nullptr : &c.background_color, true);
            return;
    }
}

/// The sky into every pixel the opaque meshes left open (drawn after them, before anything
/// blended, so that glass and particles blend over the sky as over a cleared background).
void draw_camera_sky(Renderer::Impl& r, const CameraView& v, const Material& sky) {
    const view::Camera& c = *v.camera;
    const MaterialSettings& s = sky.settings();
    SkyDraw d;
    // The sky is infinitely far away: only the view direction of each pixel matters.
    const float tan_half = std::tan(c.field_of_view * 0.5f * 3.14159265f / 180.0f);
    d.forward = v.forward;
    d.right = v.right * (tan_half * c.aspect());
    d.up = v.up * tan_half;
    d.orthographic = c.orthographic;
    d.gradient = s.sky.enabled;
    if (s.sky.enabled) {
        d.top = s.sky.top;
        d.horizon = s.sky.horizon;
        d.bottom = s.sky.bottom;
        d.exponent = s.sky.exponent;
    } else {
        d.horizon = s.color;
    }
    r.gpu.draw_sky(d);
}

// ---------------------------------------------------------------- meshes

void queue_meshes(Renderer::Impl& r, const CameraView& v) {
    r.opaque.clear();
    r.transparent.clear();
    for (MeshRenderer* m : r.renderers) {
        if (!m->is_active_and_enabled() || m->mesh == PrimitiveMesh::none) continue;
        if (!v.camera->culling_mask.contains(m->object().layer())) continue;
        const MeshData& shape = primitive_mesh(m->mesh);
        if (!v.frustum.intersects(m->transform().local_to_world(), shape.bounds_min, shape.bounds_max)) {
            ++r.stats.culled;
            continue;
        }
        Material* mat = m->shared_material().get();
        float depth = dot(m->transform().position() - v.position, v.forward);
        auto& queue = mat->settings().mode == BlendMode::transparent || mat->settings().color.a < 1.0f
                          ? r.transparent
                          : r.opaque;
        queue.push_back({m, mat, depth, static_cast<std::uint32_t>(queue.size())});
    }
    // Near to far for opaque (early depth rejection), far to near for blending; meshes at one
    // depth in the order they were queued (what a stable sort gives, without its heap buffer).
    std::sort(r.opaque.begin(), r.opaque.end(), [](const auto& a, const auto& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    std::sort(r.transparent.begin(), r.transparent.end(), [](const auto& a, const auto& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
}

MeshBatchKey batch_key(Renderer::Impl& r, const Renderer::Impl::Queued& q, const Mat4& model, bool blend) {
    const MaterialSettings& s = q.material->settings();
    MeshBatchKey k;
    k.mesh = &r.gpu.primitive(q.renderer->mesh);
    k.look.color = s.color;
    k.look.texture = r.gpu.texture(s.texture.path);
    k.look.uv_scale = s.texture_scale;
    k.look.uv_offset = s.texture_offset;
    k.look.cutoff = s.mode == BlendMode::cutout ? s.cutoff : -1.0f;
    k.look.lit = s.lit;
    k.look.blend = blend;
    k.mirrored = is_mirrored(model);
    return k;
}

/// The opaque meshes into the batches of one mesh and look (near to far within each).
void queue_opaque(Renderer::Impl& r, const CameraView& v) {
    for (const auto& q : r.opaque) {
        const Mat4 model = q.renderer->transform().local_to_world();
        MeshBatchKey k = batch_key(r, q, model, false);
        MeshInstance instance = make_instance(model);
        tint_instance(k, instance);
        const MeshData& shape = primitive_mesh(q.renderer->mesh);
        add_opaque(r, v, k, instance, model, shape.bounds_min, shape.bounds_max);
    }
    r.stats.meshes += static_cast<int>(r.opaque.size());
}

/// The opaque batches: first (with the pre-pass on) the depth alone of those large enough on
/// screen to pay for it (depth_prepass.hpp), so that the lit pass shades each pixel once, for the
/// surface in front, however the meshes overlap on screen; then lit. Cutout batches keep their
/// holes by writing depth only in the lit pass.
void draw_opaque_batches(Renderer::Impl& r, const CameraView& v) {
    if (r.depth_prepass && r.mesh_batches.instances() > 0) {
        r.gpu.begin_depth_prepass(v.view_projection);
        std::size_t batch = 0;
        r.mesh_batches.flush([&r, &batch](const MeshBatchKey& k, const MeshInstance* first, int count) {
            const long long triangles = static_cast<long long>(k.mesh->index_count / 3) * count;
            if (k.look.cutoff < 0 && worth_prepass(r.batch_pixels[batch], triangles)) {
                r.gpu.draw_depth(*k.mesh, first, count, k.mirrored);
                ++r.stats.prepass_batches;
            }
            ++batch;
        });
        r.gpu.end_depth_prepass();
    }
    r.mesh_batches.flush([&r](const MeshBatchKey& k, const MeshInstance* first, int count) {
        r.gpu.draw_mesh(*k.mesh, k.look, first, count, k.mirrored);
    });
}

/// Transparent meshes one by one, far to near: each blends over what the ones behind it left.
void draw_transparent(Renderer::Impl& r) {
    for (const auto& q : r.transparent) {
        const Mat4 model = q.renderer->transform().local_to_world();
        const MeshBatchKey k = batch_key(r, q, model, true);
        const MeshInstance instance = make_instance(model);
        r.gpu.draw_mesh(*k.mesh, k.look, &instance, 1, k.mirrored);
        ++r.stats.meshes;
    }
}

}  // namespace

void add_opaque(Renderer::Impl& r, const CameraView& v, const MeshBatchKey& key, const MeshInstance& instance,
                const Mat4& to_world, Vec3 lo, Vec3 hi) {
    const std::size_t batch = r.mesh_batches.add(key, instance, r.batching);
    if (batch >= r.batch_pixels.size()) r.batch_pixels.resize(batch + 1, 0.0f);
    float& pixels = r.batch_pixels[batch];
    pixels = std::min(v.scale.screen_pixels,
                      pixels + screen_pixels_bound(v.scale, v.position, v.forward, to_world, lo, hi));
}

// ---------------------------------------------------------------- frame

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const FrameStats& Renderer::last_frame() const {
    return impl_->stats;
}

void Renderer::set_batching(bool on) {
    impl_->batching = on;
}

bool Renderer::batching() const {
    return impl_->batching;
}

void Renderer::set_depth_prepass(bool on) {
    impl_->depth_prepass = on;
}

void Renderer::set_shadow_cache(bool on) {
    // Off leaves the cache as it is: passes without it note nothing, and a caster that moved
    // meanwhile differs from its note when the cache is back on.
    impl_->shadow_caching = on;
}

void Renderer::release() {
    impl_->shadow_cache.drop();   // its depth goes with the device's textures
    impl_->particle_texture = 0;  // deleted with the device's textures below
    if (impl_->gpu.ready()) {
        for (auto& [serial, t] : impl_->atlas_textures) impl_->gpu.delete_texture(t.texture);
        for (auto& [key, t] : impl_->outline_rings) impl_->gpu.delete_texture(t.texture);
    }
    impl_->atlas_textures.clear();
    impl_->outline_rings.clear();
    impl_->gpu.shutdown();
    impl_->failed = false;
}

bool Renderer::draw(World& world, int width, int height) {
    Impl& r = *impl_;
    if (r.failed) return false;
    if (!r.gpu.ready()) {
        std::string error;
        if (!r.gpu.init(error)) {
            log::error("renderer: cannot build the GL programs: " + error);
            r.failed = true;
            return false;
        }
    }
    if (r.assets != world.run().assets_dir()) {
        r.assets = world.run().assets_dir();
        r.gpu.set_assets_dir(r.assets);
    }
    r.stats = {};
    r.gpu.begin_frame(width, height);
    // The shadow map gets its copy of the still casters' cache back before anything else is
    // drawn: a copy made once drawing has begun waits for the rasteriser to finish it first.
    if (r.shadow_caching && r.shadow_cache.map_holds_cache()) {
        r.shadow_cache.restore_rects(r.restore_rects);
        r.gpu.restore_shadow_map(r.restore_rects);
        r.shadow_cache.map_restored();
    }
    const Color black = Color::black();
    r.gpu.clear(&black, true);
    r.light = nullptr;
    world.visit_components<Light>([&r](Light& l) {
        if (!l.is_active_and_enabled()) return false;
        r.light = &l;
        return true;
    });
    r.gpu.set_light(scene_light(world, r.light));

    r.cameras.clear();
    world.find_components(r.cameras);
    std::erase_if(r.cameras, [](view::Camera* c) { return !c->is_active_and_enabled(); });
    stable_sort_short(r.cameras.begin(), r.cameras.end(),
                      [](view::Camera* a, view::Camera* b) { return a->depth < b->depth; });
    skip_covered_cameras(r.cameras);
    r.renderers.clear();
    world.find_components(r.renderers);
    r.models.clear();
    world.find_components(r.models);

    ++r.frame;
    const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    const ShadowMode shadows = shadow_mode(world);
    for (view::Camera* c : r.cameras) {
        CameraView v = make_view(*c, width, height);
        r.gpu.set_shadow(draw_shadow_map(r, world, v));
        const std::shared_ptr<Material> sky = camera_sky(world, *c);
        clear_camera(r, v, sky != nullptr);
        queue_meshes(r, v);
        r.gpu.set_view_projection(v.view_projection);
        r.mesh_batches.clear();
        r.batch_pixels.clear();
        queue_opaque(r, v);
        queue_models(r, v);
        draw_opaque_batches(r, v);
        if (sky) draw_camera_sky(r, v, *sky);
        r.sprites.clear();
        if (shadows == ShadowMode::blob) draw_blob_shadows(r, world, v);
        r.sprites.clear();
        draw_world_text(r, world, v, screen);
        draw_transparent(r);
        r.sprites.clear();
        draw_particles(r, world, v);
        r.gpu.set_shadow({});
        ++r.stats.cameras;
    }
    draw_interface(r, world, width, height);
    r.drop_unused_atlases();

    r.stats.draw_calls = r.gpu.draw_calls();
    r.stats.state_changes = r.gpu.state_changes();
    r.stats.triangles = r.gpu.triangles();
    r.stats.shadow_texels_copied = r.gpu.copied_texels();
    return true;
}

// ---------------------------------------------------------------- read-back

std::string describe_gl_context() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

Image read_framebuffer(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

// ---------------------------------------------------------------- DrawSystem

void DrawSystem::draw(World& world) {
    if (!renderer_) return;
    Vec2 size = world.input().screen_size();
    renderer_->draw(world, static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    ++frames_;
}

}  // namespace fr::render
