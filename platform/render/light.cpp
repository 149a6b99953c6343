#include "platform/render/light.hpp"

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
}

}  // namespace fr::render
