/*
 * Keeps one framebuffer with its colour and depth renderbuffers, made together by create and freed
 * together by release, with a nonzero framebuffer_ marking that they exist.
 */
#include "platform/render/render_target.hpp"

#include <GLES3/gl3.h>

#include "platform/render/renderer.hpp"

namespace fr::render {

RenderTarget::~RenderTarget() {
    release();
}

bool RenderTarget::create(int width, int height) {
    // Frees an earlier target first, so a repeated create leaks nothing and a refused size leaves
    // the target empty.
    release();
    if (width <= 0 || height <= 0) return false;
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::release() {
    // With nothing created, no GL call is made, so destroying an unused or already released target
    // needs no context.
    if (!framebuffer_) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void RenderTarget::unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::read() const {
    // The target stays bound afterwards, so later draws land here until unbind; at size 0 × 0 the
    // image comes back empty.
    bind();
    Image img = read_framebuffer(width_, height_);
    return img;
}

}  // namespace fr::render

namespace fr::render {
void finish_gl() {
    glFinish();
}
}  // namespace fr::render
