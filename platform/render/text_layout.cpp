#include "platform/render/text_layout.hpp"

#include <cmath>

namespace fr::render {
namespace {

using LineRanges = std::vector<std::pair<std::size_t, std::size_t>>;

/// Splits the paragraph text[begin, end) into lines no wider than `max_width` (when > 0), at
/// spaces. A line is a stretch of the paragraph from its first word to its last: the space where
/// it breaks belongs to neither line, spaces before a line's first word are dropped, and the
/// spaces inside a line are kept as they stand.
void wrap_paragraph(const FontAtlas& atlas, std::u32string_view text, std::size_t begin, std::size_t end,
                    float max_width, LineRanges& out) {
    const auto width = [&](std::size_t from, std::size_t to) {
        return line_width(atlas, text.substr(from, to - from));
    };
    if (max_width <= 0 || width(begin, end) <= max_width) {
        out.emplace_back(begin, end);
        return;
    }
    std::size_t line_begin = begin, line_end = begin;  // the line so far (empty: none yet)
    std::size_t i = begin;
    while (i < end) {
        std::size_t space = text.find(U' ', i);
        if (space == std::u32string_view::npos || space > end) space = end;
        if (line_end == line_begin) {
            line_begin = i;  // the word starts the line
        } else if (width(line_begin, space) > max_width) {
            out.emplace_back(line_begin, line_end);  // the word would cross the edge: a new line
            line_begin = i;
        }
        line_end = space;
        if (space == end) break;
        i = space + 1;
    }
    out.emplace_back(line_begin, line_end);
}

}  // namespace

float line_width(const FontAtlas& atlas, std::u32string_view line) {
    float w = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        w += atlas.glyph(line[i]).advance;
        if (i + 1 < line.size()) w += atlas.kerning(line[i], line[i + 1]);
    }
    return w;
}

TextBlock layout_text(const FontAtlas& atlas, std::string_view utf8, const TextBox& box) {
    TextBlock block;
    TextLayoutScratch scratch;
    layout_text(atlas, utf8, box, block, scratch);
    return block;
}

void layout_text(const FontAtlas& atlas, std::string_view utf8, const TextBox& box, TextBlock& block,
                 TextLayoutScratch& scratch) {
    block.glyphs.clear();
    decode_utf8(utf8, scratch.text);
    const std::u32string& text = scratch.text;
    LineRanges& lines = scratch.lines;
    lines.clear();
    const float box_width = box.max.x - box.min.x;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find(U'\n', start);
        const std::size_t para_end = nl == std::u32string::npos ? text.size() : nl;
        wrap_paragraph(atlas, text, start, para_end, box.wrap ? box_width : 0.0f, lines);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    block.lines = static_cast<int>(lines.size());
    const float lh = atlas.line_height();
    const float block_height = lh * static_cast<float>(lines.size()) - atlas.line_gap;
    float top = box.max.y;
    if (box.v == VAlign::middle) top = (box.min.y + box.max.y + block_height) * 0.5f;
    if (box.v == VAlign::lower) top = box.min.y + block_height;
    block.max.y = top;
    block.min.y = top - block_height;
    block.min.x = box.max.x;
    block.max.x = box.min.x;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::u32string_view line(text.data() + lines[li].first, lines[li].second - lines[li].first);
        const float w = line_width(atlas, line);
        float x = box.min.x;
        if (box.h == HAlign::center) x = (box.min.x + box.max.x - w) * 0.5f;
        if (box.h == HAlign::right) x = box.max.x - w;
        x = std::round(x);
        const float baseline = std::round(top - atlas.ascent - lh * static_cast<float>(li));
        block.min.x = std::min(block.min.x, x);
        block.max.x = std::max(block.max.x, x + w);
        float pen = x;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const GlyphInfo& g = atlas.glyph(line[i]);
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad q;
                const float gx = std::round(pen + g.x0);
                // stb_truetype's boxes go down from the baseline; ours go up.
                q.min = {gx, baseline - g.y1};
                q.max = {gx + (g.x1 - g.x0), baseline - g.y0};
                q.uv_min = {g.s0, g.t1};
                q.uv_max = {g.s1, g.t0};
                block.glyphs.push_back(q);
            }
            pen += g.advance;
            if (i + 1 < line.size()) pen += atlas.kerning(line[i], line[i + 1]);
        }
    }
    if (lines.empty() || block.min.x > block.max.x) block.min.x = block.max.x = box.min.x;
}

}  // namespace fr::render
