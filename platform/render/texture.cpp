/*
 * Moves images between files and memory through stb_image and stb_image_write, and builds
 * plain-coloured ones. Files hold the top row first and Image the bottom row first, so loading and
 * writing each reverse the rows, and a written image loads back the same way up. Failures return
 * false with a message that starts with the path.
 */
#include "platform/render/texture.hpp"

#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/file_read.hpp"

namespace fr::render {

Image Image::filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img;
    img.width = w;
    img.height = h;
    // The casts come before the multiplication so that the byte count is computed in std::size_t,
    // not int.
    img.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

bool load_image(const std::filesystem::path& file, Image& out, std::string& error) {
    if (!check_input_file(file, error)) return false;  // stb_image would read a FIFO or /dev/zero
    int w = 0, h = 0, channels = 0;
    // stb_image's flip setting is process-wide state; flip here instead so that other users of
    // stb_image in the process are not affected.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    // Returning here leaves `out` as the caller passed it.
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = file.string() + ": cannot read the image (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    // The last argument of stbi_load asks for 4 channels, so a row is w * 4 bytes whatever
    // `channels` reports about the file.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(h));
    // With h = 3, file row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(h - 1 - y),
                    pixels + row * static_cast<std::size_t>(y), row);
    stbi_image_free(pixels);
    return true;
}

bool write_png(const std::filesystem::path& file, const Image& image, std::string& error) {
    // empty() looks only at the dimensions; rgba must hold width * height * 4 bytes for the row
    // copies below.
    if (image.empty()) {
        error = file.string() + ": nothing to write (empty image)";
        return false;
    }
    // PNG rows go top first.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> top_first(image.rgba.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(top_first.data() + row * static_cast<std::size_t>(image.height - 1 - y),
                    image.rgba.data() + row * static_cast<std::size_t>(y), row);
    // The last argument is the stride, the bytes from one row to the next.
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, top_first.data(),
                        static_cast<int>(row))) {
        error = file.string() + ": cannot write the PNG file";
        return false;
    }
    return true;
}

}  // namespace fr::render
