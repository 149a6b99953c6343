/*
 * Loads a TrueType font, packs its glyphs into one coverage atlas per pixel size, and decodes
 * UTF-8 into the code points used to look glyphs up. A font keeps its file bytes for as long as it
 * lives, because parsing, packing and kerning all read them. atlas() searches a list ordered by
 * recent use and builds an atlas only when the size is absent. Each atlas points back to its font
 * for kerning, so it must not be used after the font is gone.
 */
#include "platform/render/font.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/core/file_read.hpp"

namespace fr::render {

struct Font::Info {
    stbtt_fontinfo info;
};

namespace {

const char* k_default_font = "fonts/DejaVuSans-Bold.ttf";
const char* k_system_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Yields 201 code points: 95 ASCII, 96 Latin-1 and 10 others. The order matters, since
// FontAtlas::glyph() does a binary search over glyphs stored in this same order.
std::vector<char32_t> make_character_set() {
    std::vector<char32_t> set;
    for (char32_t c = 32; c < 127; ++c) set.push_back(c);
    for (char32_t c = 160; c < 256; ++c) set.push_back(c);
    for (char32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0xFFFDu})
        set.push_back(c);
    std::sort(set.begin(), set.end());
    return set;
}

}  // namespace

const std::vector<char32_t>& Font::character_set() {
    static const std::vector<char32_t> set = make_character_set();
    return set;
}

// Defined here because destroying the unique_ptr needs the complete Info type, which the header
// only declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::filesystem::path& file, std::string& error) {
    auto bytes = read_input_file(file, error);
    if (!bytes) return nullptr;
    std::shared_ptr<Font> f(new Font());
    // The bytes go into the member before stbtt_InitFont runs, as stbtt_fontinfo stores a pointer
    // to them rather than a copy. data_ must not be reallocated afterwards.
    f->data_.assign(bytes->begin(), bytes->end());
    f->info_ = std::make_unique<Info>();
    if (f->data_.empty() ||
        !stbtt_InitFont(&f->info_->info, f->data_.data(), stbtt_GetFontOffsetForIndex(f->data_.data(), 0))) {
        error = file.string() + " is not a TrueType font";
        return nullptr;
    }
    return f;
}

std::shared_ptr<Font> Font::load_default(const std::filesystem::path& assets, std::string& error) {
    std::error_code ec;
    const std::filesystem::path bundled = assets / k_default_font;
    if (std::filesystem::is_regular_file(bundled, ec)) return load(bundled, error);
    if (std::filesystem::is_regular_file(k_system_font, ec)) return load(k_system_font, error);
    error = "no font: neither " + bundled.string() + " nor " + k_system_font + " exists";
    return nullptr;
}

const FontAtlas& Font::atlas(int pixel_size) {
    // Clamping comes before the search, so requests for 300 and 256 share one atlas.
    pixel_size = std::clamp(pixel_size, 4, 256);
    for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
        if (it->pixel_size == pixel_size) {
            // Splicing relinks the node without moving the atlas, so references handed out earlier
            // stay valid.
            atlases_.splice(atlases_.begin(), atlases_, it);
            return atlases_.front();
        }

    const stbtt_fontinfo& fi = info_->info;
    FontAtlas a;
    a.pixel_size = pixel_size;
    a.font_ = this;
    a.scale_ = stbtt_ScaleForMappingEmToPixels(&fi, static_cast<float>(pixel_size));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&fi, &asc, &desc, &gap);
    a.ascent = static_cast<float>(asc) * a.scale_;
    a.descent = static_cast<float>(desc) * a.scale_;
    a.line_gap = static_cast<float>(gap) * a.scale_;

    const auto& set = character_set();
    std::vector<int> codepoints(set.begin(), set.end());
    std::vector<stbtt_packedchar> packed(set.size());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the packer measure pixels per em, matching scale_ above; a plain size
    // would mean ascent-to-descent height, and glyphs would disagree with the metrics and kerning.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixel_size));
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();

    // Start from the glyphs' rough area and grow until everything fits.
    const float cell = static_cast<float>(pixel_size) * 1.25f + 2.0f;
    int side = 64;
    // At 32 pixels a cell is 42 wide, so 201 glyphs need about 212,700 pixels after the 0.6
    // factor; side doubles from 64 to 512.
    while (static_cast<float>(side) * static_cast<float>(side) <
           cell * cell * static_cast<float>(set.size()) * 0.6f)
        side *= 2;
    int w = side, h = side;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Each attempt starts from a cleared bitmap of the new size, so nothing from a failed
        // packing remains.
        a.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, a.pixels.data(), w, h, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        const int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) break;
        // Doubling the shorter side in turn grows 512 × 512 to 1024 × 512, then to 1024 × 1024.
        if (w <= h)
            w *= 2;
        else
            h *= 2;
    }
    a.width = w;
    a.height = h;
    a.glyphs_.reserve(set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        GlyphInfo g;
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        g.s0 = static_cast<float>(p.x0) / static_cast<float>(w);
        g.t0 = static_cast<float>(p.y0) / static_cast<float>(h);
        g.s1 = static_cast<float>(p.x1) / static_cast<float>(w);
        g.t1 = static_cast<float>(p.y1) / static_cast<float>(h);
        g.advance = p.xadvance;
        // packed[i] belongs to set[i], so appending in this order keeps glyphs_ sorted.
        a.glyphs_.emplace_back(set[i], g);
    }
    a.serial = next_serial_++;

    atlases_.push_front(std::move(a));
    // The new atlas is at the front, so the one dropped is the least recently used; references to
    // it end here.
    if (atlases_.size() > k_max_atlases) atlases_.pop_back();
    return atlases_.front();
}

const GlyphInfo& FontAtlas::glyph(char32_t c) const {
    auto find = [&](char32_t cp) -> const GlyphInfo* {
        auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                                   [](const auto& e, char32_t v) { return e.first < v; });
        return it != glyphs_.end() && it->first == cp ? &it->second : nullptr;
    };
    // Falls back first to '?', then to an empty glyph with zero advance, so a reference can be
    // returned even from an atlas without glyphs.
    if (const GlyphInfo* g = find(c)) return *g;
    static const GlyphInfo none{};
    const GlyphInfo* q = find(U'?');
    return q ? *q : none;
}

float FontAtlas::kerning(char32_t a, char32_t b) const {
    if (!font_) return 0;
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&font_->info_->info, static_cast<int>(a), static_cast<int>(b))) *
           scale_;
}

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    decode_utf8(s, out);
    return out;
}

void decode_utf8(std::string_view s, std::u32string& out) {
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two
        // follow. A stray continuation byte such as 0x82 matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a valid character starting inside the broken sequence
            // is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

}  // namespace fr::render
