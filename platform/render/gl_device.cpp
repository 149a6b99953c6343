/*
 * Turns meshes, images and sprite batches into OpenGL ES objects and issues the draw calls that
 * use them. init() must succeed first: it builds the programs, the shared buffers and the 1 × 1
 * white texture that stands in wherever no texture is given. In a frame, begin_frame() resets
 * counters and cached state, the set_ calls store light, shadow and camera values, and the draws
 * pass those on as uniforms when a program's copy is out of date. Binds and switches in the draws
 * go through state_, so a GL call made around that cache must be followed by a reset of it or
 * leave it true. Meshes and textures are uploaded on first use and kept by kind, key or path until
 * shutdown() or, for textures, delete_texture().
 */
#include "platform/render/gl_device.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/render/gl_shaders.hpp"

// Sections: programs · state cache · buffers and textures · frame state · draws
// (the shader sources are in gl_shaders.cpp)

namespace fr::render {
namespace {

// Returns the shader's name, which the caller must delete, or 0 on failure; GL does not give 0 to
// a real shader, so it can serve as the failure value. `error` is written only on failure, with
// the driver's log cut to the 1023 characters that fit beside the terminator.
unsigned compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log_text[1024] = {};
        glGetShaderInfoLog(s, sizeof log_text, nullptr, log_text);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log_text;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void set_color(int location, Color c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

// ---------------------------------------------------------------- programs

bool GlDevice::build_program(unsigned& id, const std::string& vs, const std::string& fs, std::string& error) {
    unsigned v = compile(GL_VERTEX_SHADER, vs.c_str(), error);
    if (!v) return false;
    unsigned f = compile(GL_FRAGMENT_SHADER, fs.c_str(), error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // Deleting a shader that is still attached only marks it: GL frees it together with the
    // program, so after this the program is the one thing left to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log_text[1024] = {};
        glGetProgramInfoLog(id, sizeof log_text, nullptr, log_text);
        error = std::string("program link: ") + log_text;
        return false;
    }
    return true;
}

bool GlDevice::init(std::string& error) {
    // A second call is harmless and makes nothing anew; after shutdown() the flag is false again
    // and everything is rebuilt.
    if (ready_) return true;
    // The header sizes the program array with its own constant, so a change in the number of
    // shader variants stops the build here until both agree.
    static_assert(k_mesh_variants == k_mesh_variant_count, "one mesh program per variant");
    // Every variant is built now, while the level loads, rather than at its first draw in play.
    for (unsigned variant = 0; variant < k_mesh_variants; ++variant) {
        MeshProgram& p = mesh_programs_[variant];
        if (!build_program(p.id, mesh_vertex_source(variant), mesh_fragment_source(variant), error))
            return false;
        // Locations are looked up once; a uniform a variant leaves out reads −1, which GL ignores.
        auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
        p.view_projection = at("u_view_projection");
        p.uv_transform = at("u_uv_transform");
        p.world_to_map = at("u_world_to_map");
        p.color = at("u_color");
        p.towards_light = at("u_towards_light");
        p.light = at("u_light");
        p.ambient = at("u_ambient");
        p.lit = at("u_lit");
        p.cutoff = at("u_cutoff");
        p.shadow_map = at("u_shadow_map");
        p.shadow_strength = at("u_shadow_strength");
        p.texture = at("u_texture");
        // Samplers never change unit: the material's texture on 0, the shadow map on 1.
        glUseProgram(p.id);
        glUniform1i(p.texture, 0);
        glUniform1i(p.shadow_map, 1);
    }
    if (!build_program(sky_program_.id, k_sky_vs, k_sky_fs, error)) return false;
    {
        SkyProgram& p = sky_program_;
        p.forward = glGetUniformLocation(p.id, "u_forward");
        p.right = glGetUniformLocation(p.id, "u_right");
        p.up = glGetUniformLocation(p.id, "u_up");
        p.orthographic = glGetUniformLocation(p.id, "u_orthographic");
        p.gradient = glGetUniformLocation(p.id, "u_gradient");
        p.lut_scale = glGetUniformLocation(p.id, "u_lut_scale");
        p.color = glGetUniformLocation(p.id, "u_color");
        p.use_gradient = glGetUniformLocation(p.id, "u_use_gradient");
        // glUniform calls act on the program in use, so it must be current before the two
        // constants are set. Uniform values belong to the program object, so setting them once is
        // enough.
        glUseProgram(p.id);
        glUniform1i(p.gradient, 0);
        // The centres of the first and last texels lie (size − 1) / size apart in texture
        // coordinates: with 4 texels they are at 0.125 and 0.875, which is 0.75 apart. Scaling by
        // this keeps the table's two ends on texel centres instead of on the texture's edges.
        glUniform1f(p.lut_scale, static_cast<float>(k_sky_lut_size - 1) / static_cast<float>(k_sky_lut_size));
    }
    if (!build_program(sprite_program_.id, k_sprite_vs, k_sprite_fs, error)) return false;
    sprite_program_.matrix = glGetUniformLocation(sprite_program_.id, "u_matrix");
    sprite_program_.alpha_only = glGetUniformLocation(sprite_program_.id, "u_alpha_only");
    sprite_program_.texture = glGetUniformLocation(sprite_program_.id, "u_texture");
    glUseProgram(sprite_program_.id);
    glUniform1i(sprite_program_.texture, 0);
    if (!build_program(depth_program_.id, k_depth_vs, k_depth_fs, error)) return false;
    depth_program_.light_vp = glGetUniformLocation(depth_program_.id, "u_light_vp");
    glUseProgram(0);
    // The glUseProgram calls above went round the state cache, so it is set back to unknown before
    // upload_rgba() below relies on it.
    state_ = {};
    glGenBuffers(1, &instance_vbo_);

    glGenVertexArrays(1, &sky_vao_);

    glGenVertexArrays(1, &sprite_vao_);
    glGenBuffers(1, &sprite_vbo_);
    glBindVertexArray(sprite_vao_);
    // glVertexAttribPointer records the buffer bound at that moment into the bound vertex array,
    // so both binds come before the attribute set-up. draw_sprites() can then refill the buffer
    // without describing the layout again.
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glBindVertexArray(0);

    // Made before ready_ is set, since texture(), draw_sky() and draw_sprites() fall back on it.
    // It goes through upload_rgba() and so has a known size of 1 × 1.
    white_ = upload_rgba(0, Image::filled(1, 1, 255, 255, 255, 255), true);
    ready_ = true;
    return true;
}

GlDevice::~GlDevice() {
    // After an explicit shutdown() this returns at the ready_ test and makes no GL call, so the
    // context may already be gone by then.
    shutdown();
}

void GlDevice::shutdown() {
    if (!ready_) return;
    for (int i = 0; i < 7; ++i)
        if (primitive_made_[i]) {
            glDeleteVertexArrays(1, &primitives_[i].vao);
            glDeleteBuffers(1, &primitives_[i].vbo);
            glDeleteBuffers(1, &primitives_[i].ibo);
            primitive_made_[i] = false;
        }
    for (auto& textures : textures_) {
        // Paths whose file could not be read map to the white texture, perhaps many of them. It is
        // skipped here and deleted once below.
        for (auto& [path, t] : textures)
            if (t != white_) glDeleteTextures(1, &t);
        textures.clear();
    }
    // This map owns the GL meshes, while keyed_meshes_ only points into it, so several keys may
    // lead to one entry and the deletion has to run over the contents, not the keys.
    for (auto& [hash, shared] : meshes_by_content_) {
        glDeleteVertexArrays(1, &shared.gpu.vao);
        glDeleteBuffers(1, &shared.gpu.vbo);
        glDeleteBuffers(1, &shared.gpu.ibo);
    }
    meshes_by_content_.clear();
    keyed_meshes_.clear();
    for (auto& [key, t] : keyed_textures_) glDeleteTextures(1, &t);
    keyed_textures_.clear();
    texture_sizes_.clear();
    glDeleteTextures(1, &white_);
    if (sky_lut_) glDeleteTextures(1, &sky_lut_);
    sky_lut_ = 0;
    sky_lut_filled_ = false;
    glDeleteVertexArrays(1, &sky_vao_);
    glDeleteVertexArrays(1, &sprite_vao_);
    glDeleteBuffers(1, &sprite_vbo_);
    glDeleteBuffers(1, &instance_vbo_);
    instance_vbo_ = 0;
    for (MeshProgram& p : mesh_programs_) {
        glDeleteProgram(p.id);
        // Sets the serials back to 0. The device's own serials start at 1 and only count up, so a
        // program built by a later init() counts as out of date and gets its uniforms at its first
        // draw.
        p = MeshProgram{};
    }
    glDeleteProgram(sky_program_.id);
    glDeleteProgram(sprite_program_.id);
    glDeleteProgram(depth_program_.id);
    sky_program_ = {};
    sprite_program_ = {};
    depth_program_ = {};
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_map_) glDeleteTextures(1, &shadow_map_);
    shadow_fbo_ = shadow_map_ = 0;
    shadow_size_ = 0;
    shadow_failed_ = false;
    if (cache_fbo_) glDeleteFramebuffers(1, &cache_fbo_);
    if (cache_map_) glDeleteTextures(1, &cache_map_);
    cache_fbo_ = cache_map_ = 0;
    cache_size_ = 0;
    cache_failed_ = false;
    shadow_ = {};
    // GL may hand out the deleted names again; a remembered one would make a setter skip a bind
    // that is needed.
    state_ = {};
    ready_ = false;
}

GlDevice::MeshProgram& GlDevice::mesh_program(unsigned variant) {
    // The remainder keeps the index inside the array whatever bits are passed in.
    return mesh_programs_[variant % k_mesh_variants];
}

// ---------------------------------------------------------------- state cache
// Each setter touches GL only when the value differs from what the device last set this frame.

void GlDevice::use_program(unsigned id) {
    if (state_.program == id) return;
    glUseProgram(id);
    state_.program = id;
    ++state_changes_;
}

void GlDevice::bind_vao(unsigned vao) {
    if (state_.vao == vao) return;
    glBindVertexArray(vao);
    state_.vao = vao;
    ++state_changes_;
}

void GlDevice::bind_texture(int unit, unsigned texture) {
    // Unit 0 has its own slot and any other number shares the second, so the cache can describe
    // units 0 and 1 only.
    long long& bound = unit == 0 ? state_.texture0 : state_.texture1;
    if (bound == texture) return;
    if (state_.active_unit != unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        state_.active_unit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    bound = texture;
    ++state_changes_;
}

namespace {
void switch_gl(GLenum cap, bool on, int& known, int& changes) {
    // `known` is −1, 0 or 1. Since −1 equals neither value of a bool, the first call after a reset
    // reaches GL whichever way the switch goes.
    if (known == static_cast<int>(on)) return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
    known = on;
    ++changes;
}
}  // namespace

void GlDevice::set_depth_test(bool on) {
    switch_gl(GL_DEPTH_TEST, on, state_.depth_test, state_changes_);
}

void GlDevice::set_blend(bool on) {
    switch_gl(GL_BLEND, on, state_.blend, state_changes_);
}

void GlDevice::set_cull(bool on) {
    switch_gl(GL_CULL_FACE, on, state_.cull, state_changes_);
}

void GlDevice::set_depth_mask(bool on) {
    if (state_.depth_mask == static_cast<int>(on)) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    state_.depth_mask = on;
    ++state_changes_;
}

void GlDevice::set_front_face_clockwise(bool clockwise) {
    if (state_.front_face == static_cast<int>(clockwise)) return;
    glFrontFace(clockwise ? GL_CW : GL_CCW);
    state_.front_face = clockwise;
    ++state_changes_;
}

// ---------------------------------------------------------------- buffers and textures

GpuMesh GlDevice::upload_mesh(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    // Binding goes through the cache because an upload can happen between two draws of a frame:
    // the next draw then sees that its vertex array is no longer bound and binds it again.
    bind_vao(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this must come while m.vao is
    // bound; draw_mesh() then gets its indices by binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Locations 3–6 (the model matrix), 7–9 (the normal matrix) and 10 (the colour) advance once
    // per instance; upload_instances points them into the instance buffer before each draw.
    for (GLuint location = 3; location <= 10; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    // Unbinding keeps a later index buffer bind from replacing the one recorded in this mesh.
    bind_vao(0);
    m.index_count = static_cast<int>(data.indices.size());
    return m;
}

const GpuMesh& GlDevice::primitive(PrimitiveMesh kind) {
    // The value indexes arrays of 7, so an eighth kind of primitive needs both arrays and the loop
    // in shutdown() to grow with it.
    auto i = static_cast<std::size_t>(kind);
    if (!primitive_made_[i]) {
        primitives_[i] = upload_mesh(primitive_mesh(kind));
        primitive_made_[i] = true;
    }
    return primitives_[i];
}

namespace {

// `h` is the running state, so ranges can be chained: keyed_mesh() hashes the vertices and passes
// the result on as the start for the indices.
std::uint64_t fnv1a(std::uint64_t h, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

template <class T>
bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Sizes are compared first, so memcmp never reads past the shorter array, and empty arrays,
    // whose data() may be null, are not passed to it. Values that are equal but differ in bits,
    // such as 0.0 and −0.0, count as different, which costs a second copy and nothing else.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

const GpuMesh& GlDevice::keyed_mesh(std::uint64_t key, const MeshData& data) {
    auto it = keyed_meshes_.find(key);
    // For a known key `data` is not looked at, so a key must always stand for the same mesh.
    if (it != keyed_meshes_.end()) return *it->second;
    std::uint64_t hash =
        fnv1a(0xcbf29ce484222325ull, data.vertices.data(), data.vertices.size() * sizeof(Vertex));
    hash = fnv1a(hash, data.indices.data(), data.indices.size() * sizeof(std::uint32_t));
    const GpuMesh* gpu = nullptr;
    // The hash only narrows the search: equal bytes decide.
    for (auto [i, end] = meshes_by_content_.equal_range(hash); i != end; ++i)
        if (same_bytes(i->second.vertices, data.vertices) && same_bytes(i->second.indices, data.indices)) {
            gpu = &i->second.gpu;
            break;
        }
    // The entry keeps its own copy of the vertices and indices for later byte comparisons.
    // Elements of an unordered_multimap stay at their address when the table grows, so the
    // pointers in keyed_meshes_ and the references handed out remain valid until shutdown() clears
    // the map.
    if (!gpu)
        gpu = &meshes_by_content_.emplace(hash, SharedMesh{data.vertices, data.indices, upload_mesh(data)})
                   ->second.gpu;
    keyed_meshes_.emplace(key, gpu);
    return *gpu;
}

unsigned GlDevice::keyed_texture(std::uint64_t key, const Image& image) {
    auto it = keyed_textures_.find(key);
    // As with keyed meshes, the image counts only the first time a key is seen. These textures
    // always repeat at their edges.
    if (it == keyed_textures_.end()) it = keyed_textures_.emplace(key, upload_rgba(0, image, true)).first;
    return it->second;
}

unsigned GlDevice::upload_rgba(unsigned existing, const Image& image, bool repeat) {
    GLuint t = existing;
    // A non-zero `existing` is refilled under the same name, so whoever holds that name sees the
    // new image without being told.
    if (!t) glGenTextures(1, &t);
    bind_texture(0, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // Must follow the upload, as the smaller levels are computed from level 0. The minifying
    // filter below reads them, and without a full chain the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    texture_sizes_[t] = {static_cast<float>(image.width), static_cast<float>(image.height)};
    return t;
}

unsigned GlDevice::upload_alpha(unsigned existing, int w, int h, const std::uint8_t* pixels) {
    GLuint t = existing;
    if (!t) glGenTextures(1, &t);
    bind_texture(0, t);
    // Rows are packed without padding. GL's default alignment of 4 would read a row 5 bytes wide
    // as 8 bytes and shear the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // Glyphs are baked at the size they are drawn: sample them one texel per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Neither filter uses mipmaps, and the minifying one has to be set: GL's default expects
    // smaller levels, which this texture does not have, and would leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture_sizes_[t] = {static_cast<float>(w), static_cast<float>(h)};
    return t;
}

void GlDevice::upload_alpha_rows(unsigned texture, int y, int w, int h, const std::uint8_t* pixels) {
    // `pixels` points at the first row to replace, not at row 0 of the texture. The rectangle must
    // lie inside the size given to upload_alpha(), as it is not checked here; other rows and the
    // recorded size stay as they are.
    if (!texture || w <= 0 || h <= 0) return;
    bind_texture(0, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, h, GL_RED, GL_UNSIGNED_BYTE, pixels);
}

void GlDevice::delete_texture(unsigned texture) {
    // The white texture is shared by the fallbacks, so a request to delete it is ignored, as is 0.
    if (!texture || texture == white_) return;
    for (auto& textures : textures_)
        for (auto it = textures.begin(); it != textures.end(); ++it)
            if (it->second == texture) {
                textures.erase(it);
                break;
            }
    // The path entry removed above makes the next texture() call for that file load it again
    // instead of returning a dead name.
    texture_sizes_.erase(texture);
    if (state_.texture0 == texture) state_.texture0 = -1;  // GL unbinds a deleted texture
    // GL may give the same name to the next texture. If the cache still held it, bind_texture()
    // would skip the bind and the draw would sample nothing.
    if (state_.texture1 == texture) state_.texture1 = -1;
    GLuint t = texture;
    glDeleteTextures(1, &t);
}

Vec2 GlDevice::texture_size(unsigned texture) const {
    auto it = texture_sizes_.find(texture);
    return it == texture_sizes_.end() ? Vec2{0, 0} : it->second;
}

unsigned GlDevice::texture(const std::string& asset_path, bool repeat) {
    if (asset_path.empty()) return white_;
    auto& textures = textures_[repeat ? 1 : 0];
    if (auto it = textures.find(asset_path); it != textures.end()) return it->second;
    Image image;
    std::string error;
    // A file that fails to load is stored as white under its path too, so it is not read from disk
    // again at each draw.
    unsigned t = white_;
    if (load_image(assets_dir_ / asset_path, image, error)) {
        t = upload_rgba(0, image, repeat);
    } else if (!textures_[repeat ? 0 : 1].count(asset_path)) {
        log::error("texture " + asset_path + ": " + error);  // once per file, whichever use comes first
    }
    textures.emplace(asset_path, t);
    return t;
}

// ---------------------------------------------------------------- frame state

void GlDevice::begin_frame(int width, int height) {
    draw_calls_ = 0;
    triangles_ = 0;
    copied_texels_ = 0;
    state_changes_ = 0;
    // Has to come before set_depth_mask() below, which would otherwise trust last frame's value
    // and might skip the call.
    state_ = {};
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    // Less-or-equal rather than less: meshes shaded after a depth prepass arrive at the very depth
    // already stored, and the sky lies at the cleared value of 1.
    glDepthFunc(GL_LEQUAL);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 ×
    // 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    set_depth_mask(true);
    // The colour mask is not part of the cached state, so it is set unconditionally.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlDevice::clear(const Color* color, bool depth) {
    GLbitfield bits = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the depth mask, and blended meshes, sprites and the sky leave it off;
        // without this the depth buffer would keep its old contents.
        set_depth_mask(true);
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

void GlDevice::set_light(const LightState& light) {
    light_ = light;
    ++light_serial_;  // every program sets the new light at its next draw
}

void GlDevice::set_shadow(const ShadowState& shadow) {
    // Turning shadows on takes more than this: draw_mesh() also wants an existing shadow map and a
    // lit look.
    shadow_ = shadow;
    ++shadow_serial_;
}

void GlDevice::set_view_projection(const Mat4& view_projection) {
    view_projection_ = view_projection;
    ++view_serial_;
}

// ---------------------------------------------------------------- draws

void GlDevice::upload_instances(const MeshInstance* instances, int count) {
    // The mesh's vertex array must already be bound, because the pointers below are recorded in it
    // together with this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // Fresh storage for every draw: the driver may still be reading the previous instances.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(MeshInstance) * static_cast<std::size_t>(count)), instances,
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    // A matrix attribute takes one location per column. Column 2 of the model matrix goes to
    // location 5 at byte 2 × 16 = 32; column 1 of the normal matrix goes to location 8 at byte 64
    // + 12 = 76; the colour follows at byte 100.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(
            7 + column, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(offsetof(MeshInstance, normal_matrix) + column * 3 * sizeof(float)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
}

void GlDevice::fill_sky_lut(const SkyDraw& sky) {
    // The table depends on the three colours and the exponent alone, so a turning camera does not
    // cause a refill.
    if (sky_lut_filled_ && sky_lut_for_.top == sky.top && sky_lut_for_.horizon == sky.horizon &&
        sky_lut_for_.bottom == sky.bottom && sky_lut_for_.exponent == sky.exponent)
        return;
    // Texel i holds the colour at height −1 + 2i / (size − 1): mix(horizon, top or bottom, |h|^(1/e)).
    const float inverse_exponent = sky.exponent > 0 ? 1.0f / sky.exponent : 1.0f;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(k_sky_lut_size) * 4);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int i = 0; i < k_sky_lut_size; ++i) {
        const float up = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(k_sky_lut_size - 1);
        // With exponent 2 the power is 0.5, so a height of 0.25 is already half way from the
        // horizon colour to the top. At height 0 the result is the horizon colour whichever end is
        // chosen below. An exponent of 0 or less is treated as 1, a straight blend.
        const float t = std::pow(std::fabs(up), inverse_exponent);
        const Color& far = up >= 0 ? sky.top : sky.bottom;
        const float c[4] = {
            sky.horizon.r + (far.r - sky.horizon.r) * t, sky.horizon.g + (far.g - sky.horizon.g) * t,
            sky.horizon.b + (far.b - sky.horizon.b) * t, sky.horizon.a + (far.a - sky.horizon.a) * t};
        for (int k = 0; k < 4; ++k)
            texels[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(k)] = byte(c[k]);
    }
    const bool made = sky_lut_ != 0;
    if (!made) glGenTextures(1, &sky_lut_);
    bind_texture(0, sky_lut_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, k_sky_lut_size, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Filter and wrap settings stay with the texture object, so a refill need not repeat them.
    if (!made) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    sky_lut_for_ = sky;
    sky_lut_filled_ = true;
}

void GlDevice::draw_sky(const SkyDraw& sky) {
    if (sky.gradient) fill_sky_lut(sky);
    // At the far plane with the depth test on: the pixels the opaque meshes covered are skipped
    // before shading. No depth is written, as a cleared buffer would hold there.
    set_depth_test(true);
    glDepthFunc(GL_LEQUAL);
    set_blend(false);
    set_cull(false);
    set_depth_mask(false);
    const SkyProgram& p = sky_program_;
    use_program(p.id);
    glUniform3f(p.forward, sky.forward.x, sky.forward.y, sky.forward.z);
    glUniform3f(p.right, sky.right.x, sky.right.y, sky.right.z);
    glUniform3f(p.up, sky.up.x, sky.up.y, sky.up.z);
    glUniform1f(p.orthographic, sky.orthographic ? 1.0f : 0.0f);
    glUniform1f(p.use_gradient, sky.gradient ? 1.0f : 0.0f);
    set_color(p.color, sky.horizon);
    // Without a gradient the table may never have been made, so white is bound to give the sampler
    // a complete texture.
    bind_texture(0, sky.gradient ? sky_lut_ : white_);
    bind_vao(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
    triangles_ += 1;
}

void GlDevice::draw_mesh(const GpuMesh& mesh, const MeshLook& d, const MeshInstance* instances, int count,
                         bool mirrored) {
    if (mesh.index_count == 0 || count <= 0) return;
    set_depth_test(true);
    set_cull(true);
    // Front faces run clockwise on screen (see mesh.hpp); a mirrored object flips that.
    set_front_face_clockwise(!mirrored);
    set_blend(d.blend);
    // Blended meshes test depth but do not write it, so they do not hide what is drawn behind them
    // later.
    set_depth_mask(!d.blend);
    const bool textured = d.texture != 0 && d.texture != white_;
    const bool shadowed = shadow_.enabled && shadow_map_ && d.lit;
    // Each feature adds one bit, and the sum picks the program. The white texture counts as no
    // texture, which also skips the texture uniforms and the bind; a cutoff of 0 still selects the
    // cutout variant, as only negative values mean none.
    const unsigned variant = (textured ? k_mesh_textured : 0u) | (d.cutoff >= 0 ? k_mesh_cutout : 0u) |
                             (shadowed ? k_mesh_shadowed : 0u);
    MeshProgram& p = mesh_program(variant);
    use_program(p.id);
    // Uniforms persist in each program across draws and frames, so a matching serial means they
    // are current. After set_light() moves the serial from 1 to 2, each variant sends the light
    // once, at its next draw, and then records 2.
    if (p.light_serial != light_serial_) {
        glUniform3f(p.towards_light, light_.towards_light.x, light_.towards_light.y, light_.towards_light.z);
        glUniform3f(p.light, light_.light.r, light_.light.g, light_.light.b);
        glUniform3f(p.ambient, light_.ambient.r, light_.ambient.g, light_.ambient.b);
        p.light_serial = light_serial_;
    }
    if (p.view_serial != view_serial_) {
        glUniformMatrix4fv(p.view_projection, 1, GL_FALSE, view_projection_.m);
        p.view_serial = view_serial_;
    }
    set_color(p.color, d.color);
    glUniform1f(p.lit, d.lit ? 1.0f : 0.0f);
    if (textured) {
        glUniform4f(p.uv_transform, d.uv_scale.x, d.uv_scale.y, d.uv_offset.x, d.uv_offset.y);
        bind_texture(0, d.texture);
    }
    if (d.cutoff >= 0) glUniform1f(p.cutoff, d.cutoff);
    if (shadowed) {
        // Checked only for shadowed variants, so another variant never marks values as sent that
        // it did not send.
        if (p.shadow_serial != shadow_serial_) {
            glUniformMatrix4fv(p.world_to_map, 1, GL_FALSE, shadow_.world_to_map.m);
            glUniform1f(p.shadow_strength, shadow_.strength);
            p.shadow_serial = shadow_serial_;
        }
        bind_texture(1, shadow_map_);
    }
    bind_vao(mesh.vao);
    // Comes after bind_vao(), since the instance pointers are written into the mesh's vertex
    // array.
    upload_instances(instances, count);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, count);
    ++draw_calls_;
    // Widened before the multiplication so that large counts do not overflow an int: 36 indices
    // and 10 instances add 12 × 10 = 120.
    triangles_ += static_cast<long long>(mesh.index_count / 3) * count;
}

void GlDevice::begin_depth_prepass(const Mat4& view_projection) {
    set_depth_test(true);
    set_depth_mask(true);
    set_blend(false);
    set_cull(true);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    use_program(depth_program_.id);
    // Sent at every start because the depth program has one matrix uniform, which each pass
    // overwrites with its own camera or light matrix.
    glUniformMatrix4fv(depth_program_.light_vp, 1, GL_FALSE, view_projection.m);
}

void GlDevice::draw_depth(const GpuMesh& mesh, const MeshInstance* instances, int count, bool mirrored) {
    draw_shadow_casters(mesh, instances, count, mirrored);  // the same depth-only draw
}

void GlDevice::end_depth_prepass() {
    // Must follow every begin_depth_prepass(): with the mask still off, later draws and colour
    // clears in the frame would leave no colour.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlDevice::draw_sprites(const std::vector<SpriteVertex>& vertices, std::size_t first, std::size_t count,
                            const Mat4& matrix, unsigned texture, SpriteTexture kind, bool depth_test) {
    // `first` and `count` are in vertices, and first + count must not exceed the vector's size, as
    // nothing here checks it.
    if (count == 0) return;
    set_cull(false);
    set_depth_test(depth_test);
    // Sprites leave depth untouched, so overlapping ones do not cut each other out and the order
    // of the vertices decides which lies on top.
    set_depth_mask(false);
    set_blend(true);
    const SpriteProgram& p = sprite_program_;
    use_program(p.id);
    glUniformMatrix4fv(p.matrix, 1, GL_FALSE, matrix.m);
    glUniform1f(p.alpha_only, kind == SpriteTexture::alpha ? 1.0f : 0.0f);
    bind_texture(0, texture ? texture : white_);
    bind_vao(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    // Fresh storage for every draw, as for instances: writing into the storage the previous draw
    // reads makes a deferred rasteriser (llvmpipe) finish that draw first, so a canvas of twenty
    // runs of sprites would wait for the rasteriser twenty times a frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(SpriteVertex)),
                 vertices.data() + first, GL_STREAM_DRAW);
    // Starts at 0, not at `first`, because only the requested range was copied into the buffer.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    ++draw_calls_;
    triangles_ += static_cast<long long>(count / 3);
}

}  // namespace fr::render
