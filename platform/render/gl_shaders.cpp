/*
 * Holds the GLSL ES sources for meshes, the sky, depth-only drawing and sprites. The two mesh
 * bodies carry no version line: with_defines puts one in front, followed by the switches of the
 * requested variant, while the other sources are complete as they stand. The mesh and depth
 * programs agree on attribute locations 0 and 3, so one vertex array can feed both.
 */
#include "platform/render/gl_shaders.hpp"

namespace fr::render {
namespace {

// A mat4 attribute takes four locations (3 to 6) and a mat3 three (7 to 9), which is why the
// colour sits at 10. v_map is passed on undivided; the fragment stage divides by w.
const char* const k_mesh_vs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;          // per instance: object → world
layout(location = 7) in mat3 a_normal_matrix;  // per instance
layout(location = 10) in vec4 a_color;         // per instance: multiplies u_color
uniform mat4 u_view_projection;
invariant gl_Position;  // the depth pre-pass computes the same position: the same depth
out vec3 v_normal;
flat out vec4 v_color;  // flat: exactly the instance's colour at every pixel
#ifdef TEXTURED
uniform vec4 u_uv_transform;  // scale xy, offset zw
out vec2 v_uv;
#endif
#ifdef SHADOWED
uniform mat4 u_world_to_map;
out highp vec4 v_map;
#endif
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
#ifdef SHADOWED
    v_map = u_world_to_map * world;
#endif
    v_normal = a_normal_matrix * a_normal;
    v_color = a_color;
#ifdef TEXTURED
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
#endif
    gl_Position = u_view_projection * world;
}
)";

// u_world_to_map must already lead to the 0 to 1 range, since nothing is rescaled here; points
// outside the map count as fully lit. Taking 0.0015 off the compared depth keeps small depth
// errors from shading a lit surface. With s = 0.25 and a strength of 0.8, lightness is 1 - 0.8 *
// 0.75 = 0.4. u_lit blends from the plain colour at 0 to the lit one at 1, and alpha ignores
// light.
const char* const k_mesh_fs = R"(
precision mediump float;
uniform vec4 u_color;
uniform vec3 u_towards_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
uniform float u_lit;
in vec3 v_normal;
flat in vec4 v_color;
#ifdef TEXTURED
uniform sampler2D u_texture;
in vec2 v_uv;
#endif
#ifdef CUTOUT
uniform float u_cutoff;
#endif
#ifdef SHADOWED
uniform highp sampler2DShadow u_shadow_map;
uniform float u_shadow_strength;
in highp vec4 v_map;
#endif
out vec4 o_color;
float lightness(float facing) {
#ifdef SHADOWED
    if (facing <= 0.0) return 1.0;
    highp vec3 p = v_map.xyz / v_map.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One tap with linear filtering compares the four nearest texels and blends them: soft
    // edges for the price of one look-up (a software rasteriser counts every tap).
    float s = texture(u_shadow_map, vec3(p.xy, p.z - 0.0015));
    return 1.0 - u_shadow_strength * (1.0 - s);
#else
    return 1.0;
#endif
}
void main() {
#ifdef TEXTURED
    vec4 base = u_color * v_color * texture(u_texture, v_uv);
#else
    vec4 base = u_color * v_color;
#endif
#ifdef CUTOUT
    if (base.a < u_cutoff) discard;
#endif
    vec3 n = normalize(v_normal);
    float facing = max(dot(n, u_towards_light), 0.0);
    vec3 lit = base.rgb * (u_ambient + u_light * facing * lightness(facing));
    o_color = vec4(mix(base.rgb, lit, u_lit), base.a);
}
)";

// The version directive has to be the very first line, so the defines follow it. Variant 5 (binary
// 101) yields TEXTURED and SHADOWED; bits above the three tested are ignored.
std::string with_defines(const char* body, unsigned variant) {
    std::string s = "#version 300 es\n";
    if (variant & k_mesh_textured) s += "#define TEXTURED 1\n";
    if (variant & k_mesh_cutout) s += "#define CUTOUT 1\n";
    if (variant & k_mesh_shadowed) s += "#define SHADOWED 1\n";
    return s + body;
}

}  // namespace

std::string mesh_vertex_source(unsigned variant) {
    return with_defines(k_mesh_vs, variant);
}

// Use the same variant for both stages: v_uv and v_map exist only under their defines, and a
// fragment input the vertex stage doesn't declare fails to link.
std::string mesh_fragment_source(unsigned variant) {
    return with_defines(k_mesh_fs, variant);
}

// A triangle that covers the screen at the far plane, drawn after the opaque meshes with the depth
// test on, so only the pixels they left open are shaded. The gradient's curve (a power of the
// view direction's height) is read from a look-up texture the device fills from the sky's colours
// and exponent, instead of a pow per pixel.
const char* const k_sky_vs = R"(#version 300 es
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

// An orthographic view has one direction for all pixels, so screen height stands in for it. With
// 1024 texels, up = -1 samples at 0.5/1024 and up = 1 at 1023.5/1024, the centres of the end
// texels.
const char* const k_sky_fs = R"(#version 300 es
precision mediump float;
uniform float u_orthographic;
uniform sampler2D u_gradient;  // k_sky_lut_size × 1: the colour at height −1 … 1
uniform highp float u_lut_scale;   // (size − 1) / size: texel centres at both ends
uniform vec4 u_color;
uniform float u_use_gradient;
in vec2 v_ndc;
in highp vec3 v_direction;
out vec4 o_color;
void main() {
    if (u_use_gradient < 0.5) { o_color = u_color; return; }
    highp float up = u_orthographic > 0.5 ? clamp(v_ndc.y, -1.0, 1.0) : normalize(v_direction).y;
    o_color = texture(u_gradient, vec2(0.5 + 0.5 * up * u_lut_scale, 0.5));
}
)";

// Keep the same two multiplications as in the mesh shader: invariance holds only for matching
// expressions, and a premultiplied matrix could round to another depth.
const char* const k_depth_vs = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;  // per instance: object → world
uniform mat4 u_light_vp;  // the light's world → clip (shadow map), or a camera's (depth pre-pass)
invariant gl_Position;  // as the mesh program's: the pre-pass's depth is the lit pass's
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    gl_Position = u_light_vp * world;
}
)";

// Depth is written without any shader output. No texture or cutoff is read, so cutout holes are
// filled in here.
const char* const k_depth_fs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Locations 1 and 2 hold other data than in the mesh layout, so sprites need their own vertex
// array.
const char* const k_sprite_vs = R"(#version 300 es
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

// In alpha-only mode the red channel is coverage: a vertex alpha of 0.5 over coverage 0.5 gives
// 0.25, with the colour untouched.
const char* const k_sprite_fs = R"(#version 300 es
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

}  // namespace fr::render
