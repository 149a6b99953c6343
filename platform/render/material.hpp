#pragma once
// Materials: how a surface looks — base colour, main texture with its offset and scale (the
// "_MainTex" property that scrolling textures set), blending, lighting, and for sky materials a
// vertical gradient.
//
// Files: assets/materials/<Name>.json, named in level data as Asset<render::Material>:
//   {
//     "color":   [r, g, b, a] or "#rrggbb(aa)"        base colour, default white
//     "texture": "textures/Track.png"                 main texture, default none
//     "offset":  [u, v]    "scale": [u, v]            main texture offset (0, 0) and scale (1, 1)
//     "mode":    "Opaque" | "Cutout" | "Transparent"  default "Opaque"
//     "cutoff":  0.5                                  alpha below this is not drawn (Cutout)
//     "lit":     true                                 false: colour × texture, no light
//     "sky":     {"top": colour, "horizon": colour, "bottom": colour, "exponent": 1}
//   }
// A sky material (the scene's "sky", World::active_scene().sky_material) draws its gradient when it
// has a "sky" member and its plain colour otherwise. The same members may be written inline in a
// mesh renderer's "inlineMaterial".
//
// Ownership: a World's MaterialLibrary (world.system<MaterialLibrary>()) loads each file once and
// hands out the one shared Material, so changing it (a scrolling offset) changes every renderer
// that uses that file. MeshRenderer::material() makes a renderer its own copy first. A missing or
// malformed file is reported once (naming the file and the member) and then drawn with the
// fallback material (magenta), so a content fault shows on screen and the game keeps running.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset.hpp"
#include "platform/core/field_codec.hpp"
#include "platform/core/world_system.hpp"
#include "platform/math/color.hpp"
#include "platform/render/texture.hpp"

namespace fr {
class RunContext;
}

namespace fr::render {

enum class BlendMode { opaque, cutout, transparent };

/// The vertical gradient of a sky material: top above, horizon level, bottom below the camera.
struct SkyGradient {
    bool enabled = false;
    Color top{0.33f, 0.55f, 0.86f, 1};
    Color horizon{0.75f, 0.85f, 0.95f, 1};
    Color bottom{0.45f, 0.45f, 0.48f, 1};
    float exponent = 1.0f;  ///< > 0; larger values keep the horizon colour nearer the horizon
};

/// Everything a material file (or inline level data) sets.
struct MaterialSettings {
    Color color = Color::white();
    Asset<Texture> texture;
    Vec2 texture_offset{0, 0};
    Vec2 texture_scale{1, 1};
    BlendMode mode = BlendMode::opaque;
    float cutoff = 0.5f;
    bool lit = true;
    SkyGradient sky;
};

/// Reads a material document. `check_asset` says "" when a texture path exists, else why not.
/// Returns "" or a message naming the member ("texture: …").
std::string read_material_settings(const Json& j, MaterialSettings& out,
                                   const std::function<std::string(std::string_view)>& check_asset);
Json write_material_settings(const MaterialSettings& s);

class Material {
  public:
    Material() = default;
    Material(std::string name, MaterialSettings settings)
        : name_(std::move(name)), settings_(std::move(settings)) {}

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const MaterialSettings& settings() const { return settings_; }
    MaterialSettings& settings() { return settings_; }

    Color color() const { return settings_.color; }
    void set_color(Color c) { settings_.color = c; }
    const Asset<Texture>& main_texture() const { return settings_.texture; }
    void set_main_texture(Asset<Texture> t) { settings_.texture = std::move(t); }
    Vec2 main_texture_offset() const { return settings_.texture_offset; }
    void set_main_texture_offset(Vec2 uv) { settings_.texture_offset = uv; }
    Vec2 main_texture_scale() const { return settings_.texture_scale; }
    void set_main_texture_scale(Vec2 uv) { settings_.texture_scale = uv; }

    /// Texture properties by shader name: "_MainTex" (or "_BaseMap") is the main texture. Other
    /// names are kept but not drawn; the first use of such a name logs one warning.
    void set_texture_offset(std::string_view property, Vec2 uv);
    Vec2 texture_offset(std::string_view property) const;
    void set_texture_scale(std::string_view property, Vec2 uv);
    Vec2 texture_scale(std::string_view property) const;
    /// Colour properties: "_Color" (or "_BaseColor") is the base colour.
    void set_color(std::string_view property, Color c);
    Color get_color(std::string_view property) const;

  private:
    struct Extra {
        Vec2 offset{0, 0}, scale{1, 1};
        Color color = Color::white();
    };
    Extra& extra(std::string_view property);
    const Extra* find_extra(std::string_view property) const;

    std::string name_;
    MaterialSettings settings_;
    std::vector<std::pair<std::string, Extra>> extras_;  // properties this renderer does not draw
};

/// The materials of one World: each file loaded once, shared by every user.
class MaterialLibrary : public WorldSystem {
  public:
    explicit MaterialLibrary(World& world);

    /// The shared material of a file (loaded on first use); the fallback material, with one
    /// error logged, when the file is missing or malformed. An empty path gives nullptr.
    std::shared_ptr<Material> get(std::string_view path);
    std::shared_ptr<Material> get(const Asset<Material>& asset) { return get(asset.path); }
    /// The magenta material drawn in place of a broken one.
    std::shared_ptr<Material> fallback();
    /// Drops every cached material (content reload in tools).
    void clear() { cache_.clear(); }

    /// Reads a material file (path relative to the assets folder `assets`); nullptr with `error` set.
    static std::shared_ptr<Material> load_file(const std::filesystem::path& assets, std::string_view path,
                                               std::string& error);

  private:
    const RunContext& run_;
    /// Hashes paths as views, so that a look-up (the sky's, every frame) copies no path.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    std::unordered_map<std::string, std::shared_ptr<Material>, PathHash, std::equal_to<>> cache_;
    std::shared_ptr<Material> fallback_;
};

}  // namespace fr::render

namespace fr {

template <>
struct EnumNames<render::BlendMode> {
    static constexpr std::pair<render::BlendMode, const char*> values[] = {
        {render::BlendMode::opaque, "Opaque"},
        {render::BlendMode::cutout, "Cutout"},
        {render::BlendMode::transparent, "Transparent"},
    };
};

/// Inline material data in level data (a mesh renderer's "inlineMaterial"): the file format's members.
template <>
struct FieldCodec<render::MaterialSettings> : FieldCodecDefaults<render::MaterialSettings> {
    static constexpr const char* kind = "a material {\"color\": …, \"texture\": …}";
    static std::string read(const Json& j, render::MaterialSettings& out, LoadContext& ctx) {
        return render::read_material_settings(j, out, [&](std::string_view p) { return ctx.check_asset(p); });
    }
    static Json write(const render::MaterialSettings& s) { return render::write_material_settings(s); }
};

}  // namespace fr
