/*
 * Converts between world points, screen pixels and clip space for one camera. The pixel functions
 * map pixels to −1..1 across the screen, scale by the half view size (view_half_height() when
 * orthographic, the tangent of half the field of view in perspective) and apply the object's
 * position and rotation; world_to_screen_point() runs the same steps backwards.
 * projection_matrix() uses the same half sizes, so picking and drawing agree only while these
 * formulas change together.
 */
#include "platform/view/camera.hpp"

#include <cmath>

#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"

namespace fr::view {

void Camera::describe(TypeInfo<Camera>& t) {
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographic_size);
    t.field("fieldOfView", &Camera::field_of_view);
    t.field("nearClipPlane", &Camera::near_clip_plane);
    t.field("farClipPlane", &Camera::far_clip_plane);
    t.field("aspect", &Camera::aspect_);
    t.field("fitAspect", &Camera::fit_aspect).min(0);
    t.field("backgroundColor", &Camera::background_color);
    t.field("depth", &Camera::depth);
    t.field("clearFlags", &Camera::clear_flags);
    t.field("cullingMask", &Camera::culling_mask);
}

Camera* Camera::main(const World& world) {
    // Asked on every tap on a collider: walk the scene in place instead of listing the cameras.
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    world.visit_components<Camera>([&](Camera& c) {
        if (!c.is_active_and_enabled()) return false;
        if (c.object().compare_tag("MainCamera")) {
            // A tagged camera ends the walk at once; an untagged one lets it go on, since a tagged
            // one may still follow.
            tagged = &c;
            return true;
        }
        if (!first) first = &c;
        return false;
    });
    return tagged ? tagged : first;
}

Vec2 Camera::screen_size() const {
    return world().input().screen_size();
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Vec2 s = screen_size();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Ray Camera::screen_point_to_ray(Vec2 p) const {
    Vec2 s = screen_size();
    // Pixel 0 maps to −1, the middle to 0 and the full width to 1; a screen of zero size maps to
    // the centre.
    float nx = s.x > 0 ? 2.0f * p.x / s.x - 1.0f : 0.0f;
    float ny = s.y > 0 ? 2.0f * p.y / s.y - 1.0f : 0.0f;
    const Transform& t = transform();
    Quat rot = t.rotation();
    if (orthographic) {
        const float h = view_half_height();
        Vec3 local{nx * h * aspect(), ny * h, near_clip_plane};
        return {t.position() + rot * local, rot * Vec3::forward()};
    }
    float tan_half = std::tan(field_of_view * 0.5f * k_deg_to_rad);
    Vec3 dir_local{nx * tan_half * aspect(), ny * tan_half, 1.0f};
    // dir_local has z = 1, so scaling it by the near distance, before normalizing, lands on the
    // near plane.
    return {t.position() + rot * (dir_local * near_clip_plane), (rot * dir_local).normalized()};
}

Vec3 Camera::world_to_screen_point(Vec3 world_point) const {
    Vec2 s = screen_size();
    const Transform& t = transform();
    Vec3 local = t.rotation().inverse() * (world_point - t.position());
    float nx, ny;
    if (orthographic) {
        const float h = view_half_height();
        nx = local.x / (h * aspect());
        ny = local.y / h;
    } else {
        float tan_half = std::tan(field_of_view * 0.5f * k_deg_to_rad);
        // A point level with the camera would divide by zero, so a tiny depth stands in for the
        // projection; the returned z keeps the real value, whose sign tells whether the point is
        // behind.
        float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
        nx = local.x / (z * tan_half * aspect());
        ny = local.y / (z * tan_half);
    }
    return {(nx + 1.0f) * 0.5f * s.x, (ny + 1.0f) * 0.5f * s.y, local.z};
}

Vec3 Camera::screen_to_world_point(Vec3 p) const {
    Vec2 s = screen_size();
    float nx = s.x > 0 ? 2.0f * p.x / s.x - 1.0f : 0.0f;
    float ny = s.y > 0 ? 2.0f * p.y / s.y - 1.0f : 0.0f;
    Vec3 local;
    if (orthographic) {
        const float h = view_half_height();
        local = {nx * h * aspect(), ny * h, p.z};
    } else {
        float tan_half = std::tan(field_of_view * 0.5f * k_deg_to_rad);
        local = {nx * tan_half * aspect() * p.z, ny * tan_half * p.z, p.z};
    }
    return transform().position() + transform().rotation() * local;
}

float Camera::view_half_height() const {
    // A screen narrower than fit_aspect would cut the sides of what the level shows at that
    // aspect (a 20:9 phone against a 9:16 layout): keep the width and show more height instead.
    const float a = aspect();
    // With size 5, fit aspect 0.5625 and aspect 0.45 the half height becomes 6.25, and the half
    // width 6.25 × 0.45 = 2.8125 equals 5 × 0.5625.
    if (fit_aspect > 0 && a > 0 && a < fit_aspect) return orthographic_size * fit_aspect / a;
    return orthographic_size;
}

Mat4 Camera::view_matrix() const {
    // World → camera space (x right, y up, z forward), then flip z for OpenGL's −z forward.
    Mat4 inv = Mat4::trs(transform().position(), transform().rotation(), {1, 1, 1}).inverse();
    Mat4 flip;
    flip.at(2, 2) = -1;
    return flip * inv;
}

Mat4 Camera::projection_matrix() const {
    // Entries not set below must come from an identity default: the orthographic branch needs
    // at(3, 3) to be 1, while the perspective one clears it.
    Mat4 p;
    float n = near_clip_plane, f = far_clip_plane;
    if (orthographic) {
        float h = view_half_height(), w = h * aspect();
        p.at(0, 0) = 1.0f / w;
        p.at(1, 1) = 1.0f / h;
        p.at(2, 2) = -2.0f / (f - n);
        p.at(2, 3) = -(f + n) / (f - n);
        return p;
    }
    float tan_half = std::tan(field_of_view * 0.5f * k_deg_to_rad);
    p.at(0, 0) = 1.0f / (tan_half * aspect());
    p.at(1, 1) = 1.0f / tan_half;
    p.at(2, 2) = -(f + n) / (f - n);
    p.at(2, 3) = -2.0f * f * n / (f - n);
    // Makes clip w the distance ahead of the camera, as view z is negative there; dividing by w
    // then shrinks far things.
    p.at(3, 2) = -1.0f;
    p.at(3, 3) = 0.0f;
    return p;
}

}  // namespace fr::view
