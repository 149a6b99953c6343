#pragma once
// Fonts: TrueType files rasterised by stb_truetype into glyph atlases, one atlas per pixel size,
// so text is drawn one texel per screen pixel at every size (no blurry scaling).
//
// The game's font is assets/fonts/DejaVuSans-Bold.ttf (licence beside it); Font::load_default()
// falls back to the system's copy of the same file when the assets folder lacks it. An atlas
// holds printable ASCII, Latin-1 and a few signs (– — ‘ ’ “ ” • … € ×); other characters draw as
// '?'. Sizes are pixels per em. Atlas pixels are one byte of coverage each, rows top first, with
// texture coordinates to match. Atlases are made on first use and kept (the most recently used
// k_max_atlases of them); nothing here touches GL.

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.hpp"

namespace fr::render {

/// One glyph of an atlas, in pixels with y down from the baseline (stb_truetype's convention).
struct GlyphInfo {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen position on the baseline
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;  // texture coordinates of that box
    float advance = 0;                     // pen advance, pixels
};

class FontAtlas {
  public:
    int pixel_size = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;             // coverage, rows top first
    float ascent = 0, descent = 0, line_gap = 0;  // pixels; descent is negative

    float line_height() const { return ascent - descent + line_gap; }
    /// The glyph of a code point ('?' for one the atlas lacks).
    const GlyphInfo& glyph(char32_t codepoint) const;
    /// Kerning between two code points, pixels.
    float kerning(char32_t a, char32_t b) const;
    /// Unique per atlas made, so the renderer knows when it must upload a new one.
    unsigned serial = 0;

  private:
    friend class Font;
    std::vector<std::pair<char32_t, GlyphInfo>> glyphs_;  // sorted by code point
    const class Font* font_ = nullptr;
    float scale_ = 0;
};

class Font {
  public:
    static constexpr std::size_t k_max_atlases = 24;

    /// Reads a TrueType file; nullptr with `error` set.
    static std::shared_ptr<Font> load(const std::filesystem::path& file, std::string& error);
    /// The game's font under the assets folder `assets` (see the manual above); nullptr with
    /// `error` when neither copy exists.
    static std::shared_ptr<Font> load_default(const std::filesystem::path& assets, std::string& error);

    /// The atlas for a size in pixels per em (clamped to 4..256), made on first use.
    const FontAtlas& atlas(int pixel_size);
    /// Code points an atlas holds.
    static const std::vector<char32_t>& character_set();
    ~Font();

  private:
    Font() = default;
    friend class FontAtlas;
    std::vector<std::uint8_t> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::list<FontAtlas> atlases_;  // most recently used first; list keeps addresses stable
    unsigned next_serial_ = 1;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decode_utf8(std::string_view text);
/// The same into `out` (its old contents replaced), reusing its room.
void decode_utf8(std::string_view text, std::u32string& out);

}  // namespace fr::render
