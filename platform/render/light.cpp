/*
 * Lists the fields that level data can set on a light and on the scene-wide drawing settings, and
 * brings out-of-range settings back to the nearest limit instead of rejecting them.
 */
#include "platform/render/light.hpp"

#include <algorithm>

#include "platform/core/scene_object.hpp"

namespace fr::render {

void Light::describe(TypeInfo<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
}

Vec3 Light::direction() const {
    return transform().forward();
}

void RenderSettings::describe(TypeInfo<RenderSettings>& t) {
    t.field("ambientLight", &RenderSettings::ambient_light);
    t.field("shadows", &RenderSettings::shadows);
    t.field("shadowStrength", &RenderSettings::shadow_strength);
    t.field("shadowDistance", &RenderSettings::shadow_distance);
    t.field("shadowMapSize", &RenderSettings::shadow_map_size);
}

void RenderSettings::validate() {
    shadow_strength = std::clamp(shadow_strength, 0.0f, 1.0f);
    shadow_distance = std::max(shadow_distance, 1.0f);
    // A size of 100 becomes 256 and 8192 becomes 4096; 1000 stays, as nothing rounds it to a power
    // of two.
    shadow_map_size = std::clamp(shadow_map_size, 256, 4096);
}

}  // namespace fr::render
