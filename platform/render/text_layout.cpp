#include "platform/render/text_layout.hpp"

#include <cmath>

namespace fr::render {
namespace {

/// Splits a paragraph into lines no wider than `max_width` (when > 0), at spaces.
void wrap_paragraph(const FontAtlas& atlas, std::u32string_view para, float max_width,
                    std::vector<std::u32string>& out) {
    if (max_width <= 0 || line_width(atlas, para) <= max_width) {
        out.emplace_back(para);
        return;
    }
    std::u32string line;
    std::size_t i = 0;
    while (i < para.size()) {
        std::size_t space = para.find(U' ', i);
        std::u32string_view word =
            para.substr(i, space == std::u32string_view::npos ? std::u32string_view::npos : space - i);
        std::u32string candidate = line.empty() ? std::u32string(word) : line + U' ' + std::u32string(word);
        if (!line.empty() && line_width(atlas, candidate) > max_width) {
            out.push_back(line);
            line = std::u32string(word);
        } else {
            line = std::move(candidate);
        }
        if (space == std::u32string_view::npos) break;
        i = space + 1;
    }
    out.push_back(line);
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
    const std::u32string text = decode_utf8(utf8);
    std::vector<std::u32string> lines;
    const float box_width = box.max.x - box.min.x;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find(U'\n', start);
        std::u32string_view para(text.data() + start,
                                 (nl == std::u32string::npos ? text.size() : nl) - start);
        wrap_paragraph(atlas, para, box.wrap ? box_width : 0.0f, lines);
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
        const std::u32string& line = lines[li];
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
    return block;
}

}  // namespace fr::render
