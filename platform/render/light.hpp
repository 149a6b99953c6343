#pragma once
// Lighting: one directional light and the ambient light of the scene.
//
// Light: a directional light shining along its object's +z (forward). The renderer uses the
// first running Light of the scene; without one, meshes get the ambient light only.
//   {"type": "Light", "color": "#fff4d6", "intensity": 1}
// RenderSettings: scene-wide drawing settings; the first running one counts.
//   {"type": "RenderSettings", "ambientLight": [0.45, 0.47, 0.5]}
// Lit colour = base × (ambient + light colour × intensity × max(0, n · −direction)).

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"

namespace fr::render {

class Light : public Component {
  public:
    Color color{1.0f, 0.957f, 0.839f, 1.0f};
    float intensity = 1.0f;

    static void describe(TypeInfo<Light>& t);
    /// The direction the light travels in (world, unit).
    Vec3 direction() const;
};

class RenderSettings : public Component {
  public:
    static constexpr Color k_default_ambient{0.45f, 0.47f, 0.52f, 1.0f};
    Color ambient_light = k_default_ambient;

    static void describe(TypeInfo<RenderSettings>& t);
};

}  // namespace fr::render
