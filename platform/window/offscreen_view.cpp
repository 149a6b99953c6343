/*
 * Runs a hidden window, a framebuffer and a renderer as one unit that turns a World into pixels.
 * open() must succeed first, since it creates the GL context that the framebuffer and the drawing
 * need. After that, capture() draws once and reads back, while attach() hands the renderer to the
 * World's DrawSystem and read() fetches the result later. Both paths share the one framebuffer.
 */
#include "platform/window/offscreen_view.hpp"

#include "platform/core/world.hpp"
#include "platform/render/render_target.hpp"
#include "platform/window/window.hpp"

namespace fr::window {

// Members are destroyed in reverse order, renderer and target before window, so the context
// outlives the objects made in it.
struct OffscreenView::Impl {
    Window window;
    render::RenderTarget target;
    render::Renderer renderer;
};

OffscreenView::OffscreenView() : impl_(std::make_unique<Impl>()) {}

OffscreenView::~OffscreenView() {
    if (impl_->window.is_open()) {
        // GL objects go while their context is still current.
        impl_->renderer.release();
        impl_->target.release();
    }
}

bool OffscreenView::is_open() const {
    return impl_->window.is_open();
}

bool OffscreenView::open(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error =
            "the picture needs a positive size, not " + std::to_string(width) + "×" + std::to_string(height);
        return false;
    }
    // Must come before the window opens, because SDL picks its video driver when video starts.
    use_offscreen_driver();
    WindowOptions o;
    o.title = "FruitRoll (offscreen)";
    o.width = width;
    o.height = height;
    o.visible = false;
    o.resizable = false;
    o.high_dpi = false;
    o.vsync = false;
    if (!impl_->window.open(o, error)) return false;
    // Needs the context the window has just made current. On failure the window is closed again,
    // so is_open() answers false.
    if (!impl_->target.create(width, height)) {
        error = "the GL driver refused an offscreen framebuffer of " + std::to_string(width) + "×" +
                std::to_string(height);
        impl_->window.close();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

render::Image OffscreenView::capture(World& world) {
    if (!is_open()) return {};
    // Set before drawing, so that a layout depending on the screen size matches the framebuffer.
    world.input().set_screen_size({static_cast<float>(width_), static_cast<float>(height_)});
    impl_->target.bind();
    impl_->renderer.draw(world, width_, height_);
    return impl_->target.read();
}

void OffscreenView::attach(World& world) {
    world.input().set_screen_size({static_cast<float>(width_), static_cast<float>(height_)});
    // Bound once here, not at each step.
    impl_->target.bind();
    world.system<render::DrawSystem>().attach(&impl_->renderer);
}

void OffscreenView::detach(World& world) {
    world.system<render::DrawSystem>().attach(nullptr);
}

render::Image OffscreenView::read() const {
    return is_open() ? impl_->target.read() : render::Image{};
}

void OffscreenView::finish() const {
    if (is_open()) render::finish_gl();
}

render::Renderer& OffscreenView::renderer() {
    return impl_->renderer;
}

std::string OffscreenView::gl_description() const {
    return is_open() ? render::describe_gl_context() + " (" + impl_->window.video_driver() + ")" : "";
}

}  // namespace fr::window
