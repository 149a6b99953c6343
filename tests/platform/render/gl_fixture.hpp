#pragma once
// Test helper: an offscreen GL view shared by the drawing tests of one executable, and pixel
// probes. A test that needs GL calls FR_REQUIRE_GL(); it is skipped, saying why, only when no
// GL ES 3.0 context can be made at all on this machine.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/texture.hpp"
#include "platform/window/offscreen_view.hpp"

namespace fr {
class World;
}

namespace fr::test {

/// The drawing tests' usual stage: a main camera at `camera_position` looking down by
/// `camera_pitch` degrees, clearing to a dark blue, and a sun with the shadow map on.
void add_camera_and_sun(World& world, Vec3 camera_position, float camera_pitch);
/// A primitive mesh of one colour placed in the world.
render::MeshRenderer& add_mesh(World& world, render::PrimitiveMesh kind, Vec3 position, Vec3 scale,
                               Color color);

/// The process-wide view (540 × 960 unless first opened with another size), or nullptr with
/// `why` set.
window::OffscreenView* shared_view(std::string& why, int width = 540, int height = 960);

struct Rgba {
    int r, g, b, a;
};
/// The pixel at (x, y), bottom-left origin.
Rgba pixel(const render::Image& image, int x, int y);
/// Pixels in the rectangle [x0, x1) × [y0, y1) that differ from `background` by more than
/// `tolerance` in any channel.
int count_different(const render::Image& image, int x0, int y0, int x1, int y1, Rgba background,
                    int tolerance = 24);
/// How many bytes of two pictures of the same size differ (0: the very same pixels).
std::size_t differing_bytes(const render::Image& a, const render::Image& b);
/// True when some two pixels of the rectangle differ by more than `tolerance`.
bool has_variation(const render::Image& image, int x0, int y0, int x1, int y1, int tolerance = 24);

}  // namespace fr::test

#define FR_REQUIRE_GL(view_var)                                             \
    std::string fr_gl_why;                                                  \
    fr::window::OffscreenView* view_var = fr::test::shared_view(fr_gl_why); \
    if (!view_var) GTEST_SKIP() << "no OpenGL ES 3.0 context can be created here: " << fr_gl_why
