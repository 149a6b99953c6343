#pragma once
// OutlineRing (internal to fr_render): the outline round a label's text, one quad per glyph.
//
// An outlined label is ringed by eight copies of its glyphs, shifted by the outline's width to
// the eight sides, in the outline's colour. Blended one over another those copies leave, for a
// pixel the copies cover by c1 … c8, the outline colour at 1 − (1 − c1)…(1 − c8), which is what one
// layer of that coverage leaves. An OutlineRing holds that coverage per glyph of one atlas and
// width, in a cell of its own with room for the ring round the glyph, so the outline costs one
// quad per glyph instead of eight (a software rasteriser spends its drawing thread's time on every
// triangle). The picture differs from the eight copies only by the rounding of eight 8-bit blends
// against one, a level or two of the outline's soft edge. Only an opaque outline colour blends
// this way (the coverage of a see-through one depends on its alpha): others keep the copies.
//
// The ring's cells lie in rows below the atlas's own pixels in one texture (the ring's texture:
// the atlas's width, its height plus the rows), so a label's shadow, outline and text stay one
// run of one texture. Cells are made on first use, room for k_ring_cells of them (a HUD uses a
// few dozen glyphs of a size); a glyph past those, or too large for a cell, keeps the eight
// copies. Nothing here touches GL: the renderer uploads the rows take_changed_rows() names.

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/render/font.hpp"
#include "platform/render/text_layout.hpp"

namespace fr::render {

/// The eight screen offsets (whole pixels, y up) of the copies that make an outline `width`
/// pixels wide: the sides at the full width, the corners at width / √2, each rounded.
std::array<Vec2, 8> outline_offsets(float width);

inline constexpr int k_ring_cells = 64;

class OutlineRing {
  public:
    /// The ring of an atlas's glyphs for an outline `width` whole pixels wide (at least 1).
    OutlineRing(const FontAtlas& atlas, float width);

    /// The ring's quad round one glyph quad laid out from `atlas` (the atlas the ring was made
    /// for; its cell made on first use), in the ring's texture; nullopt when the glyph has no
    /// cell and none can be made (draw the eight copies instead).
    std::optional<GlyphQuad> ring_of(const FontAtlas& atlas, const GlyphQuad& glyph);
    /// A glyph quad laid out from the atlas, moved into the ring's texture (where the atlas's
    /// pixels are the top rows).
    GlyphQuad in_texture(const GlyphQuad& glyph) const;

    /// The ring's texture: the atlas's width; its height, then the cells' rows.
    int texture_width() const { return width_; }
    int texture_height() const { return atlas_height_ + height_; }
    int atlas_height() const { return atlas_height_; }
    /// The cells' rows: coverage, one byte a pixel, rows top first (texture rows from
    /// atlas_height() down).
    const std::vector<std::uint8_t>& cell_pixels() const { return pixels_; }
    /// The cell rows [first, end) changed since the last call (first == end: none).
    std::pair<int, int> take_changed_rows();

  private:
    struct Cell {
        int x = 0, y = 0;  // top-left among the cells' rows
    };
    Cell make_cell(const FontAtlas& atlas, int gx, int gy, int gw, int gh);

    std::array<Vec2, 8> offsets_;
    int margin_ = 0;     // pixels round the glyph in its cell: the ring's reach and one more
    int cell_size_ = 0;  // every cell is this square, room for the atlas's largest glyph
    int cells_per_row_ = 1;
    int width_ = 0, height_ = 0, atlas_height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Cell> cells_;  // by the glyph's top-left in the atlas
    int changed_first_ = 0, changed_end_ = 0;        // rows of pixels_
};

}  // namespace fr::render
