#pragma once
// Renderer: draws a World with OpenGL ES 3.0 into the current framebuffer.
//
// A frame: the screen is cleared to black; then every running camera, in increasing depth, clears
// by its clear flags and draws, among the objects whose layer is in its culling mask and whose
// bounds reach into its view (frustum.hpp): opaque and cutout meshes, the scene's sky material
// (for Skybox) wherever they left the screen open, blob shadows, camera-facing 3D text,
// transparent meshes from far to near, then particles; last, the interface is drawn over the
// whole screen. Cameras before the last one that clears colour (Skybox or SolidColor) are not
// drawn: that camera's clear would hide all they drew.
// Opaque meshes and model primitives that share a mesh and a look, and the shadow casters of one
// mesh, are drawn as instanced batches (batching.hpp): one draw call per batch. The opaque batches
// that are large on screen for their triangles draw their depth first and are then shaded where
// they are in front (a depth pre-pass, depth_prepass.hpp), so overlapping meshes — a hill under
// the track — cost one shaded layer.
// Lighting: the scene's first running Light and RenderSettings (light.hpp), with the light's
// shadow map drawn for each camera before its meshes, or blob shadows (shadow_pass.cpp). Casters
// that stand still under a still camera are kept in a cache of the map and not drawn again
// (shadow_cache.hpp).
//
// Ownership and threads: a Renderer belongs to one GL context and must be used (and destroyed, or
// release()d) while that context is current, on the thread that runs the World. It caches GPU
// meshes, textures and glyph atlases; materials stay with the World (MaterialLibrary). It never
// changes the World's state; it only notes on each shadow caster what its shadow pass saw
// (caster_track.hpp).
//
// DrawSystem hooks a Renderer into the World's frame (step 8, draw), so that what is drawn is the
// state after late updates and before end-of-frame destructions. The window and the screenshot
// function attach one; headless runs attach none and draw nothing.

#include <memory>
#include <string>

#include "platform/core/world_system.hpp"
#include "platform/render/texture.hpp"

namespace fr {
class World;
}

namespace fr::render {

struct FrameStats {
    int draw_calls = 0;
    long long triangles = 0;
    int cameras = 0;  ///< cameras drawn (hidden ones not counted)
    int meshes = 0;   ///< meshes and model nodes drawn by the cameras (instances, not calls)
    int particles = 0;
    int culled = 0;           ///< meshes and model primitives left out: wholly outside a camera's view
    int casters = 0;          ///< meshes and model primitives in the shadow map (drawn, or kept in its cache)
    int culled_casters = 0;   ///< shadow casters left out: wholly outside the light's volume
    int state_changes = 0;    ///< GL state changes (see GlDevice::state_changes)
    int prepass_batches = 0;  ///< opaque batches whose depth was drawn first (depth_prepass.hpp)
    /// Mesh and model renderers (a model counts once) whose depth came from the cache of still
    /// casters instead of being drawn (shadow_cache.hpp).
    int cached_casters = 0;
    int shadow_cache_builds = 0;         ///< times the still casters' cache was drawn afresh
    long long shadow_texels_copied = 0;  ///< shadow-map texels copied from that cache
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the world into the current framebuffer of width × height pixels. False (with one
    /// error logged) when the GL programs cannot be built; nothing is drawn then.
    bool draw(World& world, int width, int height);
    /// What the last draw() did.
    const FrameStats& last_frame() const;
    /// Instances of one mesh with one look are drawn in one call (on by default; off draws each
    /// alone, with the same pixels — for tests and comparisons).
    void set_batching(bool on);
    bool batching() const;
    /// The depth of the opaque batches large on screen is drawn first, then each pixel is shaded
    /// once (on by default: under a software rasteriser shading costs far more than depth; off
    /// draws the same pixels).
    void set_depth_prepass(bool on);
    /// Casters that stand still keep their depth in a cache copied into the shadow map, and
    /// only the moving ones are drawn each frame (on by default; off draws the same map from
    /// scratch every frame — shadow_cache.hpp).
    void set_shadow_cache(bool on);
    /// Frees every GL object now (the context must be current); the next draw() rebuilds them.
    void release();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

/// Version and renderer of the current GL context ("OpenGL ES 3.2 Mesa 22.3.6 | llvmpipe …").
std::string describe_gl_context();

/// Reads the current framebuffer back (RGBA, bottom row first, as GL holds it).
Image read_framebuffer(int width, int height);

/// Draws the World at frame step 8 with the attached renderer, at the input's screen size.
class DrawSystem : public WorldSystem {
  public:
    explicit DrawSystem(World&) {}
    void attach(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void draw(World& world) override;
    /// Frames drawn so far.
    long long frames() const { return frames_; }

  private:
    Renderer* renderer_ = nullptr;
    long long frames_ = 0;
};

}  // namespace fr::render
