#pragma once
// Internal to fr_render: the state a Renderer keeps between frames, shared by its passes
// (renderer.cpp: cameras, sky and meshes; the other *_pass.cpp files: text, particles, interface).

#include <vector>

#include "platform/render/camera.hpp"
#include "platform/render/gl_device.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/renderer.hpp"

namespace fr::render {

/// One camera's matrices for this frame.
struct CameraView {
    Camera* camera = nullptr;
    Mat4 view, projection, view_projection;
    Vec3 position, right, up, forward;
};

struct Renderer::Impl {
    GlDevice gpu;
    FrameStats stats;
    bool failed = false;
    // Scratch lists reused every frame.
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    struct Queued {
        MeshRenderer* renderer;
        Material* material;
        float depth;
    };
    std::vector<Queued> opaque, transparent;
    std::vector<SpriteVertex> sprites;
};

}  // namespace fr::render
