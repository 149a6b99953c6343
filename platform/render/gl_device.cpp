#include "platform/render/gl_device.hpp"

#include <GLES3/gl3.h>

#include <cstddef>

#include "platform/core/assets_dir.hpp"
#include "platform/core/log.hpp"

// Sections: shaders · programs · buffers and textures · frame state · draws

namespace fr::render {
namespace {

// ---------------------------------------------------------------- shaders

const char* k_mesh_vs = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat3 u_normal_matrix;
uniform vec4 u_uv_transform;  // scale xy, offset zw
uniform mat4 u_model;
uniform mat4 u_world_to_map;
out vec3 v_normal;
out vec2 v_uv;
out highp vec4 v_map;
void main() {
    v_map = u_world_to_map * (u_model * vec4(a_position, 1.0));
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

const char* k_mesh_fs = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_towards_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
uniform float u_lit;
uniform float u_cutoff;
uniform highp sampler2DShadow u_shadow_map;
uniform float u_shadow_on;
uniform highp float u_shadow_texel;
uniform float u_shadow_strength;
in vec3 v_normal;
in vec2 v_uv;
in highp vec4 v_map;
out vec4 o_color;
float lightness(float facing) {
    if (u_shadow_on < 0.5 || facing <= 0.0) return 1.0;
    highp vec3 p = v_map.xyz / v_map.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One tap with linear filtering compares the four nearest texels and blends them: soft
    // edges for the price of one look-up (a software rasteriser counts every tap).
    float s = texture(u_shadow_map, vec3(p.xy, p.z - 0.0015));
    return 1.0 - u_shadow_strength * (1.0 - s);
}
void main() {
    vec4 base = u_color * texture(u_texture, v_uv);
    if (base.a < u_cutoff) discard;
    vec3 n = normalize(v_normal);
    float facing = max(dot(n, u_towards_light), 0.0);
    vec3 lit = base.rgb * (u_ambient + u_light * facing * lightness(facing));
    o_color = vec4(mix(base.rgb, lit, u_lit), base.a);
}
)";

// A triangle that covers the screen; the fragment works out its view direction.
const char* k_sky_vs = R"(#version 300 es
uniform vec3 u_forward;  // view direction at the screen's centre
uniform vec3 u_right;    // added per unit of x in normalised device coordinates
uniform vec3 u_up;       // added per unit of y
out vec2 v_ndc;
out vec3 v_direction;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    v_direction = u_forward + u_right * p.x + u_up * p.y;  // linear across the screen, so exact
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* k_sky_fs = R"(#version 300 es
precision mediump float;
uniform float u_orthographic;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_bottom;
uniform float u_inverse_exponent;
uniform float u_gradient;
in vec2 v_ndc;
in vec3 v_direction;
out vec4 o_color;
void main() {
    if (u_gradient < 0.5) { o_color = u_horizon; return; }
    float up = u_orthographic > 0.5 ? clamp(v_ndc.y, -1.0, 1.0) : normalize(v_direction).y;
    float t = pow(abs(up), u_inverse_exponent);
    o_color = up >= 0.0 ? mix(u_horizon, u_top, t) : mix(u_horizon, u_bottom, t);
}
)";

const char* k_depth_vs = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_mvp;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

const char* k_depth_fs = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* k_sprite_vs = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

const char* k_sprite_fs = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alpha_only;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    o_color = u_alpha_only > 0.5 ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
}
)";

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

int GlDevice::Program::uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    int loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

bool GlDevice::build_program(Program& p, const char* vs, const char* fs, std::string& error) {
    unsigned v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    unsigned f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log_text[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log_text, nullptr, log_text);
        error = std::string("program link: ") + log_text;
        return false;
    }
    return true;
}

bool GlDevice::init(std::string& error) {
    if (ready_) return true;
    if (!build_program(mesh_program_, k_mesh_vs, k_mesh_fs, error)) return false;
    if (!build_program(sky_program_, k_sky_vs, k_sky_fs, error)) return false;
    if (!build_program(sprite_program_, k_sprite_vs, k_sprite_fs, error)) return false;
    if (!build_program(depth_program_, k_depth_vs, k_depth_fs, error)) return false;

    glGenVertexArrays(1, &sky_vao_);

    glGenVertexArrays(1, &sprite_vao_);
    glGenBuffers(1, &sprite_vbo_);
    glBindVertexArray(sprite_vao_);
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

    white_ = upload_rgba(0, Image::filled(1, 1, 255, 255, 255, 255), true);
    ready_ = true;
    return true;
}

GlDevice::~GlDevice() {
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
    for (auto& [path, t] : textures_)
        if (t != white_) glDeleteTextures(1, &t);
    textures_.clear();
    for (auto& [key, m] : keyed_meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    keyed_meshes_.clear();
    for (auto& [key, t] : keyed_textures_) glDeleteTextures(1, &t);
    keyed_textures_.clear();
    texture_sizes_.clear();
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &sky_vao_);
    glDeleteVertexArrays(1, &sprite_vao_);
    glDeleteBuffers(1, &sprite_vbo_);
    glDeleteProgram(mesh_program_.id);
    glDeleteProgram(sky_program_.id);
    glDeleteProgram(sprite_program_.id);
    glDeleteProgram(depth_program_.id);
    mesh_program_ = sky_program_ = sprite_program_ = depth_program_ = Program{};
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_map_) glDeleteTextures(1, &shadow_map_);
    shadow_fbo_ = shadow_map_ = 0;
    shadow_size_ = 0;
    shadow_failed_ = false;
    shadow_ = {};
    sprite_capacity_ = 0;
    ready_ = false;
}

// ---------------------------------------------------------------- buffers and textures

GpuMesh GlDevice::upload_mesh(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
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
    glBindVertexArray(0);
    m.index_count = static_cast<int>(data.indices.size());
    return m;
}

const GpuMesh& GlDevice::primitive(PrimitiveMesh kind) {
    auto i = static_cast<std::size_t>(kind);
    if (!primitive_made_[i]) {
        primitives_[i] = upload_mesh(primitive_mesh(kind));
        primitive_made_[i] = true;
    }
    return primitives_[i];
}

const GpuMesh& GlDevice::keyed_mesh(std::uint64_t key, const MeshData& data) {
    auto it = keyed_meshes_.find(key);
    if (it == keyed_meshes_.end()) it = keyed_meshes_.emplace(key, upload_mesh(data)).first;
    return it->second;
}

unsigned GlDevice::keyed_texture(std::uint64_t key, const Image& image) {
    auto it = keyed_textures_.find(key);
    if (it == keyed_textures_.end()) it = keyed_textures_.emplace(key, upload_rgba(0, image, true)).first;
    return it->second;
}

unsigned GlDevice::upload_rgba(unsigned existing, const Image& image, bool repeat) {
    GLuint t = existing;
    if (!t) glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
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
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // Glyphs are baked at the size they are drawn: sample them one texel per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture_sizes_[t] = {static_cast<float>(w), static_cast<float>(h)};
    return t;
}

void GlDevice::delete_texture(unsigned texture) {
    if (!texture || texture == white_) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second == texture) {
            textures_.erase(it);
            break;
        }
    texture_sizes_.erase(texture);
    GLuint t = texture;
    glDeleteTextures(1, &t);
}

Vec2 GlDevice::texture_size(unsigned texture) const {
    auto it = texture_sizes_.find(texture);
    return it == texture_sizes_.end() ? Vec2{0, 0} : it->second;
}

unsigned GlDevice::texture(const std::string& asset_path, bool repeat) {
    if (asset_path.empty()) return white_;
    const std::string key = repeat ? asset_path : asset_path + "\n(clamped)";
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    Image image;
    std::string error;
    unsigned t = white_;
    if (load_image(assets_dir() / asset_path, image, error)) {
        t = upload_rgba(0, image, repeat);
    } else if (!textures_.count(repeat ? asset_path + "\n(clamped)" : asset_path)) {
        log::error("texture " + asset_path + ": " + error);  // once per file, whichever use comes first
    }
    textures_.emplace(key, t);
    return t;
}

// ---------------------------------------------------------------- frame state

void GlDevice::begin_frame(int width, int height) {
    draw_calls_ = 0;
    triangles_ = 0;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlDevice::clear(const Color* color, bool depth) {
    GLbitfield bits = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

// ---------------------------------------------------------------- draws

void GlDevice::draw_sky(const SkyDraw& sky) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_program_.id);
    glUniform3f(sky_program_.uniform("u_forward"), sky.forward.x, sky.forward.y, sky.forward.z);
    glUniform3f(sky_program_.uniform("u_right"), sky.right.x, sky.right.y, sky.right.z);
    glUniform3f(sky_program_.uniform("u_up"), sky.up.x, sky.up.y, sky.up.z);
    glUniform1f(sky_program_.uniform("u_orthographic"), sky.orthographic ? 1.0f : 0.0f);
    glUniform1f(sky_program_.uniform("u_gradient"), sky.gradient ? 1.0f : 0.0f);
    set_color(sky_program_.uniform("u_top"), sky.top);
    set_color(sky_program_.uniform("u_horizon"), sky.horizon);
    set_color(sky_program_.uniform("u_bottom"), sky.bottom);
    glUniform1f(sky_program_.uniform("u_inverse_exponent"), sky.exponent > 0 ? 1.0f / sky.exponent : 1.0f);
    glBindVertexArray(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++draw_calls_;
    triangles_ += 1;
}

void GlDevice::draw_mesh(const GpuMesh& mesh, const MeshDraw& d) {
    if (mesh.index_count == 0) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces run clockwise on screen (see mesh.hpp); a mirrored object flips that.
    glFrontFace(d.mirrored ? GL_CCW : GL_CW);
    if (d.blend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    Program& p = mesh_program_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.uniform("u_mvp"), 1, GL_FALSE, d.mvp.m);
    glUniformMatrix3fv(p.uniform("u_normal_matrix"), 1, GL_FALSE, d.normal_matrix);
    glUniform4f(p.uniform("u_uv_transform"), d.uv_scale.x, d.uv_scale.y, d.uv_offset.x, d.uv_offset.y);
    set_color(p.uniform("u_color"), d.color);
    glUniform3f(p.uniform("u_towards_light"), light_.towards_light.x, light_.towards_light.y,
                light_.towards_light.z);
    glUniform3f(p.uniform("u_light"), light_.light.r, light_.light.g, light_.light.b);
    glUniform3f(p.uniform("u_ambient"), light_.ambient.r, light_.ambient.g, light_.ambient.b);
    glUniform1f(p.uniform("u_lit"), d.lit ? 1.0f : 0.0f);
    glUniform1f(p.uniform("u_cutoff"), d.cutoff);
    const bool shadowed = shadow_.enabled && shadow_map_ && d.lit;
    glUniform1f(p.uniform("u_shadow_on"), shadowed ? 1.0f : 0.0f);
    glUniform1i(p.uniform("u_shadow_map"), 1);
    if (shadowed) {
        glUniformMatrix4fv(p.uniform("u_model"), 1, GL_FALSE, d.model.m);
        glUniformMatrix4fv(p.uniform("u_world_to_map"), 1, GL_FALSE, shadow_.world_to_map.m);
        glUniform1f(p.uniform("u_shadow_texel"), shadow_.texel);
        glUniform1f(p.uniform("u_shadow_strength"), shadow_.strength);
    }
    // The sampler must always see a depth texture with comparison on, even when unused.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_map_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : white_);
    glUniform1i(p.uniform("u_texture"), 0);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++draw_calls_;
    triangles_ += mesh.index_count / 3;
}

bool GlDevice::begin_shadow_pass(int size) {
    if (shadow_failed_) return false;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved_fbo_);
    glGetIntegerv(GL_VIEWPORT, saved_viewport_);
    if (!shadow_map_ || shadow_size_ != size) {
        if (!shadow_map_) glGenTextures(1, &shadow_map_);
        glBindTexture(GL_TEXTURE_2D, shadow_map_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadow_fbo_) glGenFramebuffers(1, &shadow_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadow_size_ = size;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::error("renderer: this GL cannot draw a shadow map; shadows are off");
            shadow_failed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_fbo_));
            glDeleteFramebuffers(1, &shadow_fbo_);
            glDeleteTextures(1, &shadow_map_);
            shadow_fbo_ = shadow_map_ = 0;
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Only the faces turned away from the light are drawn: half the fill of a software
    // rasteriser, and the depth stored is the far side's, so lit faces never shadow themselves.
    // A single-sided plane (the ground) then casts nothing, which is what ground should do. The
    // small offset covers thin parts where the two sides meet.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_program_.id);
    return true;
}

void GlDevice::draw_shadow_caster(const GpuMesh& mesh, const Mat4& light_mvp, bool mirrored) {
    if (mesh.index_count == 0) return;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glUniformMatrix4fv(depth_program_.uniform("u_mvp"), 1, GL_FALSE, light_mvp.m);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++draw_calls_;
    triangles_ += mesh.index_count / 3;
}

void GlDevice::end_shadow_pass() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_fbo_));
    glViewport(saved_viewport_[0], saved_viewport_[1], saved_viewport_[2], saved_viewport_[3]);
}

void GlDevice::draw_sprites(const std::vector<SpriteVertex>& vertices, std::size_t first, std::size_t count,
                            const Mat4& matrix, unsigned texture, SpriteTexture kind, bool depth_test) {
    if (count == 0) return;
    glDisable(GL_CULL_FACE);
    if (depth_test) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Program& p = sprite_program_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.uniform("u_matrix"), 1, GL_FALSE, matrix.m);
    glUniform1f(p.uniform("u_alpha_only"), kind == SpriteTexture::alpha ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glUniform1i(p.uniform("u_texture"), 0);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    const std::size_t bytes = count * sizeof(SpriteVertex);
    if (bytes > sprite_capacity_) {
        sprite_capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprite_capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data() + first);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++draw_calls_;
    triangles_ += static_cast<long long>(count / 3);
}

}  // namespace fr::render
