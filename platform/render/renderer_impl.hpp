#pragma once
// Internal to fr_render: the state a Renderer keeps between frames, shared by its passes
// (renderer.cpp: cameras, sky and meshes; the other *_pass.cpp files: text, particles, interface).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/batching.hpp"
#include "platform/render/depth_prepass.hpp"
#include "platform/render/font.hpp"
#include "platform/render/frustum.hpp"
#include "platform/render/gl_device.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model.hpp"
#include "platform/render/outline_ring.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/shadow_cache.hpp"
#include "platform/render/sprite_runs.hpp"
#include "platform/render/text_layout.hpp"
#include "platform/view/camera.hpp"

namespace fr::anim {
class ParticleEffect;
}
namespace fr::ui {
class Canvas;
class TextLabel3D;
}  // namespace fr::ui

namespace fr::render {

class BlobShadow;

/// One camera's matrices for this frame.
struct CameraView {
    view::Camera* camera = nullptr;
    Mat4 view, projection, view_projection;
    Vec3 position, right, up, forward;
    Frustum frustum;    // what the camera can see: meshes wholly outside it are not drawn
    ScreenScale scale;  // metres to pixels, for the depth pre-pass's choice (depth_prepass.hpp)
};

struct Renderer::Impl {
    GlDevice gpu;
    std::filesystem::path assets = "assets";  // the drawn world's assets folder (fonts, textures)
    FrameStats stats;
    bool failed = false;
    // Scratch lists reused every frame.
    std::vector<view::Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<ModelRenderer*> models;
    Light* light = nullptr;  // the scene's first running light this frame (it lights and casts)
    struct Queued {
        MeshRenderer* renderer;
        Material* material;
        float depth;
        std::uint32_t order;  // its place in the queue, for ties of depth
    };
    std::vector<Queued> opaque, transparent;
    bool batching = true;
    bool depth_prepass = true;
    Batcher<MeshBatchKey> mesh_batches;      // opaque meshes, then models, of one camera
    std::vector<float> batch_pixels;         // per mesh batch: the screen area its instances can cover
    Batcher<CasterBatchKey> caster_batches;  // the shadow map's casters that move
    // The cache of still casters (shadow_cache.hpp): its casters, and the still ones not yet in
    // it, of this pass; the tracks of both, which a rebuild puts in the cache.
    bool shadow_caching = true;
    ShadowCache shadow_cache;
    Batcher<CasterBatchKey> cached_casters, still_casters;
    std::vector<CasterTrack*> cache_tracks;
    std::vector<TexelRect> restore_rects;
    std::vector<SpriteVertex> sprites;
    SpriteRuns interface_runs;  // the interface's sprites of this frame (interface_pass.cpp)
    // The passes' lists of this frame's components, and the text layout's buffers (one label at
    // a time), kept so that a steady frame allocates nothing.
    std::vector<BlobShadow*> blobs;
    std::vector<ui::Canvas*> canvases;
    std::vector<anim::ParticleEffect*> effects;
    std::vector<ui::TextLabel3D*> world_labels;
    TextBlock text_block;
    TextLayoutScratch text_scratch;

    // Text: the game's font, and one GL texture per glyph atlas in use.
    std::shared_ptr<Font> font;
    bool font_failed = false;
    struct AtlasTexture {
        unsigned texture = 0;
        long long last_used = 0;
    };
    std::unordered_map<unsigned, AtlasTexture> atlas_textures;  // by FontAtlas::serial
    struct RingTexture {
        std::unique_ptr<OutlineRing> ring;
        unsigned texture = 0;
        long long last_used = 0;
    };
    std::unordered_map<std::uint64_t, RingTexture> outline_rings;  // by atlas serial and width
    long long frame = 0;
    unsigned particle_texture = 0;

    /// The font, loaded on first use (nullptr, with one error logged, when there is none).
    Font* text_font();
    /// The GL texture of an atlas (uploaded on first use; unused ones are dropped over time).
    unsigned atlas_texture(const FontAtlas& atlas);
    /// The outline ring of an atlas for a width in whole pixels (made on first use); after adding
    /// glyphs to it, refresh_ring() uploads what changed.
    RingTexture& outline_ring(const FontAtlas& atlas, float width);
    void refresh_ring(RingTexture& ring);
    void drop_unused_atlases();
};

/// Adds the two triangles of a screen- or world-space quad: corners a (uv_a) … in order
/// bottom-left, bottom-right, top-right, top-left.
void push_quad(std::vector<SpriteVertex>& out, Vec3 bl, Vec3 br, Vec3 tr, Vec3 tl, Vec2 uv_bl, Vec2 uv_tr,
               Color c);

/// Draws the sprites collected in `r.sprites` from index `first` with one texture (a no-op
/// when none were collected).
void flush_sprites(Renderer::Impl& r, std::size_t first, const Mat4& matrix, unsigned texture,
                   SpriteTexture kind, bool depth_test);

/// The interface over the whole screen (interface_pass.cpp).
void draw_interface(Renderer::Impl& r, World& world, int width, int height);
/// Adds an opaque instance (local bounds lo..hi, carried by `to_world`) to the camera's mesh
/// batches, and its possible screen area to its batch's (renderer.cpp).
void add_opaque(Renderer::Impl& r, const CameraView& view, const MeshBatchKey& key,
                const MeshInstance& instance, const Mat4& to_world, Vec3 lo, Vec3 hi);
/// Key of a model's primitive (or image) in the GPU caches.
inline std::uint64_t model_key(const Model& m, std::size_t index) {
    return (m.serial << 24) | index;
}
/// Every node of every running model in the camera's culling mask and view, added to the opaque
/// batches (model_pass.cpp).
void queue_models(Renderer::Impl& r, const CameraView& view);
/// The same models' primitives that reach into the light's volume, added to the shadow map's
/// caster batches (model_pass.cpp).
void queue_model_casters(Renderer::Impl& r, const Frustum& light_volume);
/// Where a caster's instances go this pass, by what the cache makes of it (shadow_pass.cpp):
/// noted in the cache, its track kept for a rebuild when it may join one.
Batcher<CasterBatchKey>& caster_batcher(Renderer::Impl& r, CasterTrack& track, const Mat4& to_world,
                                        const void* shape, Vec3 lo, Vec3 hi, ShadowCache::Role& role);
/// The scene's running RenderSettings, or nullptr (shadow_pass.cpp).
const RenderSettings* active_render_settings(const World& world);
/// The scene's shadow mode (Blob without a RenderSettings).
ShadowMode shadow_mode(const World& world);
/// Draws the shadow map for one camera and returns what meshes need to look it up; disabled
/// when the scene casts no map shadows (shadow_pass.cpp).
ShadowState draw_shadow_map(Renderer::Impl& r, World& world, const CameraView& view);
/// Blob shadows under their objects, for one camera (blob_shadow.cpp).
void draw_blob_shadows(Renderer::Impl& r, World& world, const CameraView& view);
/// The soft round dot used by particles and shadows (made on first use).
unsigned soft_dot_texture(Renderer::Impl& r);
/// Live particles of every running effect, for one camera (particle_pass.cpp).
void draw_particles(Renderer::Impl& r, World& world, const CameraView& view);
/// Camera-facing text labels placed in the world, for one camera (world_text_pass.cpp).
void draw_world_text(Renderer::Impl& r, World& world, const CameraView& view, Vec2 screen);

}  // namespace fr::render
