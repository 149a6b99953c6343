#pragma once
// The GLSL ES 3.00 sources of the GL device's programs (internal to fr_render).
//
// The mesh program comes in variants, chosen per draw by what the material and the frame need,
// so that a pixel pays only for what it shows: a texture sample only for textured materials, the
// shadow map's look-up only when the frame has one and the material is lit, and `discard` only
// for cutout materials (a shader that may discard keeps a software rasteriser from rejecting
// hidden pixels before shading them). Every variant computes the same colour as the full shader
// would for that material.

#include <string>

namespace fr::render {

enum MeshVariant : unsigned {
    k_mesh_textured = 1u << 0,
    k_mesh_cutout = 1u << 1,
    k_mesh_shadowed = 1u << 2,
    k_mesh_variant_count = 1u << 3,
};

/// The vertex and fragment sources of one mesh variant.
std::string mesh_vertex_source(unsigned variant);
std::string mesh_fragment_source(unsigned variant);

extern const char* const k_sky_vs;
extern const char* const k_sky_fs;
extern const char* const k_depth_vs;
extern const char* const k_depth_fs;
extern const char* const k_sprite_vs;
extern const char* const k_sprite_fs;

/// Texels of the sky's gradient look-up (the view direction's height −1..1 across them).
constexpr int k_sky_lut_size = 1024;

}  // namespace fr::render
