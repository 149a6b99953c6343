/*
 * Opens a temporary offscreen view, captures the World once and writes the pixels as a PNG,
 * logging the reason when opening or writing fails; the view's context ends with the call.
 */
#include "platform/window/screenshot.hpp"

#include "platform/core/log.hpp"
#include "platform/window/offscreen_view.hpp"

namespace fr::window {

bool render_screenshot(World& world, const std::filesystem::path& file, int width, int height) {
    OffscreenView view;
    std::string error;
    if (!view.open(width, height, error)) {
        log::error("screenshot " + file.string() + ": " + error);
        return false;
    }
    render::Image image = view.capture(world);
    if (!render::write_png(file, image, error)) {
        log::error("screenshot: " + error);
        return false;
    }
    return true;
}

}  // namespace fr::window
