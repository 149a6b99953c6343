// GlDevice's shadow map: the depth texture the light's pass draws and the mesh shader samples,
// and the second one of the same size and format that holds the depth of the casters that stand
// still (shadow_cache.hpp). The cache goes into the map with a framebuffer blit: a straight copy
// of the depth values, so the map reads exactly as if the cached casters had been drawn into it.

#include <GLES3/gl3.h>

#include "platform/core/log.hpp"
#include "platform/render/gl_device.hpp"

namespace fr::render {

bool GlDevice::make_depth_target(unsigned& fbo, unsigned& texture, int size, bool compare) {
    if (!texture) glGenTextures(1, &texture);
    bind_texture(1, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, compare ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, compare ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    bind_texture(1, 0);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool GlDevice::begin_shadow_pass(int size, const Mat4& light_vp, ShadowStart start,
                                 const std::vector<TexelRect>* restore) {
    if (shadow_failed_) return false;
    if (start != ShadowStart::cleared && cache_failed_) return false;
    if (start == ShadowStart::from_cache && (!cache_map_ || cache_size_ != size)) return false;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved_fbo_);
    glGetIntegerv(GL_VIEWPORT, saved_viewport_);
    if (!shadow_map_ || shadow_size_ != size) {
        shadow_size_ = size;
        if (!make_depth_target(shadow_fbo_, shadow_map_, size, true)) {
            log::error("renderer: this GL cannot draw a shadow map; shadows are off");
            shadow_failed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_fbo_));
            glDeleteFramebuffers(1, &shadow_fbo_);
            if (state_.texture1 == shadow_map_) state_.texture1 = -1;
            glDeleteTextures(1, &shadow_map_);
            shadow_fbo_ = shadow_map_ = 0;
            return false;
        }
    }
    if (start == ShadowStart::into_cache && (!cache_map_ || cache_size_ != size)) {
        cache_size_ = size;
        // Never sampled: only copied from, value for value.
        if (!make_depth_target(cache_fbo_, cache_map_, size, false)) {
            log::error(
                "renderer: this GL cannot keep a second shadow map; still casters are drawn every frame");
            cache_failed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_fbo_));
            glDeleteFramebuffers(1, &cache_fbo_);
            glDeleteTextures(1, &cache_map_);
            cache_fbo_ = cache_map_ = 0;
            cache_size_ = 0;
            return false;
        }
    }
    // The map is drawn into: it must not stay bound for sampling meanwhile.
    bind_texture(1, 0);
    set_depth_mask(true);
    if (start == ShadowStart::from_cache && restore) {
        blit_from_cache(*restore);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    } else if (start == ShadowStart::from_cache) {
        copy_shadow_cache();  // every texel is overwritten: no clear
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, start == ShadowStart::into_cache ? cache_fbo_ : shadow_fbo_);
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    start_shadow_casters(size, light_vp);
    return true;
}

void GlDevice::blit_from_cache(std::span<const TexelRect> rects) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cache_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
    for (const TexelRect& t : rects) {
        glBlitFramebuffer(t.x0, t.y0, t.x1, t.y1, t.x0, t.y0, t.x1, t.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        copied_texels_ += static_cast<long long>(t.x1 - t.x0) * (t.y1 - t.y0);
    }
}

void GlDevice::restore_shadow_map(const std::vector<TexelRect>& rects) {
    if (rects.empty() || !cache_map_ || !shadow_map_ || cache_size_ != shadow_size_) return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    bind_texture(1, 0);  // the map is written: not bound for sampling meanwhile
    set_depth_mask(true);
    blit_from_cache(rects);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void GlDevice::copy_shadow_cache() {
    const TexelRect whole{0, 0, cache_size_, cache_size_};
    blit_from_cache({&whole, 1});
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
}

void GlDevice::start_shadow_casters(int size, const Mat4& light_vp) {
    glViewport(0, 0, size, size);
    set_depth_mask(true);
    set_depth_test(true);
    glDepthFunc(GL_LEQUAL);
    set_blend(false);
    // Only the faces turned away from the light are drawn: half the fill of a software
    // rasteriser, and the depth stored is the far side's, so lit faces never shadow themselves.
    // A single-sided plane (the ground) then casts nothing, which is what ground should do. The
    // small offset covers thin parts where the two sides meet.
    set_cull(true);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    use_program(depth_program_.id);
    glUniformMatrix4fv(depth_program_.light_vp, 1, GL_FALSE, light_vp.m);
}

void GlDevice::draw_shadow_casters(const GpuMesh& mesh, const MeshInstance* instances, int count,
                                   bool mirrored) {
    if (mesh.index_count == 0 || count <= 0) return;
    set_front_face_clockwise(!mirrored);
    bind_vao(mesh.vao);
    upload_instances(instances, count);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, count);
    ++draw_calls_;
    triangles_ += static_cast<long long>(mesh.index_count / 3) * count;
}

void GlDevice::end_shadow_pass() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_fbo_));
    glViewport(saved_viewport_[0], saved_viewport_[1], saved_viewport_[2], saved_viewport_[3]);
}

}  // namespace fr::render
