#pragma once
// Camera: a component that views the scene along its object's +z.
//
// Perspective cameras use a vertical field of view in degrees; orthographic cameras show
// 2 × orthographic_size metres vertically. aspect = width / height of the screen unless a fixed
// aspect is set (> 0). An orthographic camera with a fit aspect (> 0) on a screen narrower than
// it shows the width it shows at the fit aspect, and more height: a taller phone sees all of a
// level laid out for 9:16 (fitAspect 0.5625) instead of losing its sides. The pointer ray of a screen point
// starts on the near-clip plane and goes through that point. Screen points are pixels with the origin at the
// bottom-left. Camera::main() is the first running camera tagged "MainCamera", else the first running camera.
// Drawing: cameras draw in increasing depth, each over the whole screen. A camera first clears by
// its clear flags — Skybox: the scene's sky material (the background colour when the scene has
// none), SolidColor: the background colour, Depth: depth only (an overlay camera), Nothing — and
// then draws the objects whose layer is in its culling mask.

#include "platform/core/component.hpp"
#include "platform/core/layer_mask.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/ray.hpp"

namespace fr::view {

enum class ClearFlags { skybox, solid_color, depth, nothing };

class Camera : public Component {
  public:
    // Level data
    bool orthographic = false;
    float orthographic_size = 5.0f;  ///< half the view height in metres
    float field_of_view = 60.0f;     ///< vertical, degrees
    float near_clip_plane = 0.3f;
    float far_clip_plane = 1000.0f;
    float aspect_ = 0.0f;     ///< "aspect": a fixed width / height; 0 follows the screen (see aspect())
    float fit_aspect = 0.0f;  ///< "fitAspect": orthographic width kept down to this aspect; 0: off
    Color background_color{0.19f, 0.30f, 0.47f, 1.0f};
    int depth = 0;  ///< cameras draw in increasing depth
    ClearFlags clear_flags = ClearFlags::skybox;
    LayerMask culling_mask = LayerMask::everything();

    static void describe(TypeInfo<Camera>& t);

    /// The camera the game views through, or nullptr.
    static Camera* main(const World& world);

    float aspect() const;
    /// Half the view height in metres of an orthographic camera: orthographic_size, or more on a
    /// screen narrower than fit_aspect.
    float view_half_height() const;
    /// Ray through a screen point (pixels, bottom-left origin).
    Ray screen_point_to_ray(Vec2 screen_pixels) const;
    /// World point to screen pixels; z is the distance in front of the camera (negative: behind).
    Vec3 world_to_screen_point(Vec3 world_point) const;
    /// Screen pixels (x, y) at distance z in front of the camera to a world point.
    Vec3 screen_to_world_point(Vec3 screen_point) const;
    /// Column-major view and projection matrices for the renderer (OpenGL clip conventions).
    Mat4 view_matrix() const;
    Mat4 projection_matrix() const;

  private:
    Vec2 screen_size() const;
};

}  // namespace fr::view

namespace fr {
template <>
struct EnumNames<view::ClearFlags> {
    static constexpr std::pair<view::ClearFlags, const char*> values[] = {
        {view::ClearFlags::skybox, "Skybox"},
        {view::ClearFlags::solid_color, "SolidColor"},
        {view::ClearFlags::depth, "Depth"},
        {view::ClearFlags::nothing, "Nothing"},
    };
};
}  // namespace fr
