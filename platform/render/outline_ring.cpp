/*
 * Builds outlines for text: for each glyph it bakes a ring, the glyph's eight shifted copies
 * merged, into a sheet of equal cells placed below the font atlas in one texture. ring_of finds or
 * bakes a glyph's cell and returns the quad to draw, while in_texture converts the glyph's own
 * quad to the taller texture. Both expect coordinates relative to the atlas alone, so ring_of must
 * not be given a quad that in_texture has converted. Baking widens a range of changed rows, which
 * take_changed_rows hands over and clears.
 */
#include "platform/render/outline_ring.hpp"

#include <algorithm>
#include <cmath>

namespace fr::render {

std::array<Vec2, 8> outline_offsets(float width) {
    std::array<Vec2, 8> out{};
    std::size_t n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) {
                // Diagonal steps are shortened by 1/√2 to keep about the same distance. Width 3
                // gives 3 straight and round(2.12) = 2 on each diagonal axis; whole pixels let
                // make_cell sample without blending.
                const float k = dx && dy ? 0.7071f : 1.0f;
                out[n++] = {std::round(static_cast<float>(dx) * width * k),
                            std::round(static_cast<float>(dy) * width * k)};
            }
    return out;
}

OutlineRing::OutlineRing(const FontAtlas& atlas, float width)
    : offsets_(outline_offsets(std::max(1.0f, width))) {
    float reach = 0;
    for (const Vec2 o : offsets_) reach = std::max({reach, std::fabs(o.x), std::fabs(o.y)});
    // One pixel more than the farthest copy reaches, so a clear border surrounds each ring.
    margin_ = static_cast<int>(reach) + 1;
    // A glyph's box is at most about the size in pixels per em (plus stb_truetype's rounding).
    cell_size_ = atlas.pixel_size + atlas.pixel_size / 2 + 2 + 2 * margin_;
    width_ = atlas.width;
    atlas_height_ = atlas.height;
    // At least 1, because this is a divisor here and in make_cell. The next line rounds up: 100
    // cells at 9 per row need 12 rows.
    cells_per_row_ = std::max(1, width_ / cell_size_);
    const int rows = (k_ring_cells + cells_per_row_ - 1) / cells_per_row_;
    height_ = rows * cell_size_;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    changed_first_ = 0;
    changed_end_ = height_;  // the cleared rows, with the atlas's
}

std::pair<int, int> OutlineRing::take_changed_rows() {
    // The range is half-open and counts rows of the ring sheet, not of the whole texture; equal
    // ends mean nothing changed. Reading it resets it, so the caller must use what it gets.
    const std::pair<int, int> rows{changed_first_, changed_end_};
    changed_first_ = changed_end_ = 0;
    return rows;
}

OutlineRing::Cell OutlineRing::make_cell(const FontAtlas& atlas, int gx, int gy, int gw, int gh) {
    // The next cell is the count of those stored, so this must run before the new entry is
    // inserted, and erasing entries would hand out a cell in use. With 9 per row and 56-pixel
    // cells, index 10 lands at (56, 56).
    const int index = static_cast<int>(cells_.size());
    const Cell cell{(index % cells_per_row_) * cell_size_, (index / cells_per_row_) * cell_size_};
    auto coverage = [&](int x, int y) -> float {  // glyph pixel (x right, y down), 0 outside it
        if (x < 0 || y < 0 || x >= gw || y >= gh) return 0.0f;
        return static_cast<float>(
                   atlas.pixels[static_cast<std::size_t>(gy + y) * static_cast<std::size_t>(atlas.width) +
                                static_cast<std::size_t>(gx + x)]) /
               255.0f;
    };
    for (int y = 0; y < gh + 2 * margin_; ++y)
        for (int x = 0; x < gw + 2 * margin_; ++x) {
            // Multiplying what each copy leaves uncovered merges soft edges without overflow: two
            // copies at 0.5 leave 0.25, stored as round(255 * 0.75) = 191.
            float clear = 1.0f;  // the share of the background the eight copies leave
            for (const Vec2 o : offsets_)
                // A copy shifted right and up on screen: rows run down in the atlas.
                clear *=
                    1.0f - coverage(x - margin_ - static_cast<int>(o.x), y - margin_ + static_cast<int>(o.y));
            pixels_[static_cast<std::size_t>(cell.y + y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(cell.x + x)] =
                static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - clear)));
        }
    if (changed_first_ == changed_end_) {
        changed_first_ = cell.y;
        changed_end_ = cell.y + cell_size_;
    } else {
        changed_first_ = std::min(changed_first_, cell.y);
        changed_end_ = std::max(changed_end_, cell.y + cell_size_);
    }
    return cell;
}

std::optional<GlyphQuad> OutlineRing::ring_of(const FontAtlas& atlas, const GlyphQuad& glyph) {
    // The glyph's box in the atlas, back from its texture coordinates (whole texels).
    const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
    const int gx = static_cast<int>(std::lround(glyph.uv_min.x * aw));
    const int gy = static_cast<int>(std::lround(glyph.uv_max.y * ah));  // the top row
    const int gw = static_cast<int>(std::lround(glyph.uv_max.x * aw)) - gx;
    const int gh = static_cast<int>(std::lround(glyph.uv_min.y * ah)) - gy;
    // The top-left texel identifies the glyph. Going through uint32 keeps a negative gy from
    // spreading its sign into gx's half.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(gx)) << 32) | static_cast<std::uint32_t>(gy);
    auto it = cells_.find(key);
    if (it == cells_.end()) {
        const bool fits =
            gw > 0 && gh > 0 && gw + 2 * margin_ <= cell_size_ && gh + 2 * margin_ <= cell_size_;
        // Empty glyphs, oversized ones and new ones after the sheet is full get no ring; glyphs
        // already baked still find theirs.
        if (!fits || cells_.size() >= static_cast<std::size_t>(k_ring_cells)) return std::nullopt;
        it = cells_.emplace(key, make_cell(atlas, gx, gy, gw, gh)).first;
    }
    const Cell cell = it->second;
    const float m = static_cast<float>(margin_);
    GlyphQuad ring;
    ring.min = {glyph.min.x - m, glyph.min.y - m};
    ring.max = {glyph.max.x + m, glyph.max.y + m};
    const float w = static_cast<float>(width_), h = static_cast<float>(texture_height());
    const float top = static_cast<float>(atlas_height_ + cell.y);
    // v grows downwards here, so uv_min, the quad's lower edge, takes the larger v.
    ring.uv_min = {static_cast<float>(cell.x) / w, (top + static_cast<float>(gh + 2 * margin_)) / h};
    ring.uv_max = {static_cast<float>(cell.x + gw + 2 * margin_) / w, top / h};
    return ring;
}

GlyphQuad OutlineRing::in_texture(const GlyphQuad& glyph) const {
    // The atlas's coordinates are whole texels over its height: the same texels over the taller
    // texture's.
    GlyphQuad g = glyph;
    // Only v changes, as both share one width: 0.25 of a 512-row atlas is row 128, which is 0.125
    // in a 1024-row texture.
    const float ah = static_cast<float>(atlas_height_), h = static_cast<float>(texture_height());
    g.uv_min.y = std::round(g.uv_min.y * ah) / h;
    g.uv_max.y = std::round(g.uv_max.y * ah) / h;
    return g;
}

}  // namespace fr::render
