#pragma once
// Text layout: where each glyph of a text goes in a box, in pixels with y up.
//
// Lines break at "\n" and, when wrapping, before a word that would cross the box's right edge (a
// word longer than the box stays whole on its own line). Each line is placed left, centred or
// right; the block of lines at the top, middle or bottom of the box. Line height is the font's
// (ascent − descent + line gap); the first baseline sits one ascent below the block's top. Text
// may overflow the box (it is not clipped). Glyph boxes are snapped to whole pixels, which keeps
// text crisp since the atlas has one texel per pixel.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/render/font.hpp"

namespace fr::render {

enum class HAlign { left, center, right };
enum class VAlign { upper, middle, lower };

struct GlyphQuad {
    Vec2 min, max;        // pixels, y up
    Vec2 uv_min, uv_max;  // atlas coordinates of min and max
};

struct TextBlock {
    std::vector<GlyphQuad> glyphs;
    Vec2 min, max;  // the lines' extent (line boxes, not ink), pixels
    int lines = 0;
};

struct TextBox {
    Vec2 min, max;  // pixels, y up
    HAlign h = HAlign::center;
    VAlign v = VAlign::middle;
    bool wrap = true;
};

/// The buffers a layout works in. A pass that lays text out every frame keeps one (and its
/// TextBlock), so that its steady frames allocate nothing once these have grown.
struct TextLayoutScratch {
    std::u32string text;                                     // the decoded text
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // [begin, end) of each line in `text`
};

/// Lays a UTF-8 text out in a box with an atlas's metrics.
TextBlock layout_text(const FontAtlas& atlas, std::string_view utf8, const TextBox& box);
/// The same into `out` (its old glyphs replaced), working in `scratch`.
void layout_text(const FontAtlas& atlas, std::string_view utf8, const TextBox& box, TextBlock& out,
                 TextLayoutScratch& scratch);

/// The width of one line of text in pixels (no breaks).
float line_width(const FontAtlas& atlas, std::u32string_view line);

}  // namespace fr::render
