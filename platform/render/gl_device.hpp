#pragma once
// GlDevice (internal to fr_render): the OpenGL ES 3.0 side of drawing — shader programs, mesh
// and texture buffers, and the few draw calls the passes need. Requires a current GL context for
// every call; owns its GL objects until shutdown() (or destruction, with the context current).
// GL names are plain unsigned integers here so that this header stays free of GL headers.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/color.hpp"
#include "platform/math/quat.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

namespace fr::render {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int index_count = 0;
};

/// One vertex of a sprite batch: interface quads, glyphs, billboards, particles.
struct SpriteVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

struct MeshDraw {
    Mat4 mvp;
    Mat4 model;              // object → world, for the shadow map's look-up
    float normal_matrix[9];  // column-major 3 × 3
    Color color;
    unsigned texture = 0;
    Vec2 uv_scale{1, 1}, uv_offset{0, 0};
    float cutoff = -1;  // alpha below this is discarded; −1: never
    bool lit = true;
    bool blend = false;
    bool mirrored = false;  // negative scale: the winding flips
};

struct LightState {
    Vec3 towards_light{0, 1, 0};  // world, unit
    Color light{0, 0, 0, 1};      // colour × intensity; black: no light
    Color ambient{0.45f, 0.47f, 0.52f, 1};
};

/// The shadow map meshes are drawn against (this frame's, from the shadow pass).
struct ShadowState {
    bool enabled = false;
    Mat4 world_to_map;  // world → map texture coordinates (x, y in 0..1) and depth (0..1)
    float texel = 0;    // one texel in map coordinates
    float strength = 0.75f;
};

struct SkyDraw {
    Vec3 forward, right, up;  // view ray = forward + right · ndc.x + up · ndc.y (world)
    bool orthographic = false;
    bool gradient = false;
    Color top, horizon, bottom;
    float exponent = 1;
};

enum class SpriteTexture { rgba, alpha };  // alpha: a one-channel coverage map (glyph atlases)

class GlDevice {
  public:
    GlDevice() = default;
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// Compiles the programs and makes the shared buffers; false with `error` set.
    bool init(std::string& error);
    bool ready() const { return ready_; }
    void shutdown();

    const GpuMesh& primitive(PrimitiveMesh kind);
    /// The GPU copy of a mesh known by a key unique to it (a model's primitive), uploaded on first use.
    const GpuMesh& keyed_mesh(std::uint64_t key, const MeshData& data);
    /// The texture of an image known by a key unique to it (a model's embedded image).
    unsigned keyed_texture(std::uint64_t key, const Image& image);
    /// The GL texture of an image file under the assets folder (uploaded on first use), repeating
    /// beyond its edges (materials) or clamped to them (interface images); the white texture,
    /// with one error logged, when the file cannot be read.
    unsigned texture(const std::string& asset_path, bool repeat = true);
    unsigned white_texture() const { return white_; }
    /// Makes or refills a one-channel texture (w × h bytes, rows bottom first).
    unsigned upload_alpha(unsigned existing, int w, int h, const std::uint8_t* pixels);
    /// Makes or refills an RGBA texture from an image.
    unsigned upload_rgba(unsigned existing, const Image& image, bool repeat);
    void delete_texture(unsigned texture);
    /// Image size of a texture made here (0 × 0 when unknown).
    Vec2 texture_size(unsigned texture) const;

    void begin_frame(int width, int height);
    void clear(const Color* color, bool depth);
    void set_light(const LightState& light) { light_ = light; }
    void set_shadow(const ShadowState& shadow) { shadow_ = shadow; }

    /// Starts drawing depth into the shadow map (made or resized to size² texels): binds it,
    /// clears it and remembers the framebuffer and viewport to return to. False when this GL
    /// cannot make the map (shadows are then skipped; one error is logged).
    bool begin_shadow_pass(int size);
    /// Draws a mesh's depth into the shadow map: the faces turned away from the light (closed
    /// meshes cast by their far side, which keeps lit surfaces clear of their own shadow and
    /// halves the fill); `mirrored` for a negative scale, whose winding flips.
    void draw_shadow_caster(const GpuMesh& mesh, const Mat4& light_mvp, bool mirrored);
    /// Returns to the framebuffer and viewport that were bound at begin_shadow_pass.
    void end_shadow_pass();
    void draw_sky(const SkyDraw& sky);
    void draw_mesh(const GpuMesh& mesh, const MeshDraw& draw);
    /// Draws triangles (three vertices each) with alpha blending; `depth_test` for world-space
    /// sprites, off for the interface.
    void draw_sprites(const std::vector<SpriteVertex>& vertices, std::size_t first, std::size_t count,
                      const Mat4& matrix, unsigned texture, SpriteTexture kind, bool depth_test);

    int draw_calls() const { return draw_calls_; }
    long long triangles() const { return triangles_; }

  private:
    struct Program {
        unsigned id = 0;
        std::unordered_map<std::string, int> uniforms;
        int uniform(const char* name);
    };
    bool build_program(Program& p, const char* vs, const char* fs, std::string& error);
    GpuMesh upload_mesh(const MeshData& data);

    bool ready_ = false;
    Program mesh_program_, sky_program_, sprite_program_, depth_program_;
    unsigned shadow_fbo_ = 0, shadow_map_ = 0;
    int shadow_size_ = 0;
    bool shadow_failed_ = false;
    int saved_fbo_ = 0, saved_viewport_[4] = {};
    ShadowState shadow_;
    unsigned sky_vao_ = 0;
    unsigned sprite_vao_ = 0, sprite_vbo_ = 0;
    std::size_t sprite_capacity_ = 0;
    unsigned white_ = 0;
    GpuMesh primitives_[7];
    bool primitive_made_[7] = {};
    std::unordered_map<std::string, unsigned> textures_;
    std::unordered_map<std::uint64_t, GpuMesh> keyed_meshes_;
    std::unordered_map<std::uint64_t, unsigned> keyed_textures_;
    std::unordered_map<unsigned, Vec2> texture_sizes_;
    LightState light_;
    int draw_calls_ = 0;
    long long triangles_ = 0;
};

}  // namespace fr::render
