#pragma once
// Text labels: TextLabel, drawn in its RectNode rectangle on a canvas, and TextLabel3D, drawn in
// the world at its object (walkers' number labels).
//
// Level data: "text" (UTF-8; "\n" breaks lines), "color" (tint, default white), "fontSize"
// (pixels per em in canvas units for TextLabel; the raster size for TextLabel3D), "alignment"
// (where the text sits in its rectangle, or about the object for 3D: UpperLeft … LowerRight,
// default MiddleCenter), "raycastTarget" (see graphic.hpp). TextLabel3D adds "characterSize":
// the height of one line of text in metres (default 1); the renderer draws it at the object's
// position facing the camera, so numbers stay readable however the object turns.
// Legibility over the 3D view: "outlineColor" with "outlineWidth" (canvas units, default 2) draws
// the text's ring in that colour first; "shadowColor" with "shadowOffset" (canvas units, x right,
// y up, default (2, −3)) draws a copy offset behind it. Both are off while their colour's alpha is
// 0 (the default), and neither moves the text or changes its layout box.
// Game code sets `text` and `color` directly; the drawer reads them each frame. The default font
// is the renderer's (DejaVu Sans Bold).

#include <string>

#include "platform/ui/graphic.hpp"

namespace fr::ui {

enum class TextAlignment {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right,
};

class TextLabel : public Graphic {
  public:
    std::string text;
    float font_size = 36.0f;
    TextAlignment alignment = TextAlignment::middle_center;
    Color outline_color{0, 0, 0, 0};  ///< "outlineColor"; alpha 0: no outline
    float outline_width = 2.0f;       ///< "outlineWidth", canvas units
    Color shadow_color{0, 0, 0, 0};   ///< "shadowColor"; alpha 0: no shadow
    Vec2 shadow_offset{2.0f, -3.0f};  ///< "shadowOffset", canvas units, y up

    static void describe(TypeInfo<TextLabel>& t);

  protected:
    template <class T>
    static void describe_text(TypeInfo<T>& t) {
        t.field("text", &TextLabel::text);
        describe_graphic(t);
        t.field("fontSize", &TextLabel::font_size);
        t.field("alignment", &TextLabel::alignment);
        t.field("outlineColor", &TextLabel::outline_color);
        t.field("outlineWidth", &TextLabel::outline_width);
        t.field("shadowColor", &TextLabel::shadow_color);
        t.field("shadowOffset", &TextLabel::shadow_offset);
    }
};

class TextLabel3D : public TextLabel {
  public:
    float character_size = 1.0f;  ///< metres per line of text

    static void describe(TypeInfo<TextLabel3D>& t);
};

}  // namespace fr::ui

namespace fr {
template <>
struct EnumNames<ui::TextAlignment> {
    static constexpr std::pair<ui::TextAlignment, const char*> values[] = {
        {ui::TextAlignment::upper_left, "UpperLeft"},       {ui::TextAlignment::upper_center, "UpperCenter"},
        {ui::TextAlignment::upper_right, "UpperRight"},     {ui::TextAlignment::middle_left, "MiddleLeft"},
        {ui::TextAlignment::middle_center, "MiddleCenter"}, {ui::TextAlignment::middle_right, "MiddleRight"},
        {ui::TextAlignment::lower_left, "LowerLeft"},       {ui::TextAlignment::lower_center, "LowerCenter"},
        {ui::TextAlignment::lower_right, "LowerRight"},
    };
};
}  // namespace fr
