#pragma once
// Lighting: one directional light and the ambient light of the scene.
//
// Light: a directional light shining along its object's +z (forward). The renderer uses the
// first running Light of the scene; without one, meshes get the ambient light only.
//   {"type": "Light", "color": "#fff4d6", "intensity": 1}
// RenderSettings: scene-wide drawing settings; the first running one counts.
//   {"type": "RenderSettings", "ambientLight": [0.45, 0.47, 0.5], "shadows": "Map",
//    "shadowStrength": 0.75, "shadowDistance": 24, "shadowMapSize": 1024}
// Lit colour = base × (ambient + light colour × intensity × max(0, n · −direction) × lightness),
// where lightness is 1 in the light and 1 − shadowStrength in a shadow.
// Shadows ("shadows"):
//   Map   the light casts real shadows: opaque meshes are drawn into a depth map of
//         shadowMapSize² texels seen from the light, covering a square of about shadowDistance
//         metres round the point the drawing camera looks at (on the ground plane y = 0, or
//         shadowDistance / 2 ahead when it looks above the horizon); lit meshes inside it are
//         shadowed (one linearly filtered comparison: soft edges). Meshes cast by their faces
//         turned away from the light (a single-sided plane casts none); only meshes whose bounds
//         reach the light's volume cast. BlobShadow components are not drawn. Under Mesa's
//         software rasteriser the 1024² map takes the still rolling track about half again the
//         processor time of blob shadows (bench/render, BM_RollingShadows: 38 against 25 ms of
//         all threads' time a frame, 6.5 against 4.5 ms of wall time, on a 15-core machine).
//   Blob  the cheap fallback: no map; BlobShadow discs under the objects that carry one.
//   None  neither.
// A scene without a RenderSettings draws as Blob with the default ambient light, as before
// shadow maps existed; one without a Light has no shadows at all.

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

enum class ShadowMode { none, blob, map };

class RenderSettings : public Component {
  public:
    static constexpr Color k_default_ambient{0.45f, 0.47f, 0.52f, 1.0f};
    Color ambient_light = k_default_ambient;
    ShadowMode shadows = ShadowMode::map;
    float shadow_strength = 0.75f;  ///< 0..1: the share of the light's direct light a shadow takes
    float shadow_distance = 24.0f;  ///< metres covered by the shadow map
    int shadow_map_size = 1024;     ///< texels per side, 256..4096

    static void describe(TypeInfo<RenderSettings>& t);
    void validate() override;
};

}  // namespace fr::render

namespace fr {
template <>
struct EnumNames<render::ShadowMode> {
    static constexpr std::pair<render::ShadowMode, const char*> values[] = {
        {render::ShadowMode::none, "None"},
        {render::ShadowMode::blob, "Blob"},
        {render::ShadowMode::map, "Map"}};
};
}  // namespace fr
