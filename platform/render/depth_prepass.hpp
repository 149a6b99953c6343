#pragma once
// Which opaque batches draw their depth first (internal to fr_render).
//
// The depth pre-pass lays down the depth of opaque batches so that the lit pass shades each pixel
// once, for the surface in front. It pays where a large surface would otherwise be shaded and
// then covered (the rolling level's hill under its track). It costs a second trip of the batch's
// triangles through the vertex stage and triangle setup, which a software rasteriser runs on the
// drawing thread, one triangle after another: for a small, finely divided mesh (a runner's limb,
// a sphere lamp a few pixels wide, a row of marker cubes) that trip costs more than all the
// shading it could ever save. So a batch is pre-passed only when the screen area it can cover is
// at least k_prepass_pixels_per_triangle for each of its triangles.
//
// The pixels do not depend on which batches are pre-passed: the lit pass tests depth less-or-equal
// against the nearest depth written so far, pre-passed or lit, so every pixel still ends with the
// nearest surface, and where two surfaces meet at exactly the same depth the later draw wins,
// as it does with every batch or none pre-passed.

#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"

namespace fr::render {

/// Screen pixels a pre-passed triangle must be able to cover to be worth its second trip: about
/// what a software rasteriser spends on one triangle's setup, in pixels of shading saved.
inline constexpr float k_prepass_pixels_per_triangle = 128.0f;

/// How a camera maps metres to pixels, for estimating an object's size on screen.
struct ScreenScale {
    float pixels_per_metre = 0;  ///< perspective: at one metre in front; orthographic: everywhere
    bool orthographic = false;
    float screen_pixels = 0;  ///< width × height: nothing covers more
};

/// An upper bound of the pixels a box (local bounds lo..hi, carried by `to_world`) covers on
/// screen: its bounding sphere's disc at its depth along `forward` from `eye`, at most the whole
/// screen; the whole screen when the sphere reaches the camera's plane.
float screen_pixels_bound(const ScreenScale& scale, Vec3 eye, Vec3 forward, const Mat4& to_world, Vec3 lo,
                          Vec3 hi);

/// True when a batch of `triangles` (all instances) that can cover `pixels` is worth pre-passing.
inline bool worth_prepass(float pixels, long long triangles) {
    return pixels >= k_prepass_pixels_per_triangle * static_cast<float>(triangles);
}

}  // namespace fr::render
