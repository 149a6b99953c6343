#pragma once
// Images: Image (a sprite or a plain colour, optionally filled part-way: progress bars, radial
// timers) and RawImage (a texture shown whole; icons swapped by code).
//
// Image level data: "sprite" (texture asset path; "" draws the plain colour), "color",
// "raycastTarget", "imageType" (Simple | Filled; "type" names the component itself), "fillMethod" (Horizontal
// | Vertical | Radial360), "fillOrigin" (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0
// bottom, 1 right, 2 top, 3 left — the pie grows clockwise from there), "fillAmount" (0..1). A Filled image
// draws only `fill_amount` of its rectangle (or of the full turn) from its origin; a Simple image draws it
// whole whatever the fill amount. The fill amount is always within 0..1: set_fill_amount and level data clamp
// it (NaN reads 0).
//
// RawImage level data: "texture" (texture asset path; "" draws the plain colour), "color",
// "raycastTarget". Textures are Asset<render::Texture>, the renderer's texture kind.

#include "platform/core/asset.hpp"
#include "platform/ui/graphic.hpp"

namespace fr::render {
struct Texture;
}

namespace fr::ui {

using TextureAsset = Asset<render::Texture>;

enum class ImageType { simple, filled };
enum class FillMethod { horizontal, vertical, radial360 };

class Image : public Graphic {
  public:
    TextureAsset sprite;
    ImageType image_type = ImageType::simple;
    FillMethod fill_method = FillMethod::horizontal;
    int fill_origin = 0;

    static void describe(TypeInfo<Image>& t);
    float fill_amount() const { return fill_amount_; }
    /// Clamped to 0..1; NaN gives 0.
    void set_fill_amount(float amount);

  private:
    float fill_amount_ = 1.0f;
};

class RawImage : public Graphic {
  public:
    static void describe(TypeInfo<RawImage>& t);
    const TextureAsset& texture() const { return texture_; }
    void set_texture(TextureAsset texture) { texture_ = std::move(texture); }

  private:
    TextureAsset texture_;
};

/// 0..1, NaN → 0.
float clamp01(float v);

}  // namespace fr::ui

namespace fr {
template <>
struct EnumNames<ui::ImageType> {
    static constexpr std::pair<ui::ImageType, const char*> values[] = {{ui::ImageType::simple, "Simple"},
                                                                       {ui::ImageType::filled, "Filled"}};
};
template <>
struct EnumNames<ui::FillMethod> {
    static constexpr std::pair<ui::FillMethod, const char*> values[] = {
        {ui::FillMethod::horizontal, "Horizontal"},
        {ui::FillMethod::vertical, "Vertical"},
        {ui::FillMethod::radial360, "Radial360"}};
};
}  // namespace fr
