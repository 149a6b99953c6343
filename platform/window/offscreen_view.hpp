#pragma once
// OffscreenView: draws a World into pixels without showing anything — screenshots, the screenshot
// test and the drawing benchmark.
//
// It opens a hidden window (for its GL ES 3.0 context; with the offscreen video driver unless
// SDL_VIDEODRIVER names another, so no display is needed), an offscreen framebuffer of the
// requested size and a Renderer. capture() sets the World's input screen size to that size (so
// cameras and interface layout see the same screen as the pixels) and draws the World as it
// stands. attach() instead lets the World draw itself at frame step 8 of every step_frame, into
// the same framebuffer, which is what a timed run wants.
// One view at a time per process; main thread only.

#include <memory>
#include <string>

#include "platform/render/renderer.hpp"
#include "platform/render/texture.hpp"

namespace fr {
class World;
}

namespace fr::window {

class OffscreenView {
  public:
    OffscreenView();
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    /// Opens the context and the framebuffer; false with `error` saying why (no GL at all, …).
    bool open(int width, int height, std::string& error);
    bool is_open() const;
    int width() const { return width_; }
    int height() const { return height_; }

    /// Draws the World now and returns the pixels (RGBA, bottom row first).
    render::Image capture(World& world);
    /// Makes the World draw into this view at every frame step 8 (until detach or destruction).
    void attach(World& world);
    void detach(World& world);
    /// The pixels drawn last (after the driver has finished them).
    render::Image read() const;
    /// Waits until the driver has drawn everything asked so far.
    void finish() const;

    render::Renderer& renderer();
    /// The GL context's description, for logs and benchmark labels.
    std::string gl_description() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
};

}  // namespace fr::window
