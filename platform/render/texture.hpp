#pragma once
// Textures: image files under the assets folder (PNG, JPEG, TGA or BMP), named in level data as
// Asset<render::Texture> ("textures/Coin.png").
//
// load_image() decodes a file into 8-bit RGBA with the bottom row first, so that texture
// coordinate (0, 0) is the image's bottom-left corner, as materials and interface images expect.
// The renderer uploads each image once per GL context and keeps it until the context ends;
// nothing here touches GL.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fr::render {

/// The kind tag of texture assets: Asset<Texture> is a path to an image file.
struct Texture {};

/// Pixels of a decoded image: 8-bit RGBA, rows bottom first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// A w × h image filled with one colour (channels 0..255).
    static Image filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
};

/// Decodes an image file; false with `error` naming the file and the reason.
bool load_image(const std::filesystem::path& file, Image& out, std::string& error);

/// Writes an image as PNG (rows bottom first, as held); false with `error` set.
bool write_png(const std::filesystem::path& file, const Image& image, std::string& error);

}  // namespace fr::render
