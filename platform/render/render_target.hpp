#pragma once
// RenderTarget: an offscreen framebuffer (RGBA colour and depth) of a fixed size, for screenshots
// and benchmarks. Drawing into it works the same on every GL driver, whatever the window's own
// framebuffer is (a hidden window, the offscreen video driver, a high-DPI screen).
// Needs a current GL ES 3.0 context from create() until destruction (or release()).

#include "platform/render/texture.hpp"

namespace fr::render {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Makes the framebuffer; false when the driver refuses it.
    bool create(int width, int height);
    void release();
    /// Later draws go into this target (bind) or back to the window (unbind).
    void bind() const;
    static void unbind();
    /// The pixels drawn so far: RGBA, bottom row first.
    Image read() const;

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace fr::render

namespace fr::render {
/// Waits until the GL driver has finished every command given so far (timing, read-back).
void finish_gl();
}  // namespace fr::render
