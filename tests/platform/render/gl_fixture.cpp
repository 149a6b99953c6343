#include "gl_fixture.hpp"

#include <cstdlib>
#include <memory>

namespace fr::test {

window::OffscreenView* shared_view(std::string& why, int width, int height) {
    static std::unique_ptr<window::OffscreenView> view;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto v = std::make_unique<window::OffscreenView>();
        if (v->open(width, height, failure)) view = std::move(v);
    }
    why = failure;
    return view.get();
}

Rgba pixel(const render::Image& image, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

int count_different(const render::Image& image, int x0, int y0, int x1, int y1, Rgba bg, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba p = pixel(image, x, y);
            if (std::abs(p.r - bg.r) > tolerance || std::abs(p.g - bg.g) > tolerance ||
                std::abs(p.b - bg.b) > tolerance)
                ++n;
        }
    return n;
}

bool has_variation(const render::Image& image, int x0, int y0, int x1, int y1, int tolerance) {
    return count_different(image, x0, y0, x1, y1, pixel(image, x0, y0), tolerance) > 0;
}

}  // namespace fr::test
