/*
 * Registers the level-data fields of both image widgets, with the shared graphic fields following
 * each one's asset field, and holds a fill amount set from code within 0..1.
 */
#include "platform/ui/image.hpp"

namespace fr::ui {

float clamp01(float v) {
    if (!(v > 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}

void Image::describe(TypeInfo<Image>& t) {
    t.field("sprite", &Image::sprite);
    describe_graphic(t);
    t.field("imageType", &Image::image_type);
    t.field("fillMethod", &Image::fill_method);
    t.field("fillOrigin", &Image::fill_origin);
    t.field("fillAmount", &Image::fill_amount_).range(0, 1);
}

void Image::set_fill_amount(float amount) {
    fill_amount_ = clamp01(amount);
}

void RawImage::describe(TypeInfo<RawImage>& t) {
    t.field("texture", &RawImage::texture_);
    describe_graphic(t);
}

}  // namespace fr::ui
