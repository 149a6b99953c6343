/*
 * Opens one offscreen view for the whole test process, fills worlds with a standard camera, sun
 * and meshes, and measures captured pictures. The first call for the view fixes its size and
 * outcome; later calls get the same pointer or the same failure text. Pictures are read through
 * one pixel probe, on which the rectangle counts build. The probe checks no bounds, so callers
 * must keep their coordinates inside the picture.
 */
#include "gl_fixture.hpp"

#include <cstdlib>
#include <memory>

#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/view/camera.hpp"

namespace fr::test {

window::OffscreenView* shared_view(std::string& why, int width, int height) {
    static std::unique_ptr<window::OffscreenView> view;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a machine without GL fails once and later tests reuse the
        // stored reason.
        tried = true;
        auto v = std::make_unique<window::OffscreenView>();
        if (v->open(width, height, failure)) view = std::move(v);
    }
    why = failure;
    return view.get();
}

void add_camera_and_sun(World& world, Vec3 camera_position, float camera_pitch) {
    auto& cam_obj = world.create_object("Main Camera");
    cam_obj.transform().set_position(camera_position);
    cam_obj.transform().set_euler_angles({camera_pitch, 0, 0});
    auto& cam = cam_obj.add_component<view::Camera>();
    cam.clear_flags = view::ClearFlags::solid_color;
    cam.background_color = {0.1f, 0.1f, 0.2f, 1};
    auto& sun = world.create_object("Sun");
    sun.transform().set_euler_angles({50, 30, 0});
    sun.add_component<render::Light>();
    auto& settings = sun.add_component<render::RenderSettings>();
    settings.shadows = render::ShadowMode::map;
    settings.validate();
}

render::MeshRenderer& add_mesh(World& world, render::PrimitiveMesh kind, Vec3 position, Vec3 scale,
                               Color color) {
    auto& o = world.create_object("Mesh");
    o.transform().set_position(position);
    o.transform().set_local_scale(scale);
    auto& r = o.add_component<render::MeshRenderer>();
    r.mesh = kind;
    r.inline_material.color = color;
    r.validate();
    return r;
}

std::size_t differing_bytes(const render::Image& a, const render::Image& b) {
    std::size_t differing = 0;
    // Each unequal byte adds 1. Only the common length is compared, so callers assert equal sizes
    // first.
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) differing += a.rgba[i] != b.rgba[i];
    return differing;
}

Rgba pixel(const render::Image& image, int x, int y) {
    // Rows lie one after another, four bytes a pixel: in a 540-wide image, (2, 1) starts at byte
    // (540 + 2) * 4 = 2168.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

int count_different(const render::Image& image, int x0, int y0, int x1, int y1, Rgba bg, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Alpha takes no part in the comparison.
            Rgba p = pixel(image, x, y);
            if (std::abs(p.r - bg.r) > tolerance || std::abs(p.g - bg.g) > tolerance ||
                std::abs(p.b - bg.b) > tolerance)
                ++n;
        }
    return n;
}

bool has_variation(const render::Image& image, int x0, int y0, int x1, int y1, int tolerance) {
    // The corner (x0, y0) is the reference, so it must lie inside the image.
    return count_different(image, x0, y0, x1, y1, pixel(image, x0, y0), tolerance) > 0;
}

}  // namespace fr::test
