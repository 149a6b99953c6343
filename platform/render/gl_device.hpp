#pragma once
// GlDevice (internal to fr_render): the OpenGL ES 3.0 side of drawing — shader programs, mesh
// and texture buffers, and the few draw calls the passes need. Requires a current GL context for
// every call; owns its GL objects until shutdown() (or destruction, with the context current).
// GL names are plain unsigned integers here so that this header stays free of GL headers.

#include <cstdint>
#include <filesystem>
#include <span>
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

/// One object's placement in an instanced draw: object → world, and the inverse transpose of its
/// 3 × 3 part for normals (both column-major); and its own colour, which multiplies the draw's
/// (so opaque objects that differ only in colour share one draw: the look's colour is white).
struct MeshInstance {
    float model[16];
    float normal_matrix[9];
    float color[4] = {1, 1, 1, 1};
};

/// How a mesh looks: the same for every instance of one draw.
struct MeshLook {
    Color color;
    unsigned texture = 0;
    Vec2 uv_scale{1, 1}, uv_offset{0, 0};
    float cutoff = -1;  // alpha below this is discarded; −1: never
    bool lit = true;
    bool blend = false;
    bool operator==(const MeshLook&) const = default;
};

struct LightState {
    Vec3 towards_light{0, 1, 0};  // world, unit
    Color light{0, 0, 0, 1};      // colour × intensity; black: no light
    Color ambient{0.45f, 0.47f, 0.52f, 1};
};

/// Texels [x0, x1) × [y0, y1) of a map.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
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
    /// Meshes with the same vertices and indices share one copy whatever their key, so that model
    /// files that differ only in their materials (a runner's arm in five colours) batch together.
    const GpuMesh& keyed_mesh(std::uint64_t key, const MeshData& data);
    /// The texture of an image known by a key unique to it (a model's embedded image).
    unsigned keyed_texture(std::uint64_t key, const Image& image);
    /// The folder texture paths are relative to (the renderer sets its world's assets folder).
    void set_assets_dir(const std::filesystem::path& dir) { assets_dir_ = dir; }
    /// The GL texture of an image file under the assets folder (uploaded on first use), repeating
    /// beyond its edges (materials) or clamped to them (interface images); the white texture,
    /// with one error logged, when the file cannot be read.
    unsigned texture(const std::string& asset_path, bool repeat = true);
    unsigned white_texture() const { return white_; }
    /// Makes or refills a one-channel texture (w × h bytes, rows bottom first).
    unsigned upload_alpha(unsigned existing, int w, int h, const std::uint8_t* pixels);
    /// Refills rows [y, y + h) of a one-channel texture made here, w bytes a row, from `pixels`.
    void upload_alpha_rows(unsigned texture, int y, int w, int h, const std::uint8_t* pixels);
    /// Makes or refills an RGBA texture from an image.
    unsigned upload_rgba(unsigned existing, const Image& image, bool repeat);
    void delete_texture(unsigned texture);
    /// Image size of a texture made here (0 × 0 when unknown).
    Vec2 texture_size(unsigned texture) const;

    /// Starts a frame: counters to zero, and the GL state it remembers is forgotten (other code
    /// may have changed it between frames), so the first draw sets everything it needs.
    void begin_frame(int width, int height);
    void clear(const Color* color, bool depth);
    void set_light(const LightState& light);
    void set_shadow(const ShadowState& shadow);

    /// Starts drawing depth into the shadow map (made or resized to size² texels): binds it,
    /// clears it and remembers the framebuffer and viewport to return to. False when this GL
    /// cannot make the map (shadows are then skipped; one error is logged).
    /// With the cache of still casters (shadow_cache.hpp): `from_cache` starts the map as a copy
    /// of the cache instead of cleared — false, with nothing bound, unless the cache holds a map
    /// of this size; with `restore`, the map already holds the cache but in those rectangles,
    /// and only they are copied. `into_cache` draws into the cache (made or resized, and
    /// cleared) until copy_shadow_cache() — false, with nothing bound, when this GL cannot make
    /// it (one error logged; ask again for a cleared map).
    enum class ShadowStart { cleared, from_cache, into_cache };
    bool begin_shadow_pass(int size, const Mat4& light_vp, ShadowStart start = ShadowStart::cleared,
                           const std::vector<TexelRect>* restore = nullptr);
    /// Copies the cache into the map; the casters that follow go into the map.
    void copy_shadow_cache();
    /// Copies those rectangles of the cache into the map, outside a shadow pass (the bound
    /// framebuffer stays bound).
    void restore_shadow_map(const std::vector<TexelRect>& rects);
    /// Draws a mesh's depth into the shadow map: the faces turned away from the light (closed
    /// meshes cast by their far side, which keeps lit surfaces clear of their own shadow and
    /// halves the fill); `mirrored` for a negative scale, whose winding flips.
    /// `light_vp` is the light's world → clip matrix for every caster of this pass; the casters
    /// are `count` instances of one mesh.
    void draw_shadow_casters(const GpuMesh& mesh, const MeshInstance* instances, int count, bool mirrored);
    /// Returns to the framebuffer and viewport that were bound at begin_shadow_pass.
    void end_shadow_pass();
    /// Starts drawing depth only into the current framebuffer, through a camera's world → clip
    /// matrix; draw_depth() then lays down what draw_mesh() will shade, to exactly the same depth.
    void begin_depth_prepass(const Mat4& view_projection);
    void draw_depth(const GpuMesh& mesh, const MeshInstance* instances, int count, bool mirrored);
    /// Colour writes back on.
    void end_depth_prepass();
    /// Draws the sky over every pixel no opaque mesh has covered since the last depth clear
    /// (depth-tested at the far plane, writing no depth).
    void draw_sky(const SkyDraw& sky);
    /// The world → clip matrix of the camera the following meshes are drawn for.
    void set_view_projection(const Mat4& view_projection);
    /// Draws `count` instances of a mesh (one draw call), lit by the frame's light and shadow;
    /// `mirrored` when their objects have a negative scale (the winding flips).
    void draw_mesh(const GpuMesh& mesh, const MeshLook& look, const MeshInstance* instances, int count,
                   bool mirrored);
    /// Draws triangles (three vertices each) with alpha blending; `depth_test` for world-space
    /// sprites, off for the interface.
    void draw_sprites(const std::vector<SpriteVertex>& vertices, std::size_t first, std::size_t count,
                      const Mat4& matrix, unsigned texture, SpriteTexture kind, bool depth_test);

    int draw_calls() const { return draw_calls_; }
    /// Shadow-map texels copied from the still casters' cache this frame.
    long long copied_texels() const { return copied_texels_; }
    long long triangles() const { return triangles_; }
    /// GL state changes made this frame (program, buffers, textures, switches); the ones a draw
    /// would have repeated are skipped and not counted.
    int state_changes() const { return state_changes_; }

  private:
    std::filesystem::path assets_dir_ = "assets";
    /// A mesh program's uniform locations, looked up once when it is linked.
    struct MeshProgram {
        unsigned id = 0;
        int view_projection = -1, uv_transform = -1, world_to_map = -1, color = -1, towards_light = -1,
            light = -1, ambient = -1, lit = -1, cutoff = -1, shadow_map = -1, shadow_strength = -1,
            texture = -1;
        // The frame-wide uniforms were last set for these serials.
        unsigned light_serial = 0, shadow_serial = 0, view_serial = 0;
    };
    struct SkyProgram {
        unsigned id = 0;
        int forward = -1, right = -1, up = -1, orthographic = -1, gradient = -1, lut_scale = -1, color = -1,
            use_gradient = -1;
    };
    struct SpriteProgram {
        unsigned id = 0;
        int matrix = -1, alpha_only = -1, texture = -1;
    };
    struct DepthProgram {
        unsigned id = 0;
        int light_vp = -1;
    };
    /// What the device last set, so that a draw changes only what differs. −1: unknown.
    struct State {
        long long program = -1, vao = -1, texture0 = -1, texture1 = -1, active_unit = -1;
        int depth_test = -1, depth_mask = -1, blend = -1, cull = -1, front_face = -1;
    };
    bool build_program(unsigned& id, const std::string& vs, const std::string& fs, std::string& error);
    GpuMesh upload_mesh(const MeshData& data);
    /// Puts instances into the instance buffer and points the bound mesh's per-instance
    /// attributes at them.
    void upload_instances(const MeshInstance* instances, int count);
    MeshProgram& mesh_program(unsigned variant);
    /// Binds `fbo` drawing into a new depth texture of size² texels (remade at another size);
    /// `compare` makes it a map the mesh shader samples. False when the framebuffer is incomplete.
    bool make_depth_target(unsigned& fbo, unsigned& texture, int size, bool compare);
    /// Copies rectangles of the cache into the map (binds both; leaves them bound).
    void blit_from_cache(std::span<const TexelRect> rects);
    /// The pass's state for drawing casters into the bound framebuffer.
    void start_shadow_casters(int size, const Mat4& light_vp);
    void fill_sky_lut(const SkyDraw& sky);

    void use_program(unsigned id);
    void bind_vao(unsigned vao);
    void bind_texture(int unit, unsigned texture);
    void set_depth_test(bool on);
    void set_depth_mask(bool on);
    void set_blend(bool on);
    void set_cull(bool on);
    void set_front_face_clockwise(bool clockwise);

    bool ready_ = false;
    static constexpr unsigned k_mesh_variants = 8;  // every combination of gl_shaders.hpp's MeshVariant
    MeshProgram mesh_programs_[k_mesh_variants];
    SkyProgram sky_program_;
    SpriteProgram sprite_program_;
    DepthProgram depth_program_;
    State state_;
    unsigned shadow_fbo_ = 0, shadow_map_ = 0;
    int shadow_size_ = 0;
    bool shadow_failed_ = false;
    unsigned cache_fbo_ = 0, cache_map_ = 0;  // the still casters' depth (shadow_cache.hpp)
    int cache_size_ = 0;
    bool cache_failed_ = false;
    int saved_fbo_ = 0, saved_viewport_[4] = {};
    ShadowState shadow_;
    unsigned light_serial_ = 1, shadow_serial_ = 1, view_serial_ = 1;
    Mat4 view_projection_;
    unsigned instance_vbo_ = 0;
    unsigned sky_vao_ = 0, sky_lut_ = 0;
    SkyDraw sky_lut_for_;
    bool sky_lut_filled_ = false;
    unsigned sprite_vao_ = 0, sprite_vbo_ = 0;
    unsigned white_ = 0;
    GpuMesh primitives_[7];
    bool primitive_made_[7] = {};
    /// Texture files by asset path: [0] clamped at the edges, [1] repeating (apart, so a look-up
    /// by path makes no key).
    std::unordered_map<std::string, unsigned> textures_[2];
    struct SharedMesh {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        GpuMesh gpu;
    };
    std::unordered_map<std::uint64_t, const GpuMesh*> keyed_meshes_;
    std::unordered_multimap<std::uint64_t, SharedMesh> meshes_by_content_;  // by content hash
    std::unordered_map<std::uint64_t, unsigned> keyed_textures_;
    std::unordered_map<unsigned, Vec2> texture_sizes_;
    LightState light_;
    int draw_calls_ = 0;
    long long triangles_ = 0;
    long long copied_texels_ = 0;
    int state_changes_ = 0;
};

}  // namespace fr::render
